// What the browser test does with the page in a tab: opens it, waits on
// the signals it gives, reads its terminal and its status, and types at it.
//
// Every wait runs in the page, and looks again at each change the page
// makes: a write to its terminal or a new size of it, a change to the
// document, a new size of the window. It gives up after WAIT_LIMIT_MS,
// saying what it saw last. The page tells when the program waits for a
// line: main's data-waits counts the waits of this run, and data-output
// says how many characters the program had written by the last of them.
// The texts and limits are the page's own, read from window.detcheckPage,
// where the page puts them and its terminal, and the program's output is
// that of its recorded sessions.
import { readFile } from 'node:fs/promises';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

export const SOURCE = join(dirname(fileURLToPath(import.meta.url)), '..');
const SESSIONS = join(SOURCE, 'tests', 'sessions');
const WAIT_LIMIT_MS = 30000;

// The recorded session NAME: its input lines and its output.
export async function session(name) {
  const input = await readFile(join(SESSIONS, `${name}.in`), 'utf8');
  return {
    lines: input.split('\n').slice(0, -1),
    output: await readFile(join(SESSIONS, `${name}.out`), 'utf8'),
  };
}

// TEXT as the screen shows it: lines without the blanks at their end, and
// without the empty lines at the bottom.
export function asShown(text) {
  return text
    .split('\n')
    .map((line) => line.trimEnd())
    .join('\n')
    .trimEnd();
}

// Run in the page: the screen, with the scrollback, each line as the
// program and the echo wrote it (a line the terminal wrapped joined
// again), as asShown() gives text; and the wait, until(), which gives the
// value of CHECK(...ARGS) once that is { done: true, ... }, or fails with
// the last one's `shown`.
function helpers(limit) {
  const { terminal } = window.detcheckPage;
  const screen = () => {
    const buffer = terminal.buffer.active;
    const lines = [];
    for (let i = 0; i < buffer.length; i++) {
      const row = buffer.getLine(i);
      if (row.isWrapped) lines[lines.length - 1] += row.translateToString(false);
      else lines.push(row.translateToString(false));
    }
    return lines
      .map((line) => line.trimEnd())
      .join('\n')
      .trimEnd();
  };
  const until = (check, args) =>
    new Promise((resolve, reject) => {
      const stops = [];
      let answer = { done: false, shown: '' };
      let finished = false;
      const finish = (settle, value) => {
        if (finished) return;
        finished = true;
        for (const stop of stops) stop();
        settle(value);
      };
      const look = () => {
        if (finished) return;
        try {
          answer = check(...args);
        } catch (error) {
          finish(reject, error);
          return;
        }
        if (answer.done) finish(resolve, answer);
      };
      const changes = new MutationObserver(look);
      changes.observe(document, {
        subtree: true,
        childList: true,
        characterData: true,
        attributes: true,
      });
      stops.push(() => changes.disconnect());
      const sizes = new ResizeObserver(look);
      for (const element of [document.documentElement, document.getElementById('terminal')])
        sizes.observe(element);
      stops.push(() => sizes.disconnect());
      for (const event of [terminal.onWriteParsed, terminal.onRender, terminal.onResize]) {
        const listener = event(look);
        stops.push(() => listener.dispose());
      }
      window.addEventListener('resize', look);
      stops.push(() => window.removeEventListener('resize', look));
      const timer = setTimeout(() => finish(reject, new Error(answer.shown)), limit);
      stops.push(() => clearTimeout(timer));
      look();
    });
  window.detcheckTest = { screen, until };
}

// Run in the page, before it loads or after: keeps each text the status
// line says from then on, and when (on the page's clock), in
// window.statuses.
export function keepStatuses() {
  window.statuses = [];
  const keep = () => {
    const text = document.getElementById('status')?.textContent;
    if (text && text !== window.statuses.at(-1)?.text)
      window.statuses.push({ text, at: performance.now() });
  };
  keep();
  new MutationObserver(keep).observe(document, {
    childList: true,
    characterData: true,
    subtree: true,
  });
}

// Readies a tab whose page has loaded for the calls below, and gives the
// page's texts and limits: its prompt for a size (the program's), what its
// status says, after how long it says that the program computes, its
// smallest font, and its examples, as [id, lines] entries in their order.
export async function ready(tab) {
  await tab.evaluate(helpers, WAIT_LIMIT_MS);
  return tab.evaluate(() => {
    const { texts, limits, examples } = window.detcheckPage;
    return {
      sizePrompt: texts.sizePrompt,
      running: texts.status.running,
      computing: texts.status.computing,
      interrupted: texts.status.interrupted,
      ended: texts.status.exited(0),
      terms: { nextStart: texts.terms.nextStart },
      termsHeading: texts.termsHeading,
      busyAfterMs: limits.busyAfterMs,
      minFontSize: limits.minFontSize,
      examples: Object.entries(examples),
    };
  });
}

