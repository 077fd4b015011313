// detcheck's page: a terminal (xterm.js) that runs the program in a Web
// Worker (worker.js) and stands between the two as a Unix terminal does in
// canonical mode, with a text field's editing (line_editor.js): it echoes
// what is typed, lets the line be edited, and gives the program whole lines.
//
// web/bundle.mjs writes this script into the page with all else it needs:
// the line editor before it, and the worker's script and the program (in
// base64) in script elements that do not run, which this one reads. So the
// page asks for nothing, and runs opened from the disk as well as served.
//
// All that belongs to one run of the program is in one object, `run`,
// which start() makes and nothing keeps once the next run starts; what the
// page shows follows from it (show()). What outlives a run is the terminal,
// the line editor with its history (kept in the browser's storage too),
// the last pass done, which the page's address holds and the copies give
// (notebook.js), and the compiled program.
'use strict';
/* global Terminal, FitAddon, LineEditor, SIZE_PROMPT, TERMS_HEADING, HEADINGS, PRACTICE_KINDS, MAX_ORDER,
   passFragment, readFragment, passLines, passText, passLatex, practicePass --
   xterm.js, its fit add-on, the line editor, the program's prompt for a
   size and the line that opens its terms, and the notebook's texts and
   functions, which the page holds before this script */

const ENTER = '\r';
const END_OF_INPUT = '\x04'; // Ctrl-D
const INTERRUPT = '\x03'; // Ctrl-C
const ERASE = '\x7f'; // Backspace
// Moves to the end of the line, and erases it, before an example is typed.
const ERASE_LINE = '\x1b[F\x15';
const SHOW_CURSOR = '\x1b[?25h';
const HIDE_CURSOR = '\x1b[?25l';
// What a key whose code the keyboard does not tell says: a phone's
// keyboard says it for every key, and gives the text in input events.
const UNIDENTIFIED_KEY_CODE = 229;
// The terminal is as wide as its box, and never narrower than the widest
// line on it, so that no line of a matrix breaks between rows: the box
// then scrolls sideways. Past MAX_COLUMNS, more than the widest line the
// program writes (12 numbers of 11 characters, each in 13 columns), a line
// wraps as in a terminal. On a narrow screen the font shrinks until the
// size prompt and a size typed after it fit in the box, but stays
// readable, at 11 CSS pixels or more.
const MAX_COLUMNS = 160;
const MIN_COLUMNS = (SIZE_PROMPT + '2x2').length;
const FONT_SIZES = [15, 14, 13, 12.5, 12, 11.5, 11];
const MIN_ROWS = 3;
// The width the terminal keeps for its scroll bar, in CSS pixels: on a
// touch screen, whose terminal scrolls by a swipe, and in a window as
// narrow as a phone, a thin one, which leaves it the columns above.
const THIN_SCROLL_BAR = 4;
const THIN_SCROLL_BAR_WHERE = window.matchMedia('(pointer: coarse), (max-width: 30rem)');
const SCROLLBACK_LINES = 10000;
// How long the program may compute, without waiting for a line, before the
// status says so: long enough that a usual step never shows it.
const BUSY_AFTER_MS = 300;
// What the status line says, and why the program could not run or stopped:
// each text here alone, where the page's tests read it too.
const STATUS = {
  starting: 'detcheck is starting.',
  running: 'detcheck is running.',
  computing: 'detcheck is computing\u2026',
  interrupted: 'detcheck was stopped by Ctrl-C.',
  // A learner is told the status only where it says something went wrong.
  exited: (status) =>
    status === 0 ? 'detcheck has ended.' : `detcheck ended with exit status ${status}.`,
  failed: (reason) => `detcheck stopped with an error: ${reason}.`,
  notRun: (reason) => `detcheck could not run: ${reason}.`,
  // A touch screen has no Enter key until its keyboard is up.
  restart: (message, touch) =>
    `${message} ${touch ? 'Tap Start again to run it again.' : 'Enter starts it again.'}`,
};
// What the status adds, until the next line is sent: what became of a
// link's pass, a copy, or the lines kept.
const NOTICES = {
  linkRefused: (reason) => `The link's pass was not typed: ${reason}.`,
  copied: {
    text: 'The pass was copied as text.',
    latex: 'The pass was copied as LaTeX.',
    link: 'The link to the pass was copied.',
  },
  forgotten: 'The lines typed before are forgotten.',
};
// Where the status says to tap, not press Enter.
const TOUCH_SCREEN = window.matchMedia('(pointer: coarse)');
// The lines typed, as the browser's storage keeps them for the page, and
// how many of the last are kept.
const HISTORY_KEY = 'detcheck typed lines';
const HISTORY_KEPT = 200;
const REASONS = {
  notWasm: (why) => `its program is not a WebAssembly module this browser can run (${why})`,
  noAsyncify: 'its program was not built with Asyncify, which web/build.sh adds',
  workerFailed: (why) => `its worker failed: ${why}`,
  noWorker: 'its worker could not be started',
};
// The lines of a pass, as the program writes them: the headings that say
// which matrix comes, a row of a matrix, a determinant, the product of the
// first two and the line on the identity; and the sentence a screen
// reader hears once the pass is done. Numbers are said with a true minus
// sign, which screen readers read as "minus".
const RESULT_LINES = {
  parts: new Map([
    [HEADINGS.a, 'a'],
    [HEADINGS.b, 'b'],
    [HEADINGS.ab, 'ab'],
  ]),
  row: /^ *-?\d+( +-?\d+)*$/,
  determinant: /^Determinant value (?:of product matrix )?= (-?\d+)$/,
  last: /^(-?\d+) x (-?\d+) = (-?\d+)$/,
  identity: 'det(AB) = det(A) x det(B) ',
};
const spoken = (number) => number.replace('-', '\u2212');
const resultSentence = ([a, b], product) =>
  `det(A) = ${spoken(a)}, det(B) = ${spoken(b)}, det(AB) = ${spoken(product)} = ${spoken(a)} \u00d7 ${spoken(b)}`;

