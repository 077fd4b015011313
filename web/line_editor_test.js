// Tests the page's line editor without a browser: each row's keys go
// through the editor, its echo into a terminal (xterm.js without a screen,
// the page's terminal), and the screen and the lines sent are checked.
//   node --test web/line_editor_test.js
import assert from 'node:assert/strict';
import { test } from 'node:test';
import headless from '@xterm/headless';
import { LineEditor, columnsOf } from './line_editor.js';

const LEFT = '\x1b[D';
const RIGHT = '\x1b[C';
const UP = '\x1b[A';
const DOWN = '\x1b[B';
const HOME = '\x1b[H';
const END = '\x1b[F';
const DELETE = '\x1b[3~';
const BACKSPACE = '\x7f';
const CTRL_A = '\x01';
const CTRL_C = '\x03';
const CTRL_D = '\x04';
const CTRL_U = '\x15';
const CTRL_W = '\x17';
const F1 = '\x1bOP';
const PAGE_UP = '\x1b[5~';
const INSERT = '\x1b[2~';
const ROWS = 8;

// Each row: the terminal's width (20 unless given), the steps (each string
// as the terminal sends one key or one paste, {columns} a new width for the
// terminal, {output} what the program writes, {restart} a new run on a clean
// screen, which starts at the prompt again), then, if given, the program's
// output at the end and the widest screen line the editor has seen. The screen is the terminal's rows without their
// trailing blanks, "|" where the cursor is, and "»" before a row the
// terminal wrapped onto from the one above. Every run starts at the prompt
// "> ".
const CASES = [
  // Typing and Enter: the whole line goes, with its line end.
  { name: 'typed line', keys: ['1', ' ', '2'], screen: ['> 1 2|'], sent: [] },
  { name: 'Enter sends the line', keys: ['1 2', '\r'], screen: ['> 1 2', '|'], sent: ['1 2\n'] },
  { name: 'empty line', keys: ['\r'], screen: ['>', '|'], sent: ['\n'] },
  // Editing in the middle of the line: the rest of it moves, and the
  // cursor stays where the edit was.
  {
    name: 'insert after Left',
    keys: ['1 3', LEFT, '2', ' ', '\r'],
    screen: ['> 1 2 3', '|'],
    sent: ['1 2 3\n'],
  },
  { name: 'Home and End', keys: ['2 3', HOME, '1 ', END, ' 4'], screen: ['> 1 2 3 4|'], sent: [] },
  {
    name: 'Right and Left stop at the ends',
    keys: ['1', RIGHT, LEFT, LEFT, LEFT, '0'],
    screen: ['> 0|1'],
    sent: [],
  },
  {
    name: 'Backspace in the middle',
    keys: ['1 2x 3', LEFT, LEFT, BACKSPACE],
    screen: ['> 1 2| 3'],
    sent: [],
  },
  {
    name: 'Delete in the middle',
    keys: ['1 x2', LEFT, LEFT, DELETE],
    screen: ['> 1 |2'],
    sent: [],
  },
  {
    name: 'Delete at the end does nothing',
    keys: ['1', DELETE, HOME, BACKSPACE],
    screen: ['> |1'],
    sent: [],
  },
  {
    name: 'Enter in the middle sends all of it',
    keys: ['1 2', HOME, '\r'],
    screen: ['> 1 2', '|'],
    sent: ['1 2\n'],
  },
  // Ctrl-U erases what is before the cursor.
  { name: 'Ctrl-U at the end', keys: ['7 8', CTRL_U, '5 6'], screen: ['> 5 6|'], sent: [] },
  {
    name: 'Ctrl-U in the middle',
    keys: ['9 9 1 2', LEFT, LEFT, LEFT, CTRL_U],
    screen: ['> |1 2'],
    sent: [],
  },
  // Ctrl-W, as Linux's terminal: back over what is not a letter, digit or
  // _, then up to the last character that is not one.
  { name: 'Ctrl-W stops at a comma', keys: ['1,2', CTRL_W], screen: ['> 1,|'], sent: [] },
  { name: 'Ctrl-W stops at a minus sign', keys: ['3 -5', CTRL_W], screen: ['> 3 -|'], sent: [] },
  { name: 'Ctrl-W takes trailing blanks', keys: ['1 2  ', CTRL_W], screen: ['> 1 |'], sent: [] },
  { name: 'Ctrl-W takes a lone minus sign', keys: ['1 -', CTRL_W], screen: ['> |'], sent: [] },
  { name: 'Ctrl-W letters, digits and _', keys: ['a_1', CTRL_W], screen: ['> |'], sent: [] },
  {
    name: 'Ctrl-W in the middle',
    keys: ['1 22 3', LEFT, LEFT, CTRL_W],
    screen: ['> 1 | 3'],
    sent: [],
  },
  {
    name: 'Ctrl-W over blanks and signs back to the prompt',
    keys: [' -', CTRL_W],
    screen: ['> |'],
    sent: [],
  },
  {
    name: 'Ctrl-W at the start of a screen line',
    keys: ['1\r', 'a_1', CTRL_W, 'b'],
    screen: ['> 1', 'b|'],
    sent: ['1\n'],
  },
  // History: Up and Down bring back the lines sent, and the line being
  // typed when Up was first pressed.
  {
    name: 'Up recalls the last line',
    keys: ['1 2\r', '3 4\r', UP],
    screen: ['> 1 2', '3 4', '3 4|'],
    sent: ['1 2\n', '3 4\n'],
  },
  {
    name: 'Up twice',
    keys: ['1 2\r', '3 4\r', UP, UP, UP],
    screen: ['> 1 2', '3 4', '1 2|'],
    sent: ['1 2\n', '3 4\n'],
  },
  {
    name: 'Down back to the draft',
    keys: ['1 2 3 4\r', '5', UP, DOWN, DOWN],
    screen: ['> 1 2 3 4', '5|'],
    sent: ['1 2 3 4\n'],
  },
  {
    name: 'a recalled line is sent',
    keys: ['1 2\r', UP, HOME, DELETE, '3\r'],
    screen: ['> 1 2', '3 2', '|'],
    sent: ['1 2\n', '3 2\n'],
  },
  {
    name: 'empty lines are not kept',
    keys: ['1\r', '\r', UP],
    screen: ['> 1', '', '1|'],
    sent: ['1\n', '\n'],
  },
  {
    name: 'Up on the line typed after a Ctrl-D starts from the newest line',
    keys: ['1\r', '2\r', UP, CTRL_D, 'abc', UP, DOWN, DOWN],
    screen: ['> 1', '2', '2abc|'],
    sent: ['1\n', '2\n', '2'],
  },
  // A new run: a clean screen and an empty line, the history kept, Up
  // starting again from its newest line.
  {
    name: 'a new run forgets the line',
    keys: ['1 2', LEFT, { restart: true }, '3'],
    screen: ['> 3|'],
    sent: [],
  },
  {
    name: 'a new run keeps the history',
    keys: ['1\r', '2\r', UP, UP, { restart: true }, UP],
    screen: ['> 2|'],
    sent: ['1\n', '2\n'],
  },
  {
    name: 'a new run forgets the widest line',
    keys: ['123456', { restart: true }],
    screen: ['> |'],
    sent: [],
    widest: 2,
  },
  {
    name: 'the widest line, typed and taken back',
    columns: 10,
    keys: ['123456789012', CTRL_U],
    screen: ['> |', '»'],
    sent: [],
    widest: 14,
  },
  {
    name: 'a new run forgets the line kept for Down',
    keys: ['1\r', '9', UP, { restart: true }, UP, DOWN],
    screen: ['> |'],
    sent: ['1\n'],
  },
  // A history kept as text, as the page keeps it between visits: each line
  // split into characters as typing it would, a joining mark with its letter.
  {
    name: 'a history given as text',
    keys: [{ history: ['1 2', 'e\u0301x'] }, UP, LEFT, BACKSPACE, '\r', UP, UP, UP],
    screen: ['> x', '1 2|'],
    sent: ['x\n'],
  },
  // Control characters echo as ^ and a letter, and are erased whole;
  // unknown escape sequences are dropped.
  {
    name: 'Ctrl-A echoes as ^A',
    keys: ['1', CTRL_A, '\r'],
    screen: ['> 1^A', '|'],
    sent: ['1\x01\n'],
  },
  { name: 'Escape alone echoes as ^[', keys: ['\x1b'], screen: ['> ^[|'], sent: [] },
  { name: 'Backspace over ^A', keys: ['1', CTRL_A, BACKSPACE], screen: ['> 1|'], sent: [] },
  {
    name: 'function keys dropped',
    keys: [F1, PAGE_UP, INSERT, '\x1b[1;5C', '1'],
    screen: ['> 1|'],
    sent: [],
  },
  {
    name: 'Home and End in their other forms',
    keys: [
      '23',
      '\x1bOH',
      '1',
      '\x1bOF',
      '4',
      '\x1b[1~',
      '0',
      '\x1b[4~',
      '5',
      '\x1b[7~',
      '_',
      '\x1b[8~',
      '6',
    ],
    screen: ['> _0123456|'],
    sent: [],
  },
  {
    name: 'arrows in their other form',
    keys: [
      '1\r',
      '23',
      '\x1bOD',
      '\x1bOD',
      '\x1bOC',
      'x',
      '\x1bOA',
      '\x1bOB',
      '\x1bOA',
      '\x1bOB',
      '\r',
    ],
    screen: ['> 1', '2x3', '|'],
    sent: ['1\n', '2x3\n'],
  },
  {
    name: 'Ctrl-A and a C1 control at a row end',
    columns: 10,
    keys: ['1234567', '\x01', '\x85', '2'],
    screen: ['> 1234567^', '»A\ufffd2|'],
    sent: [],
  },
  {
    name: 'Backspace over a C1 control',
    keys: ['1\x85', BACKSPACE, '2'],
    screen: ['> 12|'],
    sent: [],
  },
  {
    name: 'the first and last C1 controls, and no-break space after them',
    keys: ['\x80\x9f\xa0x'],
    screen: ['> \ufffd\ufffd\xa0x|'],
    sent: [],
  },
  {
    name: 'control characters are sent as they are',
    keys: ['\x1b\x01\x1f\x85\r'],
    screen: ['> ^[^A^_\ufffd', '|'],
    sent: ['\x1b\x01\x1f\x85\n'],
  },
  { name: 'C1 control shown as replacement', keys: ['\x9b2J'], screen: ['> \ufffd2J|'], sent: [] },
  { name: 'tab to the next stop', keys: ['\t1'], screen: ['>       1|'], sent: [] },
  { name: 'Backspace over a tab', keys: ['\t', BACKSPACE, '1'], screen: ['> 1|'], sent: [] },
  // Wide characters take two columns, and are erased whole.
  { name: 'Backspace over a wide character', keys: ['1中', BACKSPACE], screen: ['> 1|'], sent: [] },
  { name: 'Left over a wide character', keys: ['中文', LEFT, '1'], screen: ['> 中1|文'], sent: [] },
  {
    name: 'joining mark stays with its letter',
    keys: ['e\u0301', BACKSPACE, 'a'],
    screen: ['> a|'],
    sent: [],
  },
  {
    name: 'joining mark sent with its letter',
    keys: ['e', '\u0301', '\r'],
    screen: ['> e\u0301', '|'],
    sent: ['e\u0301\n'],
  },
  {
    name: 'joining mark at the start of a line shown on a circle',
    keys: ['\u0301', '1', LEFT, LEFT, '\u0308'],
    screen: ['> \u25cc\u0308|\u25cc\u03011'],
    sent: [],
  },
  {
    name: 'joining mark after a tab',
    keys: ['\t\u0301x', LEFT, BACKSPACE],
    screen: ['> |x'],
    sent: [],
  },
  {
    name: 'joining mark on a wide character',
    keys: ['中\u0301', '1', HOME, DELETE],
    screen: ['> |1'],
    sent: [],
  },
  // Ctrl-D sends the line as it stands, or ends the input on an empty one.
  { name: 'Ctrl-D on an empty line', keys: [CTRL_D], screen: ['> |'], sent: [''] },
  {
    name: 'Ctrl-D inside a line',
    keys: ['0x', CTRL_D, '0\r'],
    screen: ['> 0x0', '|'],
    sent: ['0x', '0\n'],
  },
  {
    name: 'Backspace after Ctrl-D',
    keys: ['0x', CTRL_D, BACKSPACE],
    screen: ['> 0x|'],
    sent: ['0x'],
  },
  {
    name: 'Ctrl-U and Ctrl-W after Ctrl-D',
    keys: ['1 2', CTRL_D, CTRL_U, CTRL_W, HOME, '3'],
    screen: ['> 1 23|'],
    sent: ['1 2'],
  },
  {
    name: 'Ctrl-U and Ctrl-W at the line start',
    keys: ['1 2', HOME, CTRL_W, CTRL_U, END, CTRL_W, '4'],
    screen: ['> 1 4|'],
    sent: [],
  },
  // Ctrl-C shows ^C after the line, and what follows it is dropped.
  {
    name: 'Ctrl-C',
    keys: ['1 2', HOME, CTRL_C, '3'],
    screen: ['> 1 2^C', '|'],
    sent: [],
    interrupted: true,
  },
  {
    name: 'Ctrl-C in a paste',
    keys: ['1\r2\x033\r'],
    screen: ['> 1', '2^C', '|'],
    sent: ['1\n'],
    interrupted: true,
  },
  // A paste is typed: each line end sends a line.
  {
    name: 'pasted lines',
    keys: ['1 2\r3 4\r5'],
    screen: ['> 1 2', '3 4', '5|'],
    sent: ['1 2\n', '3 4\n'],
  },
  // The program's output while a line is typed ahead: the line moves after it.
  {
    name: 'output after a typed-ahead line',
    keys: ['1 2\r3'],
    output: '= 3\n> ',
    screen: ['> 1 2', '= 3', '> 3|'],
    sent: ['1 2\n'],
  },
  {
    name: 'output with the cursor inside a typed-ahead line',
    keys: ['1 2\r34', LEFT, { output: '= 3\n> ' }, 'x'],
    screen: ['> 1 2', '= 3', '> 3x|4'],
    sent: ['1 2\n'],
  },
  {
    name: 'output that ends no line, before a typed-ahead line',
    columns: 10,
    keys: ['1234567890', HOME, { output: 'ab' }, END, '1'],
    screen: ['> ab123456', '»78901|'],
    sent: [],
  },
  {
    name: 'a wrapped typed-ahead line after output',
    columns: 10,
    keys: ['12345678901', '\x1b[D'.repeat(11), { output: '+\n' }],
    screen: ['> +', '|1234567890', '»1'],
    sent: [],
  },
  // A line longer than a row, in a terminal 10 columns wide.
  {
    name: 'wrapped line',
    columns: 10,
    keys: ['123456789'],
    screen: ['> 12345678', '»9|'],
    sent: [],
  },
  {
    name: 'insert in a wrapped line',
    columns: 10,
    keys: ['123456789', HOME, 'x'],
    screen: ['> x|1234567', '»89'],
    sent: [],
  },
  {
    name: 'Home and End across rows',
    columns: 10,
    keys: ['123456789012', HOME, END, LEFT],
    screen: ['> 12345678', '»901|2'],
    sent: [],
  },
  {
    name: 'Up to the row above',
    columns: 10,
    keys: ['123456789012', HOME, RIGHT],
    screen: ['> 1|2345678', '»9012'],
    sent: [],
  },
  {
    name: 'line ending at a row end',
    columns: 10,
    keys: ['12345678'],
    screen: ['> 12345678|'],
    sent: [],
  },
  {
    name: 'back to a row end',
    columns: 10,
    keys: ['12345678', LEFT, RIGHT, '9'],
    screen: ['> 12345678', '»9|'],
    sent: [],
  },
  {
    name: 'erase back over a row end',
    columns: 10,
    keys: ['123456789', BACKSPACE, BACKSPACE],
    screen: ['> 1234567|', '»'],
    sent: [],
  },
  {
    name: 'output after a shrunk line',
    columns: 10,
    keys: ['123456789', BACKSPACE, BACKSPACE, '\r'],
    output: 'ok\n',
    screen: ['> 1234567', 'ok', '|'],
    sent: ['1234567\n'],
  },
  {
    name: 'recall a shorter line',
    columns: 10,
    keys: ['1\r', '123456789012', UP],
    screen: ['> 1', '1|', '»'],
    sent: ['1\n'],
  },
  {
    name: 'wide character at a row end',
    columns: 10,
    keys: ['1234567中'],
    screen: ['> 1234567', '»中|'],
    sent: [],
  },
  {
    name: 'Backspace over a wide character moved to the next row',
    columns: 10,
    keys: ['1234567中', BACKSPACE, '8'],
    screen: ['> 12345678|', '»'],
    sent: [],
  },
  {
    name: 'Left and Right over a wide character at a row end',
    columns: 10,
    keys: ['1234567中', LEFT, LEFT, RIGHT, 'x'],
    screen: ['> 1234567x', '»|中'],
    sent: [],
  },
  {
    name: 'tabs up to a row end',
    columns: 10,
    keys: ['1234\t\tx'],
    screen: ['> 1234', '»x|'],
    sent: [],
  },
  {
    name: 'a tab redrawn where it takes fewer blanks',
    columns: 10,
    keys: ['1234\t', HOME, '5'],
    screen: ['> 5|1234'],
    sent: [],
  },
  // An edit where the line was once longer: the terminal's cursor waits at
  // the row's end after the blank that cleared its old end.
  {
    name: 'edit at a row end after the line was longer',
    columns: 10,
    keys: ['1234567890123456789', BACKSPACE, LEFT, BACKSPACE, 'X'],
    screen: ['> 12345678', '»90123456X|8', '»'],
    sent: [],
  },
  // Below the terminal's first row, where a move up one row too many shows.
  {
    name: 'full row below the first: Left, then Right',
    columns: 10,
    keys: ['1\r', '2\r', '1234567890', LEFT, RIGHT],
    screen: ['> 1', '2', '1234567890|'],
    sent: ['1\n', '2\n'],
  },
  {
    name: 'full row below the first: Home from the row after',
    columns: 10,
    keys: ['1\r', '1234567890x', HOME, '_'],
    screen: ['> 1', '_|123456789', '»0x'],
    sent: ['1\n'],
  },
  // The terminal made narrower or wider ({columns}) while a line is typed.
  {
    name: 'narrower, then Home',
    columns: 20,
    keys: ['123456789012', { columns: 10 }, HOME, 'x'],
    screen: ['> x|1234567', '»89012'],
    sent: [],
  },
  {
    name: 'wider, then Left',
    columns: 10,
    keys: ['123456789012', { columns: 20 }, LEFT, 'x'],
    screen: ['> 12345678901x|2'],
    sent: [],
  },
  {
    name: 'wider, then Backspace to the prompt',
    columns: 10,
    keys: ['123456789012', { columns: 16 }, CTRL_U],
    screen: ['> |'],
    sent: [],
  },
];

