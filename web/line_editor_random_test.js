// Drives the page's line editor with random keys, pastes, output from the
// program, new widths and new runs, writes its echo into a terminal
// (xterm.js without a screen, the page's terminal), and checks after every
// step that the editor's idea of the screen line and of the cursor is what
// the terminal shows. Each seed is a case of its own, named by its seed and
// failing with the steps that led there, so that a failure can be run again:
//   node --test web/line_editor_random_test.js
//   SEEDS=17,230 STEPS=400 node --test web/line_editor_random_test.js
import assert from 'node:assert/strict';
import { env } from 'node:process';
import { describe, test } from 'node:test';
import headless from '@xterm/headless';
import { LineEditor } from './line_editor.js';

const SEEDS = env.SEEDS
  ? env.SEEDS.split(',').map(Number)
  : Array.from({ length: 300 }, (_, i) => i + 1);
const STEPS = Number(env.STEPS ?? 150);
// Tall enough that a screen line never reaches above the terminal's top
// row, where the editor's moves up could not follow it.
const ROWS = 60;
const LONGEST_LINE = 60;
const WIDTHS = [5, 6, 7, 8, 9, 10, 11, 13, 16, 20, 27, 40];

// The keys a step may press, each as the terminal sends it, and what a
// paste or the program's output is made of.
const KEYS = [
  '\r',
  '\n',
  '\x7f',
  '\x15',
  '\x17',
  '\x04',
  '\t',
  '\x01',
  '\x1b',
  '\x1f',
  '\x1b[A',
  '\x1bOA',
  '\x1b[B',
  '\x1bOB',
  '\x1b[C',
  '\x1bOC',
  '\x1b[D',
  '\x1bOD',
  '\x1b[H',
  '\x1bOH',
  '\x1b[1~',
  '\x1b[7~',
  '\x1b[F',
  '\x1bOF',
  '\x1b[4~',
  '\x1b[8~',
  '\x1b[3~',
  '\x1bOP',
  '\x1b[5~',
  '\x1b[2~',
  '\x1b[1;5C',
];
const TEXT = [
  ...'0123456789',
  ' ',
  ' ',
  ' ',
  '-',
  ',',
  'x',
  'a',
  '_',
  '\t',
  '中',
  '文',
  '가',
  '\uff21',
  '\u0301',
  '\u0308',
  '\u200d',
  '\x85',
  '\x9b',
  '\x07',
  '\x9f',
  '\xa0',
  // Each end of the terminal's ranges of wide characters, and the
  // character on either side of it.
  ...[
    0x10ff, 0x1100, 0x115f, 0x1160, 0x2328, 0x2329, 0x232a, 0x232b, 0x2e7f, 0x2e80, 0x303e, 0x303f,
    0x3040, 0xa4cf, 0xa4d0, 0xabff, 0xac00, 0xd7a3, 0xd7a4, 0xf8ff, 0xf900, 0xfaff, 0xfb00, 0xfe0f,
    0xfe10, 0xfe19, 0xfe1a, 0xfe2f, 0xfe30, 0xfe6f, 0xfe70, 0xfeff, 0xff00, 0xff60, 0xff61, 0xffdf,
    0xffe0, 0xffe6, 0xffe7, 0x1ffff, 0x20000, 0x2fffd, 0x2fffe, 0x30000, 0x3fffd, 0x3fffe,
  ].map((code) => String.fromCodePoint(code)),
];
const OUTPUT = [...'abcdefghij0123456789 =>:-', '\n'];