// The lines of the program's terms (detcheck --terms), after the heading
// that opens a determinant's: a term, with its number, sign, columns,
// factors, product, mark and sum; and the count where there are too many
// to list.
const TERMS_LINES = {
  term: /^ *(\d+) ([+-]) columns ([\d ]+): (.+) = +(-?\d+)( wrapped)?, +sum +(-?\d+)$/,
  counted: /^(\d+) terms were summed, too many to list/,
};
// What the panel of terms says, in words a screen reader reads as well.
const TERMS_TEXTS = {
  title: (label) => `Terms of det(${label})`,
  untitled: 'Terms',
  none: 'The terms of each determinant are shown here once detcheck lists them.',
  nextStart:
    'detcheck lists the terms from its next start: Start again, or Ctrl-C and then Start again.',
  counted: (label, count) =>
    `det(${label}) is a sum of ${count} terms, too many to list: detcheck lists them up to 5x5.`,
  term: (term, count) =>
    `Term ${term.number} of ${count}, ${term.sign === '-' ? 'subtracted' : 'added'}: ` +
    `${term.columns.map((column, row) => `row ${row + 1} takes column ${column}`).join(', ')}. ` +
    `Product ${term.factors.map(spoken).join(' \u00d7 ')} = ${spoken(term.product)}` +
    `${term.wrapped ? ' (wrapped: the true product is outside the 32-bit range; this is it modulo 2\u00b3\u00b2)' : ''}. ` +
    `Sum so far ${spoken(term.sum)}${term.number === count ? ', the determinant' : ''}.`,
};

// A 12x12 pass of numbers from -9 to 9, taken from a simple generator
// (x -> 75x + 74 mod 65537), so that the page need not hold 288 of them.
function twelveByTwelve() {
  let x = 1;
  const row = () =>
    Array.from({ length: 12 }, () => {
      x = (75 * x + 74) % 65537;
      return (x % 19) - 9;
    });
  const matrix = () => Array.from({ length: 12 }, row);
  return { order: 12, a: matrix(), b: matrix(), terms: false };
}

// The examples, each a pass, by the id of its link, whose address is the
// pass's: one small enough to follow by hand; one whose determinants and
// product wrap around, and still agree; the largest size there is; and
// one with its terms shown.
const EXAMPLES = {
  'example-by-hand': readFragment('2x2:3,1;2,4:1,2;3,-1').pass,
  'example-wrapping': readFragment('2x2:50000,3;7,60000:40000,1;2,70000').pass,
  'example-twelve': twelveByTwelve(),
  'example-terms': readFragment('3x3:2,-3,1;4,0,-5;-1,6,3:1,2,0;0,1,1;3,0,1:terms').pass,
};

const terminal = new Terminal({
  cols: MAX_COLUMNS,
  fontSize: FONT_SIZES[0],
  scrollback: SCROLLBACK_LINES,
  screenReaderMode: true,
  cursorBlink: true,
  // The terminal reflows the other lines when its width changes, and the
  // line editor redraws the line the cursor is on.
  reflowCursorLine: false,
  // The thin scroll bar's ruler (fit() below) with no border drawn beside
  // it, on the terminal's black.
  theme: { overviewRulerBorder: '#000000' },
});
const fitAddon = new FitAddon.FitAddon();
const editor = new LineEditor(terminal.cols);
const page = document.querySelector('main');
const terminalBox = document.getElementById('terminal');
const terminalScreen = document.getElementById('terminal-screen');
const statusBar = document.getElementById('status-bar');
const statusLine = document.getElementById('status');
const resultLine = document.getElementById('result');
const restartButton = document.getElementById('restart');
const endInputButton = document.getElementById('end-input');
const stopButton = document.getElementById('stop');
const exampleButtons = Object.keys(EXAMPLES).map((id) => document.getElementById(id));
// The practice pass's size, its kind and the button that types it; the
// buttons that copy the last pass, and the box that shows a copy where the
// browser will not take it; the control that forgets the lines typed.
const [
  practiceSize,
  practiceKind,
  practiceButton,
  copyBox,
  copyText,
  copyDone,
  forgetButton,
  tools,
  toolsToggle,
] = [
  'practice-size',
  'practice-kind',
  'practice-type',
  'copy-by-hand',
  'copy-text',
  'copy-done',
  'forget',
  'tools',
  'tools-toggle',
].map((id) => document.getElementById(id));
const COPIES = { copy: 'text', 'copy-latex': 'latex', 'copy-link': 'link' };
const copyButtons = Object.keys(COPIES).map((id) => document.getElementById(id));
// The switch for the terms, and the panel that shows them.
const [termsSwitch, termsPanel, termsTitle, termsGrid, termsWords, previousButton, nextButton] = [
  'show-terms',
  'terms',
  'terms-title',
  'terms-grid',
  'terms-words',
  'terms-previous',
  'terms-next',
].map((id) => document.getElementById(id));

