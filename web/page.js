// detcheck's page: a terminal (xterm.js) that runs the program in a Web
// Worker (worker.js) and stands between the two as a Unix terminal does in
// canonical mode, the line discipline below: it echoes what is typed, lets
// the line be edited, and gives the program whole lines.
'use strict';

// The keys the line discipline acts on, as the terminal sends them.
const ENTER = '\r';
const NEWLINE = '\n';
const ERASE = '\x7f'; // Backspace
const KILL = '\x15'; // Ctrl-U
const WORD_ERASE = '\x17'; // Ctrl-W
const END_OF_INPUT = '\x04'; // Ctrl-D
const INTERRUPT = '\x03'; // Ctrl-C
const TAB = '\t';
const TAB_WIDTH = 8;
// A control character echoes as ^ and the character this much above it:
// Ctrl-A as ^A, Escape as ^[.
const CONTROL_ECHO_OFFSET = 64;
const SCROLLBACK_LINES = 10000;

const terminal = new Terminal({
  cols: 80,
  rows: 24,
  scrollback: SCROLLBACK_LINES,
  screenReaderMode: true,
  cursorBlink: true,
});
const statusLine = document.getElementById('status');
const restartButton = document.getElementById('restart');

let worker = null;
let running = false;
// The line being typed, a character at a time, with the columns each takes
// on the screen; and the column the cursor is at, for the width of a tab.
let line = [];
let column = 0;

// Writes TEXT to the screen as a terminal's output processing would: each
// line end as CR LF. Keeps track of the cursor's column.
function show(text) {
  terminal.write(text.replace(/\n/g, '\r\n'));
  const lastNewline = text.lastIndexOf('\n');
  const tail = lastNewline < 0 ? text : text.slice(lastNewline + 1);
  column = lastNewline < 0 ? column + tail.length : tail.length;
}

// Echoes CHARACTER as a terminal does, a control character as ^ and a
// letter, and adds it to the line.
function echoAndKeep(character) {
  let echo = character;
  if (character === TAB) {
    echo = ' '.repeat(TAB_WIDTH - (column % TAB_WIDTH));
  } else if (character < ' ') {
    echo = '^' + String.fromCharCode(character.charCodeAt(0) + CONTROL_ECHO_OFFSET);
  }
  terminal.write(echo);
  column += echo.length;
  line.push({ character, width: echo.length });
}

// Takes the last character back off the line and off the screen.
function eraseOne() {
  const last = line.pop();
  if (!last) return;
  terminal.write('\b \b'.repeat(last.width));
  column -= last.width;
}

// Erases the last word: the blanks before it, then the word.
function eraseWord() {
  while (line.length > 0 && line[line.length - 1].character === ' ') eraseOne();
  while (line.length > 0 && line[line.length - 1].character !== ' ') eraseOne();
}

// Gives the line typed so far, and END, to the program; '' is the end of input.
function send(end) {
  const text = line.map((entry) => entry.character).join('') + end;
  line = [];
  worker.postMessage({ input: text });
}

// What each key does while the program runs: the line discipline.
function key(character) {
  switch (character) {
    case ENTER:
    case NEWLINE:
      show(NEWLINE);
      send(NEWLINE);
      break;
    case ERASE:
      eraseOne();
      break;
    case KILL:
      while (line.length > 0) eraseOne();
      break;
    case WORD_ERASE:
      eraseWord();
      break;
    case END_OF_INPUT:
      // Sends what the line holds, without a line end; on an empty line
      // that is nothing, which the program reads as the end of its input.
      send('');
      break;
    case INTERRUPT:
      show('^C\n');
      stop('detcheck was stopped by Ctrl-C.');
      break;
    default:
      echoAndKeep(character);
  }
}

// Takes what the terminal sends, typed or pasted: while the program runs,
// each character through the line discipline; once it has ended, Enter
// starts it again.
function typed(data) {
  if (!running) {
    if (data === ENTER) start();
    return;
  }
  for (const character of data) {
    if (!running) break;
    key(character);
  }
}

// Ends the program, if it still runs, and says so with MESSAGE.
function stop(message) {
  running = false;
  if (worker) worker.terminate();
  worker = null;
  statusLine.textContent = message + ' Press Enter in the terminal, or the button, to start again.';
  restartButton.hidden = false;
}

// What the program sends: its output, its end, or the error that ended it.
function fromProgram(event) {
  const message = event.data;
  if ('output' in message) {
    show(message.output);
  } else if ('exit' in message) {
    stop(`detcheck ended with exit status ${message.exit}.`);
  } else if ('failure' in message) {
    console.error(`detcheck stopped with an error: ${message.failure}`);
    stop(`detcheck stopped with an error: ${message.failure}.`);
  }
}

// Starts the program afresh on a clean screen.
function start() {
  if (worker) worker.terminate();
  terminal.reset();
  line = [];
  column = 0;
  statusLine.textContent = 'detcheck is running.';
  restartButton.hidden = true;
  worker = new Worker('worker.js');
  worker.onmessage = fromProgram;
  worker.onerror = (event) => {
    console.error(`detcheck's worker failed: ${event.message}`);
    stop(`detcheck failed: ${event.message}.`);
  };
  running = true;
  worker.postMessage({ start: 'detcheck.wasm' });
  terminal.focus();
}

terminal.open(document.getElementById('terminal'));
terminal.onData(typed);
// Tab and Shift-Tab move to the page's other controls, as on any page, so
// that the keyboard alone can leave the terminal; a pasted tab is still typed.
terminal.attachCustomKeyEventHandler((event) => event.key !== 'Tab');
restartButton.addEventListener('click', start);
start();