// A small generator of numbers in [0, 1), the same for the same seed.
function generator(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

function write(terminal, text) {
  return new Promise((resolve) => terminal.write(text, resolve));
}

// TEXT without blanks, which the terminal adds where it reflows a wide
// character, and without U+FEFF, which it keeps in no cell.
const bare = (text) => text.replace(/[\s\ufeff]/g, '');

// The terminal's lines, each with the rows it wraps onto.
function logicalLines(terminal) {
  const buffer = terminal.buffer.active;
  const shown = [];
  for (let row = 0; row < buffer.length; row++) {
    const line = buffer.getLine(row);
    if (line.isWrapped && shown.length > 0) shown[shown.length - 1] += line.translateToString();
    else shown.push(line.translateToString());
  }
  return shown;
}

// Where the terminal's screen and the editor's idea of it differ, or null.
function mismatch(terminal, editor, lines) {
  const buffer = terminal.buffer.active;
  const columns = terminal.cols;
  if (editor.columns !== columns)
    return `the editor has ${editor.columns} columns, the terminal ${columns}`;
  if (editor.at !== editor.offsets[editor.cursor])
    return `the editor's cursor is at ${editor.offsets[editor.cursor]}, its terminal's at ${editor.at}`;
  const cursorRow = buffer.baseY + buffer.cursorY;
  const firstRow = cursorRow - editor.row();
  const expectedX = editor.waiting ? columns : editor.at % columns;
  if (buffer.cursorX !== expectedX)
    return `the cursor is in column ${buffer.cursorX}, not ${expectedX}`;
  // A cell's text: a blank for one never written, nothing for the second
  // half of a wide character.
  const cellAt = (offset) => {
    const cell = buffer.getLine(firstRow + Math.floor(offset / columns))?.getCell(offset % columns);
    if (!cell) return '\u2205';
    return cell.getWidth() === 0 ? '' : cell.getChars() || ' ';
  };
  // Each character's echo fills the cells the editor gives it, and no more:
  // the cell after it starts a character of its own.
  for (const [index, echo] of editor.echoes.entries()) {
    const from = editor.offsets[index];
    const cells = Array.from({ length: echo.width }, (_, cell) => cellAt(from + cell));
    // xterm.js keeps no U+FEFF in its cells, which it counts as joining.
    if (cells.join('') !== echo.text.replace(/\ufeff/g, '') || cellAt(from + echo.width) === '') {
      const shown = Array.from({ length: editor.end() }, (_, offset) => cellAt(offset)).join('');
      const meant = editor.echoes.map((each) => each.text).join('');
      return `character ${index} at offset ${from}: the screen line shows ${JSON.stringify(shown)}, not ${JSON.stringify(meant)}`;
    }
  }
  for (let offset = editor.end(); offset < editor.extent; offset++) {
    if (cellAt(offset) !== ' ')
      return `offset ${offset}, after the line's end, shows ${JSON.stringify(cellAt(offset))}`;
  }
  // Above it, the lines written before, where they were: each screen line a
  // line of the terminal.
  const meant = [...lines, editor.echoes.map((echo) => echo.text).join('')].map(bare);
  const shown = logicalLines(terminal);
  const rest = shown
    .slice(meant.length)
    .map(bare)
    .filter((line) => line !== '');
  const differs = meant.findIndex((line, index) => line !== bare(shown[index] ?? ''));
  if (differs >= 0 || rest.length > 0) {
    const at = differs >= 0 ? differs : meant.length;
    return `line ${at} of the terminal shows ${JSON.stringify(shown[at])}, not ${JSON.stringify(meant[at] ?? '')}`;
  }
  return null;
}

// One step, chosen with RANDOM: what it does, as a line of the steps shown
// on a failure, and the function that does it.
function step(random, editor) {
  const pick = (list) => list[Math.floor(random() * list.length)];
  const text = (length, from) => Array.from({ length }, () => pick(from)).join('');
  const room = editor.typed().length < LONGEST_LINE;
  const choice = random();
  if (choice < 0.04) {
    const columns = pick(WIDTHS);
    return [
      `width ${columns}`,
      async (terminal, lines) => {
        terminal.resize(columns, ROWS);
        // The lines above, as the terminal reflows them: xterm.js's reflow
        // may lose a joining mark, or move one to another cell, which is its
        // own. What the editor then writes must leave them as they are.
        await write(terminal, '');
        lines.splice(0, Infinity, ...logicalLines(terminal).slice(0, lines.length));
        await write(terminal, editor.resize(columns));
      },
    ];
  }
  if (choice < 0.08) {
    const output = text(Math.floor(random() * 14), OUTPUT);
    return [
      `output ${JSON.stringify(output)}`,
      (terminal) => write(terminal, editor.output(output)),
    ];
  }
  if (choice < 0.09) {
    return [
      'new run',
      async (terminal) => {
        terminal.reset();
        editor.restart();
        await write(terminal, editor.output('> '));
      },
    ];
  }
  const keys =
    choice < 0.2 && room
      ? text(1 + Math.floor(random() * 8), [...TEXT, '\r'])
      : choice < 0.6 || !room
        ? pick(KEYS)
        : pick(TEXT);
  return [`keys ${JSON.stringify(keys)}`, (terminal) => write(terminal, editor.keys(keys).echo)];
}

describe('the line editor, driven at random', { concurrency: 16 }, () => {
  for (const seed of SEEDS) {
    test(`seed ${seed}`, { timeout: 60000 }, async () => {
      const random = generator(seed);
      const columns = WIDTHS[seed % WIDTHS.length];
      const terminal = new headless.Terminal({
        cols: columns,
        rows: ROWS,
        scrollback: 10 * STEPS,
        allowProposedApi: true,
      });
      const editor = new LineEditor(columns);
      // The screen lines ended so far, as the editor wrote them.
      const lines = [];
      const newScreenLine = editor.newScreenLine.bind(editor);
      editor.newScreenLine = () => {
        lines.push(editor.echoes.map((echo) => echo.text).join(''));
        newScreenLine();
      };
      const steps = [`width ${columns}`, 'output "> "'];
      await write(terminal, editor.output('> '));
      for (let count = 0; count < STEPS; count++) {
        const [what, run] = step(random, editor);
        steps.push(what);
        await run(terminal, lines);
        if (what === 'new run') lines.length = 0;
        const wrong = mismatch(terminal, editor, lines);
        if (wrong)
          assert.fail(
            `seed ${seed}, step ${count + 1}: ${wrong}; the steps:\n  ${steps.join('\n  ')}`,
          );
      }
    });
  }
});