// The compiled program and the worker's script, made once and kept for
// every run, so that a new run starts at once.
let loaded = null;
// The terminal's size as last asked for, which it takes once what was
// written before is on it; and the columns its box holds.
let size = { columns: terminal.cols, rows: terminal.rows };
let boxColumns = terminal.cols;
// The run of the program; see start().
let run = null;
// The last pass done, in any run, and the address the page gave itself
// for it; what the status adds to the run's (NOTICES).
let lastPass = null;
let ownAddress = null;
let notice = '';

// What the page shows, from the run: its status, and, once it has ended,
// the band with the button that starts it again; the keys under the
// terminal while it runs; the examples where a pass may begin.
function show() {
  statusLine.textContent = notice ? `${run.status} ${notice}` : run.status;
  const ended = run.phase === 'ended';
  statusBar.classList.toggle('ended', ended);
  restartButton.hidden = !ended;
  const keysUsable = run.phase === 'running' && run.started;
  endInputButton.setAttribute('aria-disabled', String(!keysUsable));
  stopButton.setAttribute('aria-disabled', String(!keysUsable));
  for (const button of [...exampleButtons, practiceButton])
    button.setAttribute('aria-disabled', String(!examplesUsable()));
  for (const button of copyButtons) button.setAttribute('aria-disabled', String(lastPass === null));
  practiceKind.querySelector('[value=swapped]').disabled = lastPass === null || lastPass.order < 2;
  page.dataset.waits = String(run.waitsShown);
  page.dataset.output = String(run.outputShown);
  showTermsPanel();
}

// The panel of terms, while the switch is on: the latest matrix whose
// terms the program listed, as a grid with the chosen term's cells
// selected, and the term in words; or what it says instead.
function showTermsPanel() {
  termsPanel.hidden = !termsSwitch.checked;
  const block = run.terms;
  const listed = block !== null && block.counted === null;
  termsTitle.textContent = block ? TERMS_TEXTS.title(block.label) : TERMS_TEXTS.untitled;
  if (!block) {
    termsWords.textContent =
      run.showTerms || !termsSwitch.checked ? TERMS_TEXTS.none : TERMS_TEXTS.nextStart;
  } else if (!listed) {
    termsWords.textContent = TERMS_TEXTS.counted(block.label, block.counted);
  } else {
    termsWords.textContent = TERMS_TEXTS.term(block.list[block.chosen], block.list.length);
  }
  termsGrid.hidden = !listed;
  previousButton.setAttribute('aria-disabled', String(!listed || block.chosen === 0));
  nextButton.setAttribute(
    'aria-disabled',
    String(!listed || block.chosen === block.list.length - 1),
  );
  if (!listed) return;
  const chosen = block.list[block.chosen];
  const body = termsGrid.tBodies[0];
  body.replaceChildren(
    ...block.rows.map((numbers, row) => {
      const line = document.createElement('tr');
      for (const [column, number] of numbers.entries()) {
        const cell = document.createElement('td');
        cell.textContent = number;
        cell.setAttribute('aria-selected', String(chosen.columns[row] === column + 1));
        line.append(cell);
      }
      return line;
    }),
  );
}

// Chooses the term at INDEX of the panel's, within the list.
function chooseTerm(index) {
  const block = run.terms;
  if (!block || block.counted !== null) return;
  block.chosen = Math.max(0, Math.min(block.list.length - 1, index));
  showTermsPanel();
}