// Writes TEXT to TERMINAL, and waits until it is on the screen.
function write(terminal, text) {
  return new Promise((resolve) => terminal.write(text, resolve));
}

// The screen as the rows show: see CASES.
function screen(terminal) {
  const buffer = terminal.buffer.active;
  const rows = [];
  for (let y = 0; y < buffer.length; y++) {
    const line = buffer.getLine(y);
    let row = '';
    for (let x = 0; x <= terminal.cols; x++) {
      if (y === buffer.cursorY + buffer.baseY && x === buffer.cursorX) row += '|';
      const cell = x < terminal.cols ? line.getCell(x) : null;
      if (cell && cell.getWidth() > 0) row += cell.getChars() || ' ';
    }
    rows.push((line.isWrapped ? '»' : '') + row.trimEnd());
  }
  while (rows.length > 0 && rows[rows.length - 1] === '') rows.pop();
  return rows;
}

// A change that makes the editor loop fails its row in this time.
const TIME_LIMIT = { timeout: 10000 };

for (const row of CASES) {
  test(row.name, TIME_LIMIT, async () => {
    const columns = row.columns ?? 20;
    const terminal = new headless.Terminal({ cols: columns, rows: ROWS, allowProposedApi: true });
    const editor = new LineEditor(columns);
    await write(terminal, editor.output('> '));
    const sent = [];
    let interrupted = false;
    for (const data of row.keys) {
      if (interrupted) break;
      if (data.columns) {
        terminal.resize(data.columns, ROWS);
        await write(terminal, editor.resize(data.columns));
        continue;
      }
      if (data.output) {
        await write(terminal, editor.output(data.output));
        continue;
      }
      if (data.history) {
        editor.setHistory(data.history);
        continue;
      }
      if (data.restart) {
        terminal.reset();
        editor.restart();
        await write(terminal, editor.output('> '));
        continue;
      }
      const result = editor.keys(data);
      await write(terminal, result.echo);
      sent.push(...result.sent);
      interrupted = result.interrupted;
    }
    if (row.output) await write(terminal, editor.output(row.output));
    assert.deepEqual(
      { screen: screen(terminal), sent, interrupted },
      { screen: row.screen, sent: row.sent, interrupted: row.interrupted ?? false },
    );
    if (row.widest !== undefined) assert.equal(editor.widest, row.widest, 'the widest screen line');
  });
}