// Waits until CHECK(...ARGS), run in the page, answers { done: true, ... },
// and gives that answer; fails with WHAT and the last answer's `shown`.
// CHECK is sent as its source: it may use only its arguments and the page.
export async function until(tab, what, check, ...args) {
  try {
    return await tab.evaluate(`window.detcheckTest.until(${check}, ${JSON.stringify(args)})`);
  } catch (error) {
    throw new Error(`${what}: ${error.message}`);
  }
}

// The screen once the terminal has shown all it was given.
export function screen(tab) {
  return tab.evaluate(
    () =>
      new Promise((done) =>
        window.detcheckPage.terminal.write('', () => done(window.detcheckTest.screen())),
      ),
  );
}

// Waits until the screen shows TEXT, and nothing else.
export function waitForScreen(tab, text, what) {
  return until(
    tab,
    what,
    (expected) => {
      const shown = window.detcheckTest.screen();
      return {
        done: shown === expected,
        shown: `the screen shows\n${shown}\n---- and not\n${expected}\n----`,
      };
    },
    asShown(text),
  );
}

// Waits until the status line says TEXT, or begins with it.
export function waitForStatus(tab, text) {
  return until(
    tab,
    'the status',
    (wanted) => {
      const said = document.getElementById('status').textContent;
      return { done: said.startsWith(wanted), shown: `it says "${said}", not "${wanted}"` };
    },
    text,
  );
}

// Waits until this run of the program has waited for a line COUNT times,
// and gives how many characters it had written by the last of them.
export async function waitForWait(tab, count, what) {
  const { output } = await until(
    tab,
    what,
    (wanted) => {
      const { waits, output: written } = document.querySelector('main').dataset;
      return {
        done: Number(waits) >= wanted,
        output: Number(written),
        shown: `the program waited ${waits} times, not ${wanted}`,
      };
    },
    count,
  );
  return output;
}

// Waits until the button ID can be used: an example's, once the program
// waits at the size prompt.
export function waitForUsable(tab, id) {
  return until(
    tab,
    `the button ${id}`,
    (button) => ({
      done: document.getElementById(button).getAttribute('aria-disabled') !== 'true',
      shown: 'it stays greyed',
    }),
    id,
  );
}

// Shows the examples, practice and copies where the page folds them behind
// their button, as on a phone, pressing it with PRESS as a user would; says
// whether they were folded.
export async function showTools(tab, press) {
  const folded = await tab.evaluate(() => {
    const toggle = document.getElementById('tools-toggle');
    return (
      getComputedStyle(toggle).display !== 'none' && toggle.getAttribute('aria-expanded') !== 'true'
    );
  });
  if (folded) await press(tab, '#tools-toggle');
  return folded;
}

export const statusOf = (tab) => tab.evaluate(() => document.getElementById('status').textContent);
export const statusesSince = (tab, since) =>
  tab.evaluate((from) => window.statuses.filter((entry) => entry.at >= from), since);
export const pageClock = (tab) => tab.evaluate(() => performance.now());
export const focusTerminal = (tab) => tab.evaluate(() => window.detcheckPage.terminal.focus());
// Whether the focus is in the terminal, where the keys go.
export const terminalFocused = (tab) =>
  tab.evaluate(() => document.getElementById('terminal').contains(document.activeElement));
export const control = (tab, letter) => tab.chord(['Control'], `Key${letter}`);

export async function typeLine(tab, line) {
  await tab.type(line);
  await tab.press('Enter');
}

// The keys that paste, each with Chromium's name of what it asks for.
export const PASTE_KEYS = [
  { name: 'Ctrl+V', modifiers: ['Control'], key: 'KeyV' },
  { name: 'Ctrl+Shift+V', modifiers: ['Control', 'Shift'], key: 'KeyV' },
  { name: 'Shift+Insert', modifiers: ['Shift'], key: 'Insert' },
];

// Puts TEXT on the clipboard as a user does, copying it from a text field
// with Ctrl+C, and pastes it at the terminal with KEYS, one of PASTE_KEYS.
export async function paste(tab, text, keys = PASTE_KEYS[0]) {
  await tab.evaluate((copied) => {
    const source = document.createElement('textarea');
    source.id = 'copied';
    source.value = copied;
    document.body.append(source);
    source.focus();
    source.select();
  }, text);
  await tab.chord(['Control'], 'KeyC', 'copy');
  await tab.evaluate(() => document.getElementById('copied').remove());
  await focusTerminal(tab);
  await tab.chord(keys.modifiers, keys.key, 'paste');
}