// Reads a line of the program's output for the panel of terms: the terms
// of a matrix, which open after its rows (as readForPass() has read them,
// before this line) and which the panel takes once the determinant's line
// ends them.
function readForTerms(line) {
  const reading = run.termsRead;
  const matrix = run.passRead;
  if (line === TERMS_HEADING && matrix.part) {
    const rows = matrix.lines.map((shown) => shown.trim().split(/ +/));
    reading.block = { label: matrix.part.toUpperCase(), rows, list: [], counted: null, chosen: 0 };
  } else if (reading.block) {
    let found;
    if ((found = line.match(TERMS_LINES.term))) {
      reading.block.list.push({
        number: Number(found[1]),
        sign: found[2],
        columns: found[3].split(' ').map(Number),
        factors: found[4].split(' x ').map((factor) => factor.trim()),
        product: found[5],
        wrapped: found[6] !== undefined,
        sum: found[7],
      });
    } else if ((found = line.match(TERMS_LINES.counted))) {
      reading.block.counted = found[1];
    } else if (line.startsWith('Determinant value')) {
      const block = reading.block;
      // The matrix is the rows shown just before its terms.
      if (block.counted === null) block.rows = block.rows.slice(-block.list[0].columns.length);
      run.terms = block;
      reading.block = null;
    }
  }
}

// Whether an example may be typed now: the program runs and waits, with
// nothing on its way to it, at the start of a pass.
function examplesUsable() {
  return run.phase === 'running' && run.idle && run.lastOutput.endsWith(SIZE_PROMPT);
}

// Compiles the program the page holds in base64; rejects with what is
// wrong with it.
async function compile() {
  const encoded = document.getElementById('program').textContent;
  let module;
  try {
    module = await WebAssembly.compile(Uint8Array.from(atob(encoded), (c) => c.charCodeAt(0)));
  } catch (error) {
    throw new Error(REASONS.notWasm(error.message));
  }
  // The program waits for a line by unwinding its stack with Asyncify,
  // which web/build.sh adds; a module built without it cannot read.
  if (!WebAssembly.Module.exports(module).some((entry) => entry.name === 'asyncify_get_state')) {
    throw new Error(REASONS.noAsyncify);
  }
  return module;
}

// The worker's script, which the page holds, given a URL of its own in the
// page, from which each run's worker starts.
function workerScript() {
  const script = document.getElementById('worker').textContent;
  return URL.createObjectURL(new Blob([script], { type: 'text/javascript' }));
}

// Writes TEXT to the terminal, and then widens it if a line on it has
// grown wider than it.
function write(text) {
  terminal.write(text);
  fitColumns();
}

// The program has been given a line: unless it soon waits for the next,
// the status says that it computes.
function expectWork() {
  const current = run;
  current.busyTimer ??= setTimeout(() => {
    current.busyTimer = null;
    current.status = STATUS.computing;
    if (current === run) show();
  }, BUSY_AFTER_MS);
}

// The program waits for a line, having been given LINES_GIVEN: unless more
// are on their way to it, the status says it runs. The wait is counted,
// in main's data-waits, once the terminal shows all that came before it,
// with data-output the number of characters the program had written by
// then: the signals that whoever drives the page, as its tests do, waits
// on.
function waiting(linesGiven) {
  // Lines sent at once, as a paste sends them, reach the worker one by one,
  // and the program waits a moment for each: that is no wait for the user.
  if (linesGiven < run.linesSent) return;
  clearTimeout(run.busyTimer);
  run.busyTimer = null;
  run.idle = true;
  run.status = STATUS.running;
  run.waits += 1;
  const [current, waits, written] = [run, run.waits, run.outputLength];
  terminal.write('', () => {
    current.waitsShown = waits;
    current.outputShown = written;
    if (current === run) show();
  });
  show();
  // A pass waiting for a prompt, an example's that started this run or a
  // link's, is typed at it.
  if (run.pending && examplesUsable()) {
    const pass = run.pending;
    run.pending = null;
    typePass(pass);
  }
}

// Gives the program what the line editor sends, and stops it on Ctrl-C;
// starts it again on Enter once it has ended.
function typed(data) {
  if (run.phase !== 'running') {
    if (data === ENTER && run.phase === 'ended') restart();
    return;
  }
  const result = editor.keys(data);
  write(result.echo);
  if (result.sent.length > 0) {
    notice = '';
    keepHistory();
  }
  for (const text of result.sent) {
    run.worker.postMessage({ input: text });
    run.linesSent += 1;
    run.idle = false;
    expectWork();
  }
  if (result.interrupted) stopProgram(STATUS.interrupted);
  else show();
}

// Takes OUTPUT, the program's, to the terminal, and reads its lines for
// the panel of terms and for the pass.
function output(text) {
  run.lastOutput = (run.lastOutput + text).slice(-SIZE_PROMPT.length);
  run.outputLength += text.length;
  write(editor.output(text));
  const lines = (run.line + text).split('\n');
  run.line = lines.pop();
  // The terms first: they take the rows of their matrix from the pass as
  // it stood before the line.
  for (const line of lines) {
    if (run.showTerms) readForTerms(line);
    readForPass(line);
  }
}

