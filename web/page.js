// detcheck's page: a terminal (xterm.js) that runs the program in a Web
// Worker (worker.js) and stands between the two as a Unix terminal does in
// canonical mode, with a text field's editing (line_editor.js): it echoes
// what is typed, lets the line be edited, and gives the program whole lines.
//
// This is a classic script, not a module, so that it runs even where the
// page cannot (opened as a file) and can say why; the line editor is a
// module, which Node's tests import as well, and is imported once served.
'use strict';

const PROGRAM = 'detcheck.wasm';
const WORKER = 'worker.js';
const ENTER = '\r';
const END_OF_INPUT = '\x04'; // Ctrl-D
const INTERRUPT = '\x03'; // Ctrl-C
// The terminal fits its columns to the page's width, up to a desktop
// terminal's 80; a narrower one wraps long lines, as a terminal does.
const MAX_COLUMNS = 80;
const ROWS = 24;
const SCROLLBACK_LINES = 10000;
const SERVE_COMMAND = 'python3 -m http.server';
const SERVED_AT = 'http://localhost:8000/';

const terminal = new Terminal({
  cols: MAX_COLUMNS,
  rows: ROWS,
  scrollback: SCROLLBACK_LINES,
  screenReaderMode: true,
  cursorBlink: true,
  // The line being typed is reflowed with the rest when the width changes,
  // and the line editor goes on from where the terminal puts it.
  reflowCursorLine: true,
});
const fitAddon = new FitAddon.FitAddon();
const statusLine = document.getElementById('status');
const restartButton = document.getElementById('restart');
const endInputButton = document.getElementById('end-input');
const stopButton = document.getElementById('stop');

let editor = null;
let worker = null;
// Whether keys go to the program, and whether it has started.
let running = false;
let started = false;
// The compiled program and the worker's script, fetched once and kept for
// every run, so that a new run starts at once.
let loaded = null;

// Says MESSAGE in the status line, and whether the program may be started
// again (by Enter or the button) and the keys under the terminal used.
function say(message, { restartable = false, keysUsable = false } = {}) {
  statusLine.textContent = message;
  restartButton.hidden = !restartable;
  endInputButton.disabled = !keysUsable;
  stopButton.disabled = !keysUsable;
}

// Fetches URL; rejects, saying what went wrong, unless it comes.
async function fetchFile(url) {
  let response;
  try {
    response = await fetch(url);
  } catch (error) {
    throw new Error(`${url} could not be fetched (${error.message})`);
  }
  if (response.status === 404) throw new Error(`${url} was not found (404 Not Found)`);
  if (!response.ok) throw new Error(`${url} could not be fetched (${response.status} ${response.statusText})`);
  return response;
}

// Fetches and compiles the program; rejects with what is wrong with it.
async function compile(url) {
  const response = await fetchFile(url);
  let module;
  try {
    module = await WebAssembly.compile(await response.arrayBuffer());
  } catch (error) {
    throw new Error(`${url} is not a WebAssembly module this browser can run (${error.message})`);
  }
  // The program waits for a line by unwinding its stack with Asyncify,
  // which web/build.sh adds; a module built without it cannot read.
  if (!WebAssembly.Module.exports(module).some((entry) => entry.name === 'asyncify_get_state')) {
    throw new Error(`${url} was not built with Asyncify, which web/build.sh adds`);
  }
  return module;
}

// Fetches the worker's script, and gives it a URL of its own in the page,
// from which each run's worker starts without asking the server again.
async function workerScript(url) {
  const response = await fetchFile(url);
  return URL.createObjectURL(new Blob([await response.text()], { type: 'text/javascript' }));
}

// Gives the program what the line editor sends, and stops it on Ctrl-C.
function typed(data) {
  if (!running) {
    if (data === ENTER && !restartButton.hidden) start();
    return;
  }
  const result = editor.keys(data);
  terminal.write(result.echo);
  for (const text of result.sent) worker.postMessage({ input: text });
  if (result.interrupted) stop('detcheck was stopped by Ctrl-C.');
}

// Ends the program's worker, if there is one; keys no longer go to it.
function endWorker() {
  running = false;
  if (worker) worker.terminate();
  worker = null;
}

// Ends the program, if it still runs, and says so with MESSAGE.
function stop(message) {
  endWorker();
  say(`${message} Press Enter in the terminal, or the button, to start again.`, { restartable: true });
}

// Ends the program, which could not start or failed as it ran, and says
// why; one that ran may be started again.
function fail(reason) {
  if (started) {
    console.error(`detcheck stopped with an error: ${reason}`);
    stop(`detcheck stopped with an error: ${reason}.`);
    return;
  }
  endWorker();
  console.error(`detcheck could not run: ${reason}`);
  say(`detcheck could not run: ${reason}.`);
}

// What the program sends: that it runs, its output, its end, or the error
// that ended it.
function fromProgram(event) {
  const message = event.data;
  if ('started' in message) {
    started = true;
    say('detcheck is running.', { keysUsable: true });
  } else if ('output' in message) {
    terminal.write(editor.output(message.output));
  } else if ('exit' in message) {
    stop(`detcheck ended with exit status ${message.exit}.`);
  } else if ('failure' in message) {
    fail(message.failure);
  }
}

// Starts the program afresh on a clean screen.
async function start() {
  endWorker();
  started = false;
  terminal.reset();
  editor.restart();
  say('detcheck is starting.');
  loaded ??= Promise.all([compile(PROGRAM), workerScript(WORKER)]);
  let module, script;
  try {
    [module, script] = await loaded;
  } catch (error) {
    fail(error.message);
    return;
  }
  worker = new Worker(script);
  worker.onmessage = fromProgram;
  worker.onerror = (event) => {
    // An error with no message is a worker that could not start at all.
    fail(event.message ? `its worker failed: ${event.message}` : 'its worker could not be started');
  };
  running = true;
  worker.postMessage({ start: module });
  terminal.focus();
}

// Fits the terminal's columns to the page's width.
function fitWidth() {
  const proposed = fitAddon.proposeDimensions();
  if (!proposed) return;
  const columns = Math.min(MAX_COLUMNS, proposed.cols);
  if (columns === terminal.cols) return;
  terminal.resize(columns, ROWS);
  editor.resize(columns);
}

// A key under the terminal: what its key sends, then the terminal focused
// again, so that a phone's keyboard stays up.
function controlKey(button, data) {
  // Kept from taking the focus from the terminal where the browser allows.
  button.addEventListener('mousedown', (event) => event.preventDefault());
  button.addEventListener('click', () => {
    typed(data);
    terminal.focus();
  });
}

async function main() {
  if (location.protocol === 'file:') {
    say(`This page cannot run opened as a file: it must be served over HTTP. In its folder, run ${SERVE_COMMAND} and open ${SERVED_AT}`);
    return;
  }
  terminal.loadAddon(fitAddon);
  terminal.open(document.getElementById('terminal'));
  const { LineEditor } = await import('./line_editor.js');
  editor = new LineEditor(terminal.cols);
  fitWidth();
  window.addEventListener('resize', fitWidth);
  terminal.onData(typed);
  // Tab and Shift-Tab move to the page's other controls, as on any page, so
  // that the keyboard alone can leave the terminal; a pasted tab is still typed.
  terminal.attachCustomKeyEventHandler((event) => event.key !== 'Tab');
  restartButton.addEventListener('click', start);
  controlKey(endInputButton, END_OF_INPUT);
  controlKey(stopButton, INTERRUPT);
  await start();
}

main().catch((error) => fail(error.message));