// Fails unless the page comes to fit its window (it fits the terminal to a
// new size once the browser has laid it out): the terminal, the status and
// the keys under it each inside the viewport, with the button that starts
// the program again where RESTART says it shows, and the page unscrolled,
// down or sideways; no line on the terminal wrapped onto the next row, the
// terminal scrolling sideways inside its box where it is wider; the
// terminal's rows inside its box, and the cursor's cell in view; and, 390
// pixels wide or more, the size prompt with the cursor after it in the
// box, in a font no smaller than the page's smallest.
export function checkFits(tab, what, { restart = false } = {}) {
  return until(
    tab,
    what,
    (restartShown) => {
      const { terminal, texts, limits } = window.detcheckPage;
      const misfit = (() => {
        const outside = (element) => {
          const { left, top, right, bottom, width } = element.getBoundingClientRect();
          if (
            width > 0 &&
            left >= 0 &&
            top >= 0 &&
            right <= window.innerWidth &&
            bottom <= window.innerHeight
          )
            return null;
          return `#${element.id} (${left}, ${top}, ${right}, ${bottom}) is not inside the viewport, ${window.innerWidth}x${window.innerHeight}`;
        };
        const restartButton = document.getElementById('restart');
        if (restartButton.hidden === restartShown)
          return `the button to start again is ${restartShown ? 'hidden' : 'shown'}`;
        const shown = [
          'terminal',
          'status-bar',
          'control-keys',
          ...(restartShown ? ['restart'] : []),
          ...(document.getElementById('terms').hidden ? [] : ['terms']),
        ];
        const out = shown.map((id) => outside(document.getElementById(id))).find((found) => found);
        if (out) return out;
        if (window.scrollY !== 0) return `the page is scrolled down by ${window.scrollY} px`;
        if (terminal.options.fontSize < limits.minFontSize)
          return `the terminal's font is ${terminal.options.fontSize} px`;
        window.scrollTo(100, window.scrollY);
        if (window.scrollX !== 0) return `the page scrolls sideways by ${window.scrollX} px`;
        const buffer = terminal.buffer.active;
        for (let row = 0; row < buffer.length; row++) {
          if (buffer.getLine(row).isWrapped)
            return `row ${row} of the terminal goes on from the row above`;
        }
        const box = document.getElementById('terminal');
        const boxRect = box.getBoundingClientRect();
        const screenBox = terminal.element.querySelector('.xterm-screen').getBoundingClientRect();
        const cellWidth = screenBox.width / terminal.cols;
        const cellHeight = screenBox.height / terminal.rows;
        // The part of the box the terminal shows in: inside its border, and
        // above a scroll bar along its bottom.
        const view = { left: boxRect.left + box.clientLeft, top: boxRect.top + box.clientTop };
        Object.assign(view, {
          right: view.left + box.clientWidth,
          bottom: view.top + box.clientHeight,
        });
        if (box.scrollWidth > box.clientWidth !== screenBox.width > box.clientWidth) {
          return `the terminal is ${screenBox.width} px wide, its box ${box.clientWidth} px, which scrolls to ${box.scrollWidth} px`;
        }
        if (screenBox.bottom > view.bottom + 0.5)
          return `the terminal's last row ends at ${screenBox.bottom}, below its box's ${view.bottom}`;
        // After a row's last column the cursor waits in it.
        const left = screenBox.left + Math.min(buffer.cursorX, terminal.cols - 1) * cellWidth;
        const top = screenBox.top + (buffer.baseY + buffer.cursorY - buffer.viewportY) * cellHeight;
        if (
          left < view.left - 0.5 ||
          left + cellWidth > view.right + 0.5 ||
          top < view.top - 0.5 ||
          top + cellHeight > view.bottom + 0.5
        ) {
          return `the cursor (${left}, ${top}) is outside the terminal's box (${view.left}, ${view.top}, ${view.right}, ${view.bottom})`;
        }
        if (
          window.innerWidth >= 390 &&
          view.right - view.left < (texts.sizePrompt.length + 1) * cellWidth
        ) {
          return `the terminal's box holds ${((view.right - view.left) / cellWidth).toFixed(1)} columns`;
        }
        return null;
      })();
      return { done: misfit === null, shown: misfit };
    },
    restart,
  );
}

// Where the page's working parts are: the terminal's columns, rows and
// font, and the status's and the keys' top and bottom against the
// viewport's height.
export function layoutOf(tab) {
  return tab.evaluate(() => {
    const { terminal } = window.detcheckPage;
    const span = (id) => {
      const box = document.getElementById(id).getBoundingClientRect();
      return `${Math.round(box.top)}-${Math.round(box.bottom)}`;
    };
    const box = document.getElementById('terminal');
    const cell =
      terminal.element.querySelector('.xterm-screen').getBoundingClientRect().width / terminal.cols;
    return (
      `${terminal.cols} columns (the box shows ${Math.floor(box.clientWidth / cell)}, ` +
      `scrolls ${box.scrollWidth - box.clientWidth} px sideways), ${terminal.rows} rows, font ${terminal.options.fontSize} px; ` +
      `status ${span('status-bar')}, keys ${span('control-keys')} of ${window.innerWidth}x${window.innerHeight}`
    );
  });
}