// Reads a line of the program's output for the pass: each matrix, its
// rows as shown (just before its terms or its determinant) and its
// determinant; once the pass is done, it is the last pass, which the
// address holds and the result line says in words.
function readForPass(line) {
  const reading = run.passRead;
  const part = RESULT_LINES.parts.get(line);
  let found;
  if (part) {
    if (part === 'a') reading.shown = {};
    reading.part = part;
    reading.lines = [];
    reading.rowsEnded = false;
  } else if (line === TERMS_HEADING) {
    reading.rowsEnded = true;
  } else if (
    (found = line.match(RESULT_LINES.determinant)) &&
    reading.part &&
    reading.lines.length > 0
  ) {
    // A matrix of N rows shows N numbers in each.
    const order = reading.lines.at(-1).trim().split(/ +/).length;
    const lines = reading.lines.slice(-order);
    const rows = lines.map((shown) => shown.trim().split(/ +/).map(Number));
    reading.shown[reading.part] = { lines, rows, determinant: found[1] };
    reading.part = null;
  } else if ((found = line.match(RESULT_LINES.last)) && reading.shown?.ab) {
    const { shown } = reading;
    lastPass = {
      order: shown.a.rows.length,
      a: shown.a.rows,
      b: shown.b.rows,
      terms: run.showTerms,
      shown,
      product: line,
      identity: null,
    };
    reading.shown = null;
    resultLine.textContent = resultSentence(
      [shown.a.determinant, shown.b.determinant],
      shown.ab.determinant,
    );
    showInAddress(lastPass);
  } else if (line.startsWith(RESULT_LINES.identity) && lastPass && lastPass.identity === null) {
    lastPass.identity = line;
  } else if (reading.part && !reading.rowsEnded) {
    if (RESULT_LINES.row.test(line)) reading.lines = [...reading.lines, line].slice(-MAX_ORDER);
    else reading.lines = [];
  }
}

// Puts PASS in the page's address, which a link to the page then holds,
// with no new entry in the browser's history.
function showInAddress(pass) {
  ownAddress = `#${passFragment(pass)}`;
  try {
    window.history.replaceState(window.history.state, '', ownAddress);
  } catch {
    // An engine that will not let a page opened from the disk change its
    // history still lets it move to a fragment of itself.
    window.location.replace(ownAddress);
  }
}

// Reads the pass that the page's address holds, where the user gave the
// address, and types it at the next size prompt; or says why it cannot.
function passFromAddress() {
  if (window.location.hash === ownAddress) return;
  const read = readFragment(window.location.hash.slice(1));
  if (read.error) {
    say(NOTICES.linkRefused(read.error));
  } else if (read.pass && run.phase === 'ended') {
    // A link opened once the program has ended starts it again.
    restart(read.pass);
  } else if (read.pass) {
    // Typed now, where the program waits at its size prompt, or else at the
    // next (waiting()).
    run.pending = read.pass;
    if (examplesUsable()) {
      run.pending = null;
      typePass(read.pass);
    }
  }
}

// Adds TEXT to what the status says, until the next line is sent.
function say(text) {
  notice = text;
  show();
}

// Ends the run's worker, if it has one; keys no longer go to it.
function endWorker() {
  clearTimeout(run.busyTimer);
  run.busyTimer = null;
  run.idle = false;
  run.worker?.terminate();
  run.worker = null;
}

// Ends the program, if it still runs, and says so with MESSAGE; Enter or
// the button starts it again.
function stopProgram(message) {
  endWorker();
  run.phase = 'ended';
  run.status = STATUS.restart(message, TOUCH_SCREEN.matches);
  // The cursor hidden, since nothing more will be read.
  write(HIDE_CURSOR);
  show();
}

// Ends the program, which could not start or failed as it ran, and says
// why; one that ran may be started again.
function fail(reason) {
  if (run.started) {
    console.error(STATUS.failed(reason));
    stopProgram(STATUS.failed(reason));
    return;
  }
  endWorker();
  run.phase = 'failed';
  run.status = STATUS.notRun(reason);
  console.error(run.status);
  show();
}

// What the run's worker sends: that the program runs, its output, that it
// waits for a line, its end, or the error that ended it. Anything from a
// run that is over is dropped.
function fromProgram(from, message) {
  if (from !== run || !run.worker) return;
  if ('started' in message) {
    run.started = true;
    run.status = STATUS.running;
    show();
  } else if ('waiting' in message) {
    waiting(message.waiting);
  } else if ('output' in message) {
    output(message.output);
  } else if ('exit' in message) {
    stopProgram(STATUS.exited(message.exit));
  } else if ('failure' in message) {
    fail(message.failure);
  }
}