test('the history given as text is given back as text', () => {
  const editor = new LineEditor(80);
  editor.setHistory(['1 2', 'e\u0301x', '中']);
  assert.deepEqual(editor.historyLines(), ['1 2', 'e\u0301x', '中']);
});

// The editor's widths must be the terminal's, for every printable code
// point, or the line it redraws would be off by the difference: each is
// written after an "a", on a row of its own, and the cells read back.
test('every character takes the columns the terminal gives it', TIME_LIMIT, async () => {
  const CHUNK = 0x4000;
  const wrong = [];
  // Up to the third plane's end, and the fourteenth, of tags and variation
  // selectors.
  const firsts = [];
  for (let first = 0xa0; first < 0x40000; first += CHUNK) firsts.push(first);
  firsts.push(0xe0000);
  for (const first of firsts) {
    const codes = [];
    for (let code = first; code < first + CHUNK; code++)
      if (code < 0xd800 || code > 0xdfff) codes.push(code);
    const terminal = new headless.Terminal({
      cols: 8,
      rows: 2,
      scrollback: CHUNK + 2,
      allowProposedApi: true,
    });
    await write(terminal, codes.map((code) => `a${String.fromCodePoint(code)}\r\n`).join(''));
    const buffer = terminal.buffer.active;
    for (const [row, code] of codes.entries()) {
      const line = buffer.getLine(row);
      const columns =
        line.getCell(0).getChars().length > 1 || line.getCell(1).getChars() === ''
          ? 0
          : line.getCell(1).getWidth();
      if (columns !== columnsOf(String.fromCodePoint(code)))
        wrong.push(`U+${code.toString(16)}: ${columns}`);
    }
    terminal.dispose();
  }
  assert.deepEqual(
    wrong.slice(0, 20),
    [],
    `${wrong.length} characters the terminal counts otherwise`,
  );
});
