// detcheck's page: a terminal (xterm.js) that runs the program in a Web
// Worker (worker.js) and stands between the two as a Unix terminal does in
// canonical mode, with a text field's editing (line_editor.js): it echoes
// what is typed, lets the line be edited, and gives the program whole lines.
//
// web/bundle.mjs writes this script into the page with all else it needs:
// the line editor before it, and the worker's script and the program (in
// base64) in script elements that do not run, which this one reads. So the
// page asks for nothing, and runs opened from the disk as well as served.
'use strict';
/* global Terminal, FitAddon, LineEditor, SIZE_PROMPT -- xterm.js, its fit
   add-on, the line editor and the program's prompt for a size, which the
   page holds before this script */

const ENTER = '\r';
const END_OF_INPUT = '\x04'; // Ctrl-D
const INTERRUPT = '\x03'; // Ctrl-C
const ERASE = '\x7f'; // Backspace
// What a key whose code the keyboard does not tell says: a phone's
// keyboard says it for every key, and gives the text in input events.
const UNIDENTIFIED_KEY_CODE = 229;
// The terminal fits its columns to the page's width, up to a desktop
// terminal's 80, and its rows to the height the page leaves it; a narrower
// one wraps long lines, as a terminal does. On a narrow screen the font
// shrinks until the size prompt and a size typed after it fit on one line
// (57 columns), but stays readable, at 11 CSS pixels or more.
const MAX_COLUMNS = 80;
const MIN_COLUMNS = 57;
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
  exited: (status) => `detcheck ended with exit status ${status}.`,
  failed: (reason) => `detcheck stopped with an error: ${reason}.`,
  notRun: (reason) => `detcheck could not run: ${reason}.`,
  restart: (message) => `${message} Enter starts it again.`,
};
const REASONS = {
  notWasm: (why) => `its program is not a WebAssembly module this browser can run (${why})`,
  noAsyncify: 'its program was not built with Asyncify, which web/build.sh adds',
  workerFailed: (why) => `its worker failed: ${why}`,
  noWorker: 'its worker could not be started',
};
// Moves to the end of the line, and erases it, before an example is typed.
const ERASE_LINE = '\x1b[F\x15';

// A 12x12 pass of numbers from -9 to 9, taken from a simple generator
// (x -> 75x + 74 mod 65537), so that the page need not hold 288 of them.
function twelveByTwelve() {
  const lines = ['12x12'];
  let x = 1;
  for (let row = 0; row < 24; row++) {
    const numbers = [];
    for (let column = 0; column < 12; column++) {
      x = (75 * x + 74) % 65537;
      numbers.push((x % 19) - 9);
    }
    lines.push(numbers.join(' '));
  }
  return lines;
}

// The examples, each the lines of a pass, by the id of its button: one
// small enough to follow by hand; one whose determinants and product
// wrap around, and still agree; and the largest size there is.
const EXAMPLES = {
  'example-by-hand': ['2x2', '3 1', '2 4', '1 2', '3 -1'],
  'example-wrapping': ['2x2', '50000 3', '7 60000', '40000 1', '2 70000'],
  'example-twelve': twelveByTwelve(),
};

const terminal = new Terminal({
  cols: MAX_COLUMNS,
  fontSize: FONT_SIZES[0],
  scrollback: SCROLLBACK_LINES,
  screenReaderMode: true,
  cursorBlink: true,
  // The terminal reflows the other lines when the width changes, and the
  // line editor redraws the line the cursor is on.
  reflowCursorLine: false,
  // The thin scroll bar's ruler (fit() below) with no border drawn beside
  // it, on the terminal's black.
  theme: { overviewRulerBorder: '#000000' },
});
const fitAddon = new FitAddon.FitAddon();
const page = document.querySelector('main');
const terminalBox = document.getElementById('terminal');
const statusBar = document.getElementById('status-bar');
const statusLine = document.getElementById('status');
const exampleButtons = Object.keys(EXAMPLES).map((id) => document.getElementById(id));
const restartButton = document.getElementById('restart');
const endInputButton = document.getElementById('end-input');
const stopButton = document.getElementById('stop');

let editor = null;
let worker = null;
// Whether keys go to the program, and whether it has started.
let running = false;
let started = false;
// The compiled program and the worker's script, made once and kept for
// every run, so that a new run starts at once.
let loaded = null;
// The lines given to this run of the program so far; and a timer set while
// it computes and the status does not say so yet.
let linesSent = 0;
let busyTimer = null;
// Whether the program waits for a line, with none on its way, and the end
// of what it wrote last: where it waits at SIZE_PROMPT, a pass may begin.
let idle = false;
let lastOutput = '';
// Which run of the program this is, from 1, and how many characters it has
// written so far.
let runNumber = 0;
let outputLength = 0;