// Starts the program afresh on a clean screen: the run starting, running
// once it has its worker (and started once the program says so), then
// ended or failed; with --terms where the switch is on, and PASS, if
// given, typed at the first prompt.
async function start(pass = null) {
  if (run) endWorker();
  notice = '';
  run = {
    phase: 'starting',
    showTerms: termsSwitch.checked,
    pending: pass,
    started: false,
    status: STATUS.starting,
    worker: null,
    // The lines given to the program, and a timer set while it computes
    // and the status does not say so yet.
    linesSent: 0,
    busyTimer: null,
    // Whether the program waits for a line, with none on its way, and the
    // end of what it wrote last: where it waits at SIZE_PROMPT, a pass may
    // begin.
    idle: false,
    lastOutput: '',
    // How many characters it has written, its waits for a line, and the
    // two as the terminal has shown them (waiting()).
    outputLength: 0,
    waits: 0,
    waitsShown: 0,
    outputShown: 0,
    // The line of output not yet ended, and the pass being read from the
    // program's output (readForPass()): the part of it the program writes,
    // the lines of a matrix so far, whether its terms have ended them, and
    // the parts shown.
    line: '',
    passRead: { part: null, lines: [], rowsEnded: false, shown: null },
    // The terms the panel shows, and those being read (readForTerms()).
    terms: null,
    termsRead: { block: null },
  };
  const current = run;
  show();
  // What the last run wrote goes on the screen before it is cleared.
  await new Promise((done) => terminal.write('', done));
  if (current !== run) return;
  terminal.reset();
  size = { columns: terminal.cols, rows: terminal.rows };
  editor.restart();
  resultLine.textContent = '';
  write(SHOW_CURSOR);
  fit();
  loaded ??= Promise.all([compile(), workerScript()]);
  const [module, script] = await loaded;
  if (current !== run) return;
  run.phase = 'running';
  run.worker = new Worker(script);
  run.worker.onmessage = (event) => fromProgram(current, event.data);
  run.worker.onerror = (event) => {
    if (current !== run) return;
    // An error with no message is a worker that could not start at all.
    fail(event.message ? REASONS.workerFailed(event.message) : REASONS.noWorker);
  };
  run.worker.postMessage({ start: module, args: run.showTerms ? ['--terms'] : [] });
  terminal.focus();
}

// Starts a new run, with PASS to type at its first prompt, if given, and
// says why if it cannot.
function restart(pass = null) {
  start(pass).catch((error) => fail(error.message));
}

// The switch takes effect at the next start, or at once where nothing has
// been typed in this run yet, as nothing is lost then.
function termsSwitched() {
  if (run.phase === 'running' && run.linesSent === 0 && run.showTerms !== termsSwitch.checked)
    restart();
  else show();
}

// Takes the new size COLUMNS x ROWS, once all written before is on the
// terminal, and redraws the line the cursor is on where the width changes.
function resize(columns, rows) {
  if (columns === size.columns && rows === size.rows) return;
  const redraw = columns !== size.columns ? editor.resize(columns) : '';
  size = { columns, rows };
  terminal.write('', () => terminal.resize(columns, rows));
  terminal.write(redraw);
}

// Gives the terminal ROWS, and as many columns as its box holds, or more,
// up to MAX_COLUMNS, for the widest line of this run and the cursor after
// it.
function fitColumns(rows = size.rows) {
  resize(Math.min(MAX_COLUMNS, Math.max(boxColumns, editor.widest + 1)), rows);
}

// Fits the terminal to its box: the largest font of FONT_SIZES at which the
// box holds MIN_COLUMNS columns (or the smallest, on a narrower screen),
// and the rows its height holds.
function fit() {
  const scrollBar = THIN_SCROLL_BAR_WHERE.matches ? THIN_SCROLL_BAR : undefined;
  if (terminal.options.overviewRuler.width !== scrollBar)
    terminal.options.overviewRuler = { width: scrollBar };
  let proposed = null;
  for (const fontSize of FONT_SIZES) {
    if (terminal.options.fontSize !== fontSize) terminal.options.fontSize = fontSize;
    proposed = fitAddon.proposeDimensions();
    if (!proposed || proposed.cols >= MIN_COLUMNS) break;
  }
  if (!proposed) return;
  boxColumns = proposed.cols;
  fitColumns(Math.max(MIN_ROWS, proposed.rows));
  followCursor();
}

// Scrolls the terminal's box sideways, where it is narrower than the
// terminal, as little as brings the cursor's cell into view.
function followCursor() {
  const screen = terminal.element?.querySelector('.xterm-screen');
  if (!screen) return;
  const screenBox = screen.getBoundingClientRect();
  const cell = screenBox.width / terminal.cols;
  const left = screenBox.left + Math.min(terminal.buffer.active.cursorX, terminal.cols - 1) * cell;
  const shownLeft = terminalBox.getBoundingClientRect().left + terminalBox.clientLeft;
  const shownRight = shownLeft + terminalBox.clientWidth;
  if (left < shownLeft) terminalBox.scrollLeft -= shownLeft - left;
  else if (left + cell > shownRight) terminalBox.scrollLeft += left + cell - shownRight;
}

// Makes the page as tall as what the screen shows of it, which an on-screen
// keyboard makes shorter where the browser reports it (visualViewport):
// the terminal, its status and its keys then stay above the keyboard.
function fitHeight() {
  const shown = window.visualViewport;
  if (shown) page.style.height = `${Math.round(shown.height * shown.scale)}px`;
}

// Types PASS, as a paste types it, at the prompt for a size, in place of
// what was typed there. A pass with its terms shown turns them on, and
// where they are off starts the program again with them.
function typePass(pass) {
  if (!examplesUsable()) return;
  if (pass.terms && !run.showTerms) {
    termsSwitch.checked = true;
    restart(pass);
    return;
  }
  typed(ERASE_LINE);
  terminal.paste(passLines(pass).join('\n') + '\n');
}

// Folds the examples, practice and copies behind their button, as a phone
// shows them, or, where FOLDED is false, shows them. A pass typed from them
// folds them, so that the terminal has its rows back to show it.
function foldTools(folded = true) {
  toolsToggle.setAttribute('aria-expanded', String(!folded));
  tools.classList.toggle('open', !folded);
}

// A whole number from 0 to N - 1, for the practice passes.
const randomBelow = (n) => Math.floor(Math.random() * n);

// Types a practice pass of the size and kind chosen.
function typePractice() {
  typePass(practicePass(practiceKind.value, Number(practiceSize.value), randomBelow, lastPass));
}

// Copies the last pass as KIND (COPIES) to the clipboard; where the
// browser refuses, shows it selected, to be copied by hand.
async function copyPass(kind) {
  const text = { text: passText, latex: passLatex, link: () => window.location.href }[kind](
    lastPass,
  );
  try {
    await navigator.clipboard.writeText(text);
  } catch {
    copyText.value = text;
    copyBox.hidden = false;
    copyText.focus();
    copyText.select();
    return;
  }
  copyBox.hidden = true;
  say(NOTICES.copied[kind]);
  terminal.focus();
}

// The lines typed, from the browser's storage, where it lets the page have
// them; and kept there, or forgotten. A browser that keeps nothing for the
// page, as in a private window, leaves it with the lines of this visit.
function loadHistory() {
  try {
    const kept = JSON.parse(window.localStorage.getItem(HISTORY_KEY) ?? '[]');
    if (Array.isArray(kept))
      editor.setHistory(kept.filter((line) => typeof line === 'string').slice(-HISTORY_KEPT));
  } catch {
    // Nothing kept, or nothing that can be read: no lines.
  }
}
function keepHistory() {
  try {
    window.localStorage.setItem(
      HISTORY_KEY,
      JSON.stringify(editor.historyLines().slice(-HISTORY_KEPT)),
    );
  } catch {
    // Storage refused or full: the lines are kept for this visit only.
  }
}
function forgetHistory() {
  editor.setHistory([]);
  try {
    window.localStorage.removeItem(HISTORY_KEY);
  } catch {
    // Nothing was kept.
  }
  say(NOTICES.forgotten);
}

// A button under the terminal: ACTION, where the button is not greyed,
// then the terminal focused again, so that a phone's keyboard stays up.
function underTerminal(button, action) {
  button.addEventListener('click', () => {
    if (button.getAttribute('aria-disabled') !== 'true') action();
    terminal.focus();
  });
}

// The keys that erase the code points of OLD_TEXT not in NEW_TEXT, and
// type those of NEW_TEXT not in OLD_TEXT, where the line holds OLD_TEXT just
// before its cursor.
function retyped(oldText, newText) {
  const old = [...oldText];
  const now = [...newText];
  let same = 0;
  while (same < old.length && same < now.length && old[same] === now[same]) same++;
  return ERASE.repeat(old.length - same) + now.slice(same).join('');
}

// Types the text that comes in input and composition events, as a phone's
// keyboard sends it, instead of in key presses, which the terminal reads
// itself: the text put in, a line break (Enter) and a deletion (Backspace);
// and the word being composed, echoed and edited as it changes and kept as
// it is committed. They are taken on their way to the terminal's own text
// field, whose handlers never see them, nor the unidentified keys.
function takeTextInput(element) {
  // Whether a key is down that the terminal reads, whose text then comes in
  // an input event too; and the text being composed.
  let keyRead = false;
  let composed = '';
  element.addEventListener(
    'keydown',
    (event) => {
      keyRead = event.keyCode !== UNIDENTIFIED_KEY_CODE && !event.isComposing;
      // The terminal would read the text of such a key from its text field
      // after it, and type it a second time.
      if (event.keyCode === UNIDENTIFIED_KEY_CODE) event.stopPropagation();
    },
    true,
  );
  element.addEventListener('keyup', () => (keyRead = false), true);
  const compose = (event) => {
    event.stopPropagation();
    typed(retyped(composed, event.data ?? ''));
    composed = event.type === 'compositionend' ? '' : (event.data ?? '');
  };
  element.addEventListener('compositionstart', (event) => event.stopPropagation(), true);
  element.addEventListener('compositionupdate', compose, true);
  element.addEventListener('compositionend', compose, true);
  const KEYS = {
    insertText: null,
    insertLineBreak: ENTER,
    insertParagraph: ENTER,
    deleteContentBackward: ERASE,
  };
  element.addEventListener(
    'input',
    (event) => {
      if (keyRead || !(event.inputType in KEYS)) return;
      event.stopPropagation();
      typed(KEYS[event.inputType] ?? event.data ?? '');
    },
    true,
  );
}