// Says MESSAGE in the status line, and whether the program may be started
// again (by Enter or the button) and the keys under the terminal used.
function say(message, { restartable = false, keysUsable = false } = {}) {
  statusLine.textContent = message;
  statusBar.classList.toggle('ended', restartable);
  restartButton.hidden = !restartable;
  endInputButton.disabled = !keysUsable;
  stopButton.disabled = !keysUsable;
  showExamples();
}

// Whether an example may be typed now: the program runs and waits, with
// nothing on its way to it, at the start of a pass.
function examplesUsable() {
  return running && idle && lastOutput.endsWith(SIZE_PROMPT);
}

// Makes the examples' buttons usable, or not, as examplesUsable() says.
function showExamples() {
  const usable = examplesUsable();
  for (const button of exampleButtons) button.disabled = !usable;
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

// The program has been given a line: unless it soon waits for the next,
// the status says that it computes.
function expectWork() {
  busyTimer ??= setTimeout(() => {
    busyTimer = null;
    say(STATUS.computing, { keysUsable: true });
  }, BUSY_AFTER_MS);
}

// The program waits for a line, having been given LINES_GIVEN: unless more
// are on their way to it, the status says it runs, if it said more.
function waiting(linesGiven) {
  // Lines sent at once, as a paste sends them, reach the worker one by one,
  // and the program waits a moment for each: that is no wait for the user.
  if (linesGiven < linesSent) return;
  clearTimeout(busyTimer);
  busyTimer = null;
  idle = true;
  if (statusLine.textContent !== STATUS.running) say(STATUS.running, { keysUsable: true });
  else showExamples();
  countWait();
}

// Counts, in main's data-waits, the times this run of the program has
// waited for a line with none on its way, each once the terminal shows all
// that came before the wait, and sets data-output to the number of
// characters the program had written by then: the signals that whoever
// drives the page, as its tests do, waits on. Each run counts from 0.
function countWait() {
  const run = runNumber;
  const written = outputLength;
  terminal.write('', () => {
    if (run !== runNumber) return;
    page.dataset.output = String(written);
    page.dataset.waits = String(Number(page.dataset.waits) + 1);
  });
}

// Gives the program what the line editor sends, and stops it on Ctrl-C.
function typed(data) {
  if (!running) {
    if (data === ENTER && !restartButton.hidden) start();
    return;
  }
  const result = editor.keys(data);
  terminal.write(result.echo);
  for (const text of result.sent) {
    worker.postMessage({ input: text });
    linesSent += 1;
    idle = false;
    expectWork();
  }
  if (result.sent.length > 0) showExamples();
  if (result.interrupted) stopProgram(STATUS.interrupted);
}

// Ends the program's worker, if there is one; keys no longer go to it.
function endWorker() {
  running = false;
  idle = false;
  clearTimeout(busyTimer);
  busyTimer = null;
  if (worker) worker.terminate();
  worker = null;
}

// Ends the program, if it still runs, and says so with MESSAGE.
function stopProgram(message) {
  endWorker();
  // The cursor hidden, since nothing more will be read.
  terminal.write('\x1b[?25l');
  say(STATUS.restart(message), { restartable: true });
}

// Ends the program, which could not start or failed as it ran, and says
// why; one that ran may be started again.
function fail(reason) {
  if (started) {
    console.error(STATUS.failed(reason));
    stopProgram(STATUS.failed(reason));
    return;
  }
  endWorker();
  console.error(STATUS.notRun(reason));
  say(STATUS.notRun(reason));
}

// What the program sends: that it runs, its output, that it waits for a
// line, its end, or the error that ended it.
function fromProgram(event) {
  const message = event.data;
  if ('started' in message) {
    started = true;
    say(STATUS.running, { keysUsable: true });
  } else if ('waiting' in message) {
    waiting(message.waiting);
  } else if ('output' in message) {
    lastOutput = (lastOutput + message.output).slice(-SIZE_PROMPT.length);
    outputLength += message.output.length;
    terminal.write(editor.output(message.output));
  } else if ('exit' in message) {
    stopProgram(STATUS.exited(message.exit));
  } else if ('failure' in message) {
    fail(message.failure);
  }
}

// Starts the program afresh on a clean screen.
async function start() {
  endWorker();
  started = false;
  linesSent = 0;
  lastOutput = '';
  runNumber += 1;
  outputLength = 0;
  page.dataset.waits = '0';
  page.dataset.output = '0';
  terminal.reset();
  editor.restart();
  say(STATUS.starting);
  loaded ??= Promise.all([compile(), workerScript()]);
  let module, script;
  try {
    [module, script] = await loaded;
  } catch (error) {
    // Not kept, so that a new start tries again.
    loaded = null;
    fail(error.message);
    return;
  }
  worker = new Worker(script);
  worker.onmessage = fromProgram;
  worker.onerror = (event) => {
    // An error with no message is a worker that could not start at all.
    fail(event.message ? REASONS.workerFailed(event.message) : REASONS.noWorker);
  };
  running = true;
  worker.postMessage({ start: module });
  terminal.focus();
}

// Fits the terminal to its box: the largest font of FONT_SIZES that gives
// it MIN_COLUMNS columns (or the smallest, on a narrower screen), and the
// rows its height holds.
function fit() {
  const scrollBar = THIN_SCROLL_BAR_WHERE.matches ? THIN_SCROLL_BAR : undefined;
  if (terminal.options.overviewRuler.width !== scrollBar) terminal.options.overviewRuler = { width: scrollBar };
  let proposed = null;
  for (const size of FONT_SIZES) {
    if (terminal.options.fontSize !== size) terminal.options.fontSize = size;
    proposed = fitAddon.proposeDimensions();
    if (!proposed || proposed.cols >= MIN_COLUMNS) break;
  }
  if (!proposed) return;
  const columns = Math.min(MAX_COLUMNS, proposed.cols);
  const rows = Math.max(MIN_ROWS, proposed.rows);
  if (columns === terminal.cols && rows === terminal.rows) return;
  terminal.resize(columns, rows);
  terminal.write(editor.resize(columns));
}

// Makes the page as tall as what the screen shows of it, which an on-screen
// keyboard makes shorter where the browser reports it (visualViewport):
// the terminal, its status and its keys then stay above the keyboard.
function fitHeight() {
  const shown = window.visualViewport;
  if (shown) page.style.height = `${Math.round(shown.height * shown.scale)}px`;
}

// Types the example ID, as a paste types it, at the prompt for a size, in
// place of what was typed there.
function typeExample(id) {
  if (!examplesUsable()) return;
  typed(ERASE_LINE);
  terminal.paste(EXAMPLES[id].join('\n') + '\n');
}

// A button under the terminal: ACTION, then the terminal focused again, so
// that a phone's keyboard stays up.
function underTerminal(button, action) {
  // Kept from taking the focus from the terminal where the browser allows.
  button.addEventListener('mousedown', (event) => event.preventDefault());
  button.addEventListener('click', () => {
    action();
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
  element.addEventListener('keydown', (event) => {
    keyRead = event.keyCode !== UNIDENTIFIED_KEY_CODE && !event.isComposing;
    // The terminal would read the text of such a key from its text field
    // after it, and type it a second time.
    if (event.keyCode === UNIDENTIFIED_KEY_CODE) event.stopPropagation();
  }, true);
  element.addEventListener('keyup', () => (keyRead = false), true);
  const compose = (event) => {
    event.stopPropagation();
    typed(retyped(composed, event.data ?? ''));
    composed = event.type === 'compositionend' ? '' : event.data ?? '';
  };
  element.addEventListener('compositionstart', (event) => event.stopPropagation(), true);
  element.addEventListener('compositionupdate', compose, true);
  element.addEventListener('compositionend', compose, true);
  const KEYS = { insertText: null, insertLineBreak: ENTER, insertParagraph: ENTER, deleteContentBackward: ERASE };
  element.addEventListener('input', (event) => {
    if (keyRead || !(event.inputType in KEYS)) return;
    event.stopPropagation();
    typed(KEYS[event.inputType] ?? event.data ?? '');
  }, true);
}

// Whether EVENT is a key that pastes: Ctrl-V, Ctrl-Shift-V, Cmd-V on a
// Mac, or Shift-Insert.
function pastes(event) {
  const v = event.key === 'v' || event.key === 'V';
  return (v && (event.ctrlKey || event.metaKey) && !event.altKey) || (event.key === 'Insert' && event.shiftKey);
}

async function main() {
  terminal.loadAddon(fitAddon);
  terminal.open(terminalBox);
  editor = new LineEditor(terminal.cols);
  fitHeight();
  fit();
  // The terminal's box changes with the window, the phone turned, the
  // on-screen keyboard, and the status and the keys under it.
  new ResizeObserver(fit).observe(terminalBox);
  window.visualViewport?.addEventListener('resize', fitHeight);
  terminal.onData(typed);
  // Tab and Shift-Tab move to the page's other controls, as on any page, so
  // that the keyboard alone can leave the terminal; a pasted tab is still
  // typed. The keys that paste on a page are left to the browser, which
  // pastes as it would into any text field, instead of being typed as ^V.
  terminal.attachCustomKeyEventHandler((event) => event.key !== 'Tab' && !pastes(event));
  restartButton.addEventListener('click', start);
  underTerminal(endInputButton, () => typed(END_OF_INPUT));
  underTerminal(stopButton, () => typed(INTERRUPT));
  for (const button of exampleButtons) underTerminal(button, () => typeExample(button.id));
  takeTextInput(terminalBox);
  await start();
}

main().catch((error) => fail(error.message));