// Whether EVENT is a key that pastes: Ctrl-V, Ctrl-Shift-V, Cmd-V on a
// Mac, or Shift-Insert.
function pastes(event) {
  const v = event.key === 'v' || event.key === 'V';
  return (
    (v && (event.ctrlKey || event.metaKey) && !event.altKey) ||
    (event.key === 'Insert' && event.shiftKey)
  );
}

// Sets the page up and starts the program. Whoever drives the page, as its
// tests do, finds what it needs in window.detcheckPage: the terminal, and
// the page's texts and limits.
function main() {
  window.detcheckPage = {
    terminal,
    texts: {
      sizePrompt: SIZE_PROMPT,
      status: STATUS,
      reasons: REASONS,
      notices: NOTICES,
      terms: TERMS_TEXTS,
      termsHeading: TERMS_HEADING,
    },
    limits: {
      busyAfterMs: BUSY_AFTER_MS,
      minFontSize: FONT_SIZES.at(-1),
      historyKept: HISTORY_KEPT,
    },
    examples: Object.fromEntries(
      Object.entries(EXAMPLES).map(([id, pass]) => [id, passLines(pass)]),
    ),
    lastPass: () => lastPass,
  };
  terminal.loadAddon(fitAddon);
  terminal.open(terminalScreen);
  fitHeight();
  // The terminal's box changes with the window, the phone turned, the
  // on-screen keyboard, the status and the keys under it, and a scroll bar
  // along its bottom.
  new ResizeObserver(fit).observe(terminalScreen);
  window.visualViewport?.addEventListener('resize', fitHeight);
  terminal.onData(typed);
  terminal.onRender(followCursor);
  // Tab and Shift-Tab move to the page's other controls, as on any page, so
  // that the keyboard alone can leave the terminal; a pasted tab is still
  // typed. The keys that paste on a page are left to the browser, which
  // pastes as it would into any text field, instead of being typed as ^V.
  terminal.attachCustomKeyEventHandler((event) => event.key !== 'Tab' && !pastes(event));
  restartButton.addEventListener('click', () => restart());
  // Nothing pressed under the terminal takes the focus from it, a greyed
  // button neither, where the browser would give it to the page.
  // A list to choose from is left to open.
  for (const area of [statusBar, document.getElementById('control-keys')]) {
    area.addEventListener(
      'mousedown',
      (event) => event.target.closest('select') || event.preventDefault(),
    );
  }
  underTerminal(endInputButton, () => typed(END_OF_INPUT));
  underTerminal(stopButton, () => typed(INTERRUPT));
  for (const button of exampleButtons) {
    button.href = `#${passFragment(EXAMPLES[button.id])}`;
    // A link opened in a new tab or window, as a modifier key asks, is
    // left to the browser.
    button.addEventListener('click', (event) => {
      if (event.ctrlKey || event.metaKey || event.shiftKey || event.altKey) return;
      event.preventDefault();
      if (button.getAttribute('aria-disabled') !== 'true') {
        typePass(EXAMPLES[button.id]);
        foldTools();
      }
      terminal.focus();
    });
  }
  for (let order = 2; order <= MAX_ORDER; order++)
    practiceSize.add(new Option(`${order}x${order}`, String(order), false, order === 3));
  for (const [kind, text] of Object.entries(PRACTICE_KINDS))
    practiceKind.add(new Option(text, kind));
  underTerminal(practiceButton, () => {
    typePractice();
    foldTools();
  });
  for (const button of copyButtons) {
    button.addEventListener('click', () => {
      if (button.getAttribute('aria-disabled') === 'true') terminal.focus();
      else copyPass(COPIES[button.id]);
    });
  }
  copyDone.addEventListener('click', () => {
    copyBox.hidden = true;
    terminal.focus();
  });
  forgetButton.addEventListener('click', forgetHistory);
  underTerminal(toolsToggle, () => foldTools(toolsToggle.getAttribute('aria-expanded') === 'true'));
  window.addEventListener('hashchange', passFromAddress);
  loadHistory();
  takeTextInput(terminalBox);
  termsSwitch.addEventListener('change', termsSwitched);
  previousButton.addEventListener('click', () => chooseTerm(run.terms?.chosen - 1));
  nextButton.addEventListener('click', () => chooseTerm(run.terms?.chosen + 1));
  // The arrow keys step through the terms, Home and End go to the first and last.
  termsGrid.addEventListener('keydown', (event) => {
    const steps = { ArrowLeft: -1, ArrowUp: -1, ArrowRight: 1, ArrowDown: 1 };
    const chosen = run.terms?.chosen ?? 0;
    if (event.key in steps) chooseTerm(chosen + steps[event.key]);
    else if (event.key === 'Home') chooseTerm(0);
    else if (event.key === 'End') chooseTerm(Infinity);
    else return;
    event.preventDefault();
  });
  restart();
  passFromAddress();
}

main();
