// Tests the page made by web/build.sh, opened from the disk as a user opens
// it, in each engine named, at phones' sizes and a desktop's, with Node's
// test runner: one case for each behaviour, run in each engine at each of
// its sizes, each in a tab of its own. It types and pastes recorded
// sessions at the terminal, which must then show what a Unix terminal
// shows for the same keys, the page fitting its window all the while.
// Chromium also stands for a phone's touch screen and keyboard, runs
// axe-core on the page, opens the page made wrong in each way it can fail,
// and serves it. No page may show an error in its console, fail a request
// or ask for anything outside itself (WebKit's driver cannot watch that).
//   node web/browser_test.mjs PAGE.html ENGINE... [--screenshots DIR]
// ENGINE is chromium, firefox or webkit (web/engines.mjs). page_session.mjs
// holds what a case does with the page. The cases note as diagnostics the
// terminal's size and where its status and keys are at each size, the
// time from Enter on the last number of a 12x12 pass to the next prompt,
// and the time from Enter to the prompt of a new run: measures, not tests.
import assert from 'node:assert/strict';
import { mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { argv, exit } from 'node:process';
import { after, before, describe, test } from 'node:test';
import { pathToFileURL } from 'node:url';
import { ENGINES, launch } from './engines.mjs';
import {
  PASTE_KEYS,
  SOURCE,
  asShown,
  checkFits,
  control,
  focusTerminal,
  keepStatuses,
  layoutOf,
  pageClock,
  paste,
  ready,
  screen,
  session,
  showTools,
  statusOf,
  statusesSince,
  terminalFocused,
  typeLine,
  until,
  waitForScreen,
  waitForStatus,
  waitForUsable,
  waitForWait,
} from './page_session.mjs';

/* global axe -- axe-core's, in the page it is added to */

// The sizes the page is tested at: the smallest phone in use, a usual one
// upright and on its side, and a desktop. In Chromium a phone is one: a
// touch screen, with its pixels to the point; the other two engines are
// given only its viewport.
const SIZES = [
  { width: 320, height: 568, phone: true, deviceScaleFactor: 2 },
  { width: 390, height: 844, phone: true, deviceScaleFactor: 3 },
  { width: 844, height: 390, phone: true, deviceScaleFactor: 3 },
  { width: 1280, height: 800, phone: false },
];
const nameOf = (size) => `${size.width}x${size.height}`;
const [PHONE, TURNED, DESKTOP] = ['390x844', '844x390', '1280x800'].map((name) =>
  SIZES.find((size) => nameOf(size) === name),
);
// Whether the page is at a touch screen: Chromium's phones.
const touchAt = (engine, size) => engine === 'chromium' && size.phone;
function viewportOf(engine, size) {
  const { width, height } = size;
  return touchAt(engine, size)
    ? { width, height, deviceScaleFactor: size.deviceScaleFactor, isMobile: true, hasTouch: true }
    : { width, height };
}
// How long the held worker keeps each wait for a line from the page.
const HOLD_MS = 1500;

const args = argv.slice(2);
const screenshotsAt = args.indexOf('--screenshots');
const screenshotsIn = screenshotsAt >= 0 ? args[screenshotsAt + 1] : null;
const [pageFile, ...engines] = screenshotsAt >= 0 ? args.slice(0, screenshotsAt) : args;
if (!pageFile || engines.length === 0 || !engines.every((engine) => ENGINES.includes(engine))) {
  console.error(
    `usage: node web/browser_test.mjs PAGE.html ENGINE... [--screenshots DIR]; ENGINE: ${ENGINES.join(', ')}`,
  );
  exit(2);
}
const page = await readFile(pageFile, 'utf8');
const pageUrl = pathToFileURL(resolve(pageFile)).href;

// Watches a puppeteer page for what must not happen, into FAULTS: errors in
// its console or the page, failed requests, and requests for anything but
// the page, what it makes itself (blob:) and what it holds (data:).
function watch(tab, url, faults) {
  tab.page.on('console', (message) => {
    if (message.type() === 'error') faults.push(`console error: ${message.text()}`);
  });
  tab.page.on('pageerror', (error) => faults.push(`page error: ${error.message}`));
  tab.page.on('requestfailed', (request) => faults.push(`request failed: ${request.url()}`));
  const address = url.split('#')[0];
  tab.page.on('request', (request) => {
    const asked = request.url();
    if (asked.split('#')[0] !== address && !asked.startsWith('blob:') && !asked.startsWith('data:'))
      faults.push(`the page asked for ${asked}`);
  });
}

// Opens URL in a new tab of VIEWPORT's size for the case T, watched where
// the engine lets it be, with its statuses recorded, once the program runs;
// clicks the terminal, as a user would, which also focuses the frame the
// page is in where it is in one. Gives the tab and the page's texts
// (ready()). The tab is closed once the case ends, however it ends; the
// case fails if the page did what it must not.
async function openPage(t, browser, url, viewport) {
  const faults = [];
  const tab = await browser.open(
    url,
    viewport,
    (opened) => opened.page && watch(opened, url, faults),
  );
  t.after(async () => {
    await tab.close();
    assert.deepEqual(faults, [], 'the page did what it must not');
  });
  const texts = await ready(tab);
  await waitForStatus(tab, texts.running);
  await tab.evaluate(keepStatuses);
  await tab.click('#terminal');
  return { tab, texts };
}

// Opens, for the case T, a copy of the page that is not the page itself,
// with its statuses kept from before it loads, and closes it once the
// case ends.
async function openOther(t, browser, url, viewport) {
  const tab = await browser.open(url, viewport, (opened) =>
    opened.page.evaluateOnNewDocument(keepStatuses),
  );
  t.after(() => tab.close());
  return tab;
}

// The page with a worker held still, as on a slow phone: each time the
// program waits for a line after the first, the page hears of it HOLD_MS
// later. The hook comes after the worker's script, and stands in for the
// postMessage that the script's functions call.
function heldPage() {
  const worker = page.match(/<script id="worker"[^>]*>([^]*?)<\/script>/)[1];
  const hold = `self.postMessage = ((post) => (message) => {
  if (message.waiting > 0) for (const until = performance.now() + ${HOLD_MS}; performance.now() < until;);
  post(message);
})(self.postMessage.bind(self));`;
  return replaced(page, 'worker', `${worker}\n${hold}`);
}

// The page with the script element ID holding TEXT in place of its own.
function replaced(original, id, text) {
  const element = new RegExp(`(<script id="${id}"[^>]*>)[^]*?(</script>)`);
  if (!element.test(original)) throw new Error(`the page has no script element ${id}`);
  return original.replace(element, (_, start, end) => `${start}\n${text}\n${end}`);
}

// The status, once the program ended with STATUS since START (on the page's
// clock): said once, in the page's live region for its status, as screen
// readers hear it, with the button that starts the program again, in view
// with the rest. The examples can no longer be used.
async function checkEnded(tab, what, status, start) {
  await waitForStatus(tab, status);
  await checkFits(tab, what, { restart: true });
  const { said, regions, examples } = await tab.evaluate(
    (from) => ({
      said: window.statuses.filter((entry) => entry.at >= from).map((entry) => entry.text),
      // The terminal's own, which reads out what the program writes, apart:
      // the panel's words for a term, the status's and the result's.
      regions: [
        ...document.querySelectorAll('[aria-live], [role=status], [role=alert], [role=log]'),
      ]
        .filter((region) => !document.getElementById('terminal').contains(region))
        .map((region) => region.id)
        .join(', '),
      examples: [...document.querySelectorAll('#examples a, #practice-type')].filter(
        (button) => button.getAttribute('aria-disabled') !== 'true',
      ).length,
    }),
    start,
  );
  // Said once, and last: what came before it (from a START that is not just
  // before the end) is the run's.
  assert.ok(
    said.filter((text) => text.startsWith(status)).length === 1 && said.at(-1)?.startsWith(status),
    `${what}: after the end the status said "${said.join('", then "')}"`,
  );
  assert.equal(regions, 'terms-words, result, status', `${what}: the live regions`);
  assert.equal(examples, 0, `${what}: examples that can be used after the end`);
}

// The screen must show EXPECTED now, as asShown() gives it.
async function checkScreen(tab, expected, what) {
  assert.equal(await screen(tab), asShown(expected), `${what}: the screen`);
}

// Lines of the 2x2 pass typed with a slip, and the keys that mend it: text
// typed, a key pressed, or Ctrl and a letter. Each leaves on the screen what
// an editor that redrew the line wrongly would not.
const SLIPS = [
  // Ctrl-U takes the line back; Home then types before what is left
  { line: '1 2', keys: ['9 9', 'Ctrl+U', '2', 'Home', '1 '] },
  // Up brings back "1 2", edited at both ends with Delete and Backspace
  { line: '3 4', keys: ['ArrowUp', 'Home', 'Delete', '3', 'End', 'Backspace', '4'] },
  // Left, then typing in the middle of the line
  { line: '5 6', keys: ['56', 'ArrowLeft', ' '] },
  // Ctrl-W stops at the minus sign, as Linux's terminal does
  { line: '7 8', keys: ['7 -8', 'Ctrl+W', 'Backspace', '8'] },
];
const KEY_NAMES = [
  'ArrowLeft',
  'ArrowRight',
  'ArrowUp',
  'ArrowDown',
  'Home',
  'End',
  'Delete',
  'Backspace',
];

// Types KEYS, as in SLIPS, then Enter.
async function typeKeys(tab, keys) {
  for (const key of keys) {
    if (key.startsWith('Ctrl+')) await control(tab, key.slice('Ctrl+'.length));
    else if (KEY_NAMES.includes(key)) await tab.press(key);
    else await tab.type(key);
  }
  await tab.press('Enter');
}

// Fails unless every example's link and the practice button are greyed,
// and pressing each, with
// PRESS, changes nothing on the screen and leaves the focus in the
// terminal, where the next keys go.
async function checkNoExample(tab, what, press) {
  await showTools(tab, press);
  const before = await screen(tab);
  const ids = await tab.evaluate(() =>
    [...document.querySelectorAll('#examples a, #practice-type')].map((button) => button.id),
  );
  assert.equal(ids.length, 5, `${what}: the examples and the practice button`);
  for (const id of ids) {
    assert.ok(
      await tab.evaluate(
        (button) => document.getElementById(button).getAttribute('aria-disabled') === 'true',
        id,
      ),
      `${what}: example ${id} is not greyed`,
    );
    await press(tab, `#${id}`);
    assert.ok(
      await terminalFocused(tab),
      `${what}: pressing example ${id} took the focus from the terminal`,
    );
  }
  assert.equal(await screen(tab), before, `${what}: an example typed something`);
}

// A 12x12 pass of numbers up to ten digits, from a simple generator, whose
// product's numbers wrap around to ten digits too: its lines are 144
// characters wide.
const LARGE_PASS = (() => {
  const lines = ['12x12'];
  let x = 7;
  for (let row = 0; row < 24; row++) {
    const numbers = [];
    for (let column = 0; column < 12; column++) {
      x = (x * 48271) % 2147483647;
      numbers.push(x - 1073741824);
    }
    lines.push(numbers.join(' '));
  }
  return lines;
})();

// What the page's result line must say of the last pass on the screen
// SHOWN: its determinants, and their product, in words a screen reader
// reads, minus signs as minus signs.
function resultOf(shown) {
  const numbers = (pattern) =>
    [...shown.matchAll(pattern)].map((found) => found[1].replace('-', '\u2212'));
  const [a, b] = numbers(/^Determinant value = (-?\d+)$/gm).slice(-2);
  const product = numbers(/^Determinant value of product matrix = (-?\d+)$/gm).at(-1);
  return `det(A) = ${a}, det(B) = ${b}, det(AB) = ${product} = ${a} \u00d7 ${b}`;
}

// Waits until the terminal shows its cursor, or hides it, as SHOWN says:
// xterm.js draws it as a cell of the class xterm-cursor, and draws none
// while it is hidden.
function waitForCursor(tab, shown, what) {
  return until(
    tab,
    `${what}: the cursor`,
    (wanted) => {
      const drawn =
        window.detcheckPage.terminal.element.querySelector('.xterm-rows .xterm-cursor') !== null;
      return { done: drawn === wanted, shown: drawn ? 'it is shown' : 'it is hidden' };
    },
    shown,
  );
}

// The last line of a pass, "a x b = c", from the screen, as numbers.
function productLine(shown) {
  const found = [...shown.matchAll(/^(-?\d+) x (-?\d+) = (-?\d+)$/gm)].at(-1);
  assert.ok(found, `no product of determinants on the screen:\n${shown}`);
  return found.slice(1).map(BigInt);
}

// Starts a new run of the program, by Ctrl-C and Enter, and waits for its
// first prompt.
async function newRun(tab, texts, what) {
  if ((await statusOf(tab)).startsWith(texts.running)) {
    await focusTerminal(tab);
    const stopped = await pageClock(tab);
    await control(tab, 'C');
    await checkEnded(tab, `${what}: Ctrl-C`, texts.interrupted, stopped);
  }
  await focusTerminal(tab);
  await tab.press('Enter');
  await waitForStatus(tab, texts.running);
  await waitForWait(tab, 1, what);
  await waitForScreen(tab, texts.sizePrompt, what);
}

// Waits until the pass that began at this run's wait FROM has ended at the
// size prompt, and gives the screen.
async function passDone(tab, texts, from, what) {
  await waitForWait(tab, from + 1, what);
  const shown = await screen(tab);
  assert.ok(
    shown.endsWith(asShown(texts.sizePrompt)),
    `${what}: the pass does not end at the size prompt:\n${shown}`,
  );
  return shown;
}

// The recorded 2x2 pass typed key by key, each line once the program waits
// for it, each with a slip mended by the editing keys; then the end of the
// input by END, at the start of a line, where the program ends with status
// 0. A Unix terminal shows the output with each line as typed after the
// prompt it answers. The page must fit its window at each prompt. No line
// takes long enough for the sign that the program computes.
async function typedPass(tab, texts, what, end) {
  const { lines, output } = await session('full_pass');
  const since = await pageClock(tab);
  let expected = '';
  let written = 0;
  for (const [index, line] of lines.slice(0, -1).entries()) {
    const now = await waitForWait(tab, index + 1, `${what}: before "${line}"`);
    expected += output.slice(written, now);
    written = now;
    await checkScreen(tab, expected, `${what}: before "${line}"`);
    await checkFits(tab, `${what}: before "${line}"`);
    const slip = SLIPS.find((entry) => entry.line === line);
    await typeKeys(tab, slip ? slip.keys : [line]);
    expected += `${line}\n`;
  }
  expected += output.slice(written, await waitForWait(tab, lines.length, `${what}: at its end`));
  await checkScreen(tab, expected, `${what}: at its end`);
  const ended = await pageClock(tab);
  await end();
  await checkEnded(tab, `${what}: after the end of input`, texts.ended, ended);
  await checkScreen(tab, expected, `${what}: after the end of input`);
  const computing = (await statusesSince(tab, since)).filter(
    (entry) => entry.text === texts.computing,
  );
  assert.equal(computing.length, 0, `${what}: the status said "${texts.computing}"`);
}

// The cases at SIZE in ENGINE, each in a tab of its own from URL, and the
// held page's from HELD_URL, with BROWSER() the engine's browser.
function casesAtSize(engine, size, browser, heldUrl) {
  const what = `${engine}, ${nameOf(size)}`;
  const touch = touchAt(engine, size);
  const viewport = viewportOf(engine, size);
  const open = (t, url = pageUrl) => openPage(t, browser(), url, viewport);
  const press = (tab, selector) => (touch ? tab.page.tap(selector) : tab.click(selector));

  describe(nameOf(size), () => {
    test('fits its window as it opens', async (t) => {
      const { tab } = await open(t);
      await checkFits(tab, `${what}: opened`);
      t.diagnostic(`measure: ${what}: ${await layoutOf(tab)}`);
    });

    test('a 2x2 pass typed and edited, then the end of input: the screen a Unix terminal shows, status 0', async (t) => {
      const { tab, texts } = await open(t);
      // On a touch screen, the key under the terminal ends the input.
      await typedPass(tab, texts, what, () =>
        touch ? press(tab, '#end-input') : control(tab, 'D'),
      );
    });

    test('once the program has ended, the button starts it again', async (t) => {
      const { tab, texts } = await open(t);
      await waitForWait(tab, 1, `${what}: before 0x0`);
      await typeLine(tab, '0x0');
      await waitForStatus(tab, texts.ended);
      // The greyed keys and examples pressed first: the focus stays in the
      // terminal, from which Tab reaches the button.
      await checkNoExample(tab, `${what}: ended`, press);
      await press(tab, '#end-input');
      assert.ok(
        await terminalFocused(tab),
        `${what}: pressing the greyed Ctrl-D key took the focus from the terminal`,
      );
      await waitForCursor(tab, false, `${what}: ended`);
      // Tapped, or reached with Tab from the terminal and pressed with Enter.
      if (touch) {
        await press(tab, '#restart');
      } else {
        await tab.press('Tab');
        assert.equal(
          await tab.evaluate(() => document.activeElement.id),
          'restart',
          'Tab from the terminal reaches',
        );
        await tab.press('Enter');
      }
      await waitForStatus(tab, texts.running);
      await waitForCursor(tab, true, `${what}: started again`);
      await waitForWait(tab, 1, `${what}: after the button`);
      await waitForScreen(tab, texts.sizePrompt, `${what}: after the button`);
    });

    test('a 12x12 pass pasted with Ctrl+V but its last row typed: the screen a Unix terminal shows', async (t) => {
      const { tab, texts } = await open(t);
      const { lines, output } = await session('order_twelve');
      const last = lines.length - 2; // the last number row; 0x0 follows it
      const pasted = lines.slice(0, last).join('\n') + '\n';
      const first = await waitForWait(tab, 1, `${what}: before the paste`);
      await paste(tab, pasted);
      // A paste is echoed at once, before the program reads it.
      const second = await waitForWait(tab, 2, `${what}: pasted`);
      let expected = output.slice(0, first) + pasted + output.slice(first, second);
      await checkScreen(tab, expected, `${what}: pasted`);
      await tab.type(lines[last]);
      const before = performance.now();
      await tab.press('Enter');
      const third = await waitForWait(tab, 3, `${what}: after its last number`);
      const elapsed = performance.now() - before;
      expected += `${lines[last]}\n` + output.slice(second, third);
      await checkScreen(tab, expected, `${what}: after its last number`);
      const ended = await pageClock(tab);
      await typeLine(tab, '0x0');
      await checkEnded(tab, `${what}: after 0x0`, texts.ended, ended);
      await checkScreen(tab, expected + '0x0', `${what}: after 0x0`);
      t.diagnostic(
        `measure: ${what}: 12x12 pass, Enter on the last number to the next prompt: ${elapsed.toFixed(0)} ms`,
      );
    });

    // Tapped on a touch screen; elsewhere the first reached with Tab (past
    // the keys, and the button that shows the examples where they fold)
    // and pressed with Enter, the others clicked.
    test('each example, pressed, types what its lines pasted type, and the pass it claims', async (t) => {
      const { tab, texts } = await open(t);
      const shown = [];
      const heard = [];
      for (const [index, [id, lines]] of texts.examples.entries()) {
        await newRun(tab, texts, `${what}: before example ${id}`);
        // A pass typed from them folds them again.
        const tabs = (await showTools(tab, press)) ? 4 : 3;
        await waitForUsable(tab, id);
        if (touch) {
          await tab.page.tap(`#${id}`);
        } else if (index === 0) {
          await focusTerminal(tab);
          for (let pressed = 0; pressed < tabs; pressed++) await tab.press('Tab');
          assert.equal(
            await tab.evaluate(() => document.activeElement.id),
            id,
            `${tabs} Tabs from the terminal reach`,
          );
          await tab.press('Enter');
        } else {
          await tab.click(`#${id}`);
        }
        const typed = await passDone(tab, texts, 1, `${what}: example ${id}`);
        await checkFits(tab, `${what}: example ${id}`);
        const said = await tab.evaluate(() => document.getElementById('result').textContent);
        assert.equal(
          said,
          resultOf(typed),
          `${what}: example ${id}: the result a screen reader hears`,
        );
        heard.push(`${id}: "${said}"`);
        await newRun(tab, texts, `${what}: before pasting example ${id}`);
        await paste(tab, lines.join('\n') + '\n');
        assert.equal(
          typed,
          await passDone(tab, texts, 1, `${what}: example ${id} pasted`),
          `example ${id}, as pasted`,
        );
        const [a, b, product] = productLine(typed);
        assert.equal(BigInt.asIntN(32, a * b), product, `example ${id}: ${a} x ${b} = ${product}`);
        // The one to follow by hand must not wrap, and the one that wraps must.
        const wraps = a * b !== product;
        if (id !== 'example-twelve')
          assert.equal(wraps, id === 'example-wrapping', `example ${id} wraps`);
        shown.push(`${id}: ${a} x ${b} = ${product}${wraps ? ` (${a * b} wrapped)` : ''}`);
      }
      t.diagnostic(shown.join('; '));
      t.diagnostic(`the live region says ${heard.join('; ')}`);
    });

    // The switch turned on once a line has been typed waits for the next
    // start; then the terminal shows what detcheck --terms writes, and the
    // panel the last matrix listed, stepped through by its buttons and, with
    // a keyboard, by the arrow keys, Home and End. At a phone's size and the
    // desktop's, the panel is pictured, where pictures are asked for.
    test('with the terms shown: the screen detcheck --terms gives, and a panel that steps through them', async (t) => {
      const { tab, texts } = await open(t);
      const { lines, output } = await session('terms_order_three');
      await waitForWait(tab, 1, `${what}: before the size`);
      assert.equal(
        await tab.evaluate(() => document.getElementById('terms').hidden),
        true,
        `${what}: the panel at first`,
      );
      await typeLine(tab, lines[0]);
      await waitForWait(tab, 2, `${what}: after the size`);
      await press(tab, '#show-terms');
      await until(
        tab,
        `${what}: switched on mid-run`,
        (words) => {
          const said = document.getElementById('terms-words').textContent;
          return {
            done: !document.getElementById('terms').hidden && said === words,
            shown: `the panel says "${said}"`,
          };
        },
        texts.terms.nextStart,
      );
      await newRun(tab, texts, `${what}: with the terms`);
      const first = await waitForWait(tab, 1, `${what}: with the terms`);
      const pasted = lines.slice(0, -1).join('\n') + '\n';
      await paste(tab, pasted);
      const second = await waitForWait(tab, 2, `${what}: the 3x3 pass with its terms`);
      await checkScreen(
        tab,
        output.slice(0, first) + pasted + output.slice(first, second),
        `${what}: with the terms`,
      );
      await checkFits(tab, `${what}: with the terms`);

      // The product's terms, as recorded, and its rows just before them.
      const shownLines = output.slice(0, second).split('\n');
      const heading = shownLines.lastIndexOf(texts.termsHeading);
      const rows = shownLines.slice(heading - 3, heading).map((line) => line.trim().split(/ +/));
      const terms = shownLines.slice(heading + 1, heading + 7).map((line) => {
        const [, number, sign, columns, factors, product, sum] = line.match(
          /^(\d+) ([+-]) columns ([\d ]+): (.*) = +(-?\d+), sum +(-?\d+)$/,
        );
        return {
          number: Number(number),
          sign,
          columns: columns.split(' ').map(Number),
          factors: factors.split(' x ').map((f) => f.trim()),
          product,
          wrapped: false,
          sum,
        };
      });
      const checkTerm = async (index, how) => {
        const expected = {
          words: await tab.evaluate(
            (term) => window.detcheckPage.texts.terms.term(term, 6),
            terms[index],
          ),
          title: 'Terms of det(AB)',
          rows,
          chosen: terms[index].columns.map((column, row) => `${row + 1},${column}`),
        };
        const shownPanel = await until(
          tab,
          `${what}: ${how}`,
          (wanted) => {
            const grid = document.getElementById('terms-grid');
            const cells = [...grid.querySelectorAll('tr')].map((row) => [...row.cells]);
            const panel = {
              words: document.getElementById('terms-words').textContent,
              title: document.getElementById('terms-title').textContent,
              rows: cells.map((row) => row.map((cell) => cell.textContent)),
              chosen: cells.flatMap((row, r) =>
                row.flatMap((cell, c) =>
                  cell.getAttribute('aria-selected') === 'true' ? [`${r + 1},${c + 1}`] : [],
                ),
              ),
            };
            return {
              done: !grid.hidden && JSON.stringify(panel) === JSON.stringify(wanted),
              panel,
              shown: JSON.stringify(panel),
            };
          },
          expected,
        );
        assert.deepEqual(shownPanel.panel, expected, `${what}: ${how}`);
      };
      await checkTerm(0, 'the first term, as the block arrives');
      // The chosen cells stand out by more than colour: bold, and boxed.
      const marks = await tab.evaluate(() =>
        [...document.querySelectorAll('#terms-grid td')].map((cell) => {
          const style = getComputedStyle(cell);
          return `${cell.getAttribute('aria-selected')}: ${Number(style.fontWeight) >= 600 ? 'bold' : 'normal'}, ${style.outlineStyle}`;
        }),
      );
      assert.deepEqual(
        [...new Set(marks)].sort(),
        ['false: normal, none', 'true: bold, solid'],
        `${what}: the marks`,
      );
      await checkFits(tab, `${what}: the panel shown`);
      if (screenshotsIn && (size === PHONE || size === DESKTOP)) {
        const file = join(screenshotsIn, `page-terms-${engine}-${nameOf(size)}.png`);
        await tab.screenshot(file);
        t.diagnostic(`in ${file}`);
      }
      for (let index = 1; index < 6; index++) {
        await press(tab, '#terms-next');
        await checkTerm(index, `Next to term ${index + 1}`);
      }
      // At the last term Next is greyed, and does nothing.
      assert.equal(
        await tab.evaluate(() =>
          document.getElementById('terms-next').getAttribute('aria-disabled'),
        ),
        'true',
      );
      await press(tab, '#terms-next');
      await checkTerm(5, 'Next at the last term');
      await press(tab, '#terms-previous');
      await checkTerm(4, 'Previous');
      if (!touch) {
        await tab.evaluate(() => document.getElementById('terms-grid').focus());
        for (const [key, index] of [
          ['Home', 0],
          ['ArrowRight', 1],
          ['ArrowDown', 2],
          ['ArrowUp', 1],
          ['End', 5],
          ['ArrowLeft', 4],
        ]) {
          await tab.press(key);
          await checkTerm(index, `${key} in the grid`);
        }
      }

      // A 6x6 pass: too many terms to list, which the panel says.
      const six = await session('terms_order_six');
      await focusTerminal(tab);
      await paste(tab, six.lines.slice(0, -1).join('\n') + '\n');
      await waitForWait(tab, 3, `${what}: the 6x6 pass`);
      await until(
        tab,
        `${what}: the 6x6 pass`,
        (words) => {
          const said = document.getElementById('terms-words').textContent;
          return {
            done: document.getElementById('terms-grid').hidden && said === words,
            shown: `the panel says "${said}"`,
          };
        },
        await tab.evaluate(() => window.detcheckPage.texts.terms.counted('AB', '720')),
      );
    });

    // Each row of each matrix on a row of the terminal, however wide: the
    // terminal as wide as the widest, its box scrolling sideways where the
    // screen is narrower, the page never (checkFits).
    test('a 12x12 pass of ten-digit numbers: each matrix a grid, no number split between rows', async (t) => {
      const { tab, texts } = await open(t);
      await waitForWait(tab, 1, `${what}: before the paste`);
      await paste(tab, LARGE_PASS.join('\n') + '\n');
      const shown = await passDone(tab, texts, 1, `${what}: the large pass`);
      const widest = Math.max(...shown.split('\n').map((line) => line.length));
      assert.ok(widest > 140, `${what}: the widest line is only ${widest} characters`);
      await checkFits(tab, `${what}: the large pass`);
      const columns = await tab.evaluate(() => window.detcheckPage.terminal.cols);
      assert.ok(columns > widest, `${what}: ${columns} columns for a line of ${widest}`);
      const [a, b, product] = productLine(shown);
      assert.equal(BigInt.asIntN(32, a * b), product, `${what}: ${a} x ${b} = ${product}`);
      t.diagnostic(
        `measure: ${what}: the large pass, widest line ${widest}: ${await layoutOf(tab)}`,
      );
    });

    test('no example is typed in the middle of a pass', async (t) => {
      const { tab } = await open(t);
      await waitForWait(tab, 1, `${what}: before a size`);
      await typeLine(tab, '2x2');
      await waitForWait(tab, 2, `${what}: after a size`);
      await checkNoExample(tab, `${what}: in the middle of a pass`, press);
    });

    // At the size prompt of the held page, a size typed: the status says
    // that the program computes, from BUSY_AFTER_MS after Enter, in view with
    // the rest; the examples do nothing meanwhile; the status says that it
    // runs once it waits for the next line. The terminal shows nothing of it.
    test(`with its worker held ${HOLD_MS} ms, the status says that it computes, in view`, async (t) => {
      const { tab, texts } = await open(t, heldUrl);
      const { lines, output } = await session('full_pass');
      const first = await waitForWait(tab, 1, `${what}: before the size`);
      await tab.type(lines[0]);
      const entered = await pageClock(tab);
      await tab.press('Enter');
      await waitForStatus(tab, texts.computing);
      await checkFits(tab, `${what}: computing`);
      await checkNoExample(tab, `${what}: while computing`, press);
      await waitForStatus(tab, texts.running);
      const second = await waitForWait(tab, 2, `${what}: after the size`);
      await checkScreen(
        tab,
        output.slice(0, first) + `${lines[0]}\n` + output.slice(first, second),
        `${what}: after the size`,
      );
      const statuses = await statusesSince(tab, entered);
      assert.deepEqual(
        statuses.map((entry) => entry.text),
        [texts.computing, texts.running],
        'what the status said',
      );
      const [from, to] = statuses.map((entry) => entry.at - entered);
      assert.ok(
        from >= texts.busyAfterMs,
        `"${texts.computing}" after ${from.toFixed(0)} ms, before ${texts.busyAfterMs} ms`,
      );
      t.diagnostic(
        `"${texts.computing}" from ${from.toFixed(0)} to ${to.toFixed(0)} ms after Enter`,
      );
    });

    notebookCases(engine, size, open, press);
    if (size === DESKTOP) desktopCases(engine, what, open);
    if (touch && size === PHONE) phoneCases(what, open, press);
    if (screenshotsIn && engine === 'chromium') screenshotCases(size, open, press);
  });
}

// The example to follow by hand, as its link and the copies give it.
const BY_HAND = {
  id: 'example-by-hand',
  fragment: '#2x2:3,1;2,4:1,2;3,-1',
  text: `Input first matrix
  3  1
  2  4
Determinant value = 10

Input second matrix
  1  2
  3 -1
Determinant value = -7

Create product of matrices
   6   5
  14   0
Determinant value of product matrix = -70

Product of determinant values of first two matrices:
10 x -7 = -70
`,
  latex: String.raw`% detcheck: a pass; needs \usepackage{amsmath}
\[
A = \begin{pmatrix}
3 & 1 \\
2 & 4
\end{pmatrix},
\qquad \det(A) = 10
\]
\[
B = \begin{pmatrix}
1 & 2 \\
3 & -1
\end{pmatrix},
\qquad \det(B) = -7
\]
\[
AB = \begin{pmatrix}
6 & 5 \\
14 & 0
\end{pmatrix},
\qquad \det(AB) = -70
\]
\[
\det(AB) = \det(A)\det(B): \quad -70 = 10 \cdot (-7)
\]
`,
};
// The copies, by the id of the button that makes each.
const COPY_BUTTONS = ['copy', 'copy-latex', 'copy-link'];

// The determinants of the last pass on the screen SHOWN, as BigInts:
// det(A), det(B) and det(AB).
function determinantsOf(shown) {
  const numbers = (pattern) => [...shown.matchAll(pattern)].map((found) => BigInt(found[1]));
  return [
    ...numbers(/^Determinant value = (-?\d+)$/gm).slice(-2),
    numbers(/^Determinant value of product matrix = (-?\d+)$/gm).at(-1),
  ];
}
const lastPassOf = (tab) => tab.evaluate(() => window.detcheckPage.lastPass());
const fragmentOf = (pass) =>
  `#${pass.order}x${pass.order}:${[pass.a, pass.b].map((rows) => rows.map((row) => row.join(',')).join(';')).join(':')}`;

// Puts in the page a clipboard that keeps what is written to it in
// window.copied, or, where REFUSES, refuses it, as a browser may.
function stubClipboard(tab, refuses) {
  return tab.evaluate((refused) => {
    window.copied = [];
    const writeText = (text) => {
      if (refused)
        return Promise.reject(new DOMException('Write permission denied.', 'NotAllowedError'));
      window.copied.push(text);
      return Promise.resolve();
    };
    Object.defineProperty(navigator, 'clipboard', { configurable: true, value: { writeText } });
  }, refuses);
}

// The cases of the page as a notebook at SIZE in ENGINE: the link that is
// the pass, the copies and practice at a desktop's size and a phone's; the
// lines kept between visits at a desktop's; and at each phone's size, the
// page's texts in full and fit for the device.
function notebookCases(engine, size, open, press) {
  const what = `${engine}, ${nameOf(size)}`;
  const touch = touchAt(engine, size);
  if (size === DESKTOP || size === PHONE) {
    test('a pass done is in the address, which opened in a fresh tab types it again, from the disk and served', async (t) => {
      const { tab, texts } = await open(t);
      await showTools(tab, press);
      await waitForUsable(tab, BY_HAND.id);
      await press(tab, `#${BY_HAND.id}`);
      const shown = await passDone(tab, texts, 1, `${what}: the example`);
      const said = await tab.evaluate(() => document.getElementById('result').textContent);
      assert.equal(
        await tab.evaluate(() => window.location.hash),
        BY_HAND.fragment,
        `${what}: the address`,
      );
      for (const url of [pageUrl, servedUrl]) {
        const { tab: other } = await open(t, `${url}${BY_HAND.fragment}`);
        assert.equal(
          await passDone(other, texts, 1, `${what}: the link, from ${url}`),
          shown,
          `${what}: the link, from ${url}`,
        );
        assert.equal(
          await other.evaluate(() => document.getElementById('result').textContent),
          said,
          `${what}: the result, from ${url}`,
        );
      }
    });

    // Then a link opened once the program has ended starts it again.
    test('a link that holds no pass types nothing, and the status says why; a pass put in the address is typed', async (t) => {
      const { tab, texts } = await open(t, `${pageUrl}#2x2:1,2;3,4:1,2;3`);
      const refused = await tab.evaluate(() =>
        window.detcheckPage.texts.notices.linkRefused(
          'row 2 of the second matrix has 1 number, not 2',
        ),
      );
      await waitForStatus(tab, `${texts.running} ${refused}`);
      await waitForWait(tab, 1, `${what}: refused`);
      await checkScreen(tab, texts.sizePrompt, `${what}: refused`);
      await checkFits(tab, `${what}: refused`);
      // As the address bar would change it.
      await tab.evaluate((fragment) => (window.location.hash = fragment), BY_HAND.fragment);
      const shown = await passDone(tab, texts, 1, `${what}: the address changed`);
      assert.deepEqual(productLine(shown), [10n, -7n, -70n], `${what}: the address changed`);
      assert.equal(await statusOf(tab), texts.running, `${what}: the status once a line is sent`);
      await press(tab, '#end-input');
      await waitForStatus(tab, texts.ended);
      await tab.evaluate(() => (window.location.hash = '1x1:6:7'));
      await waitForStatus(tab, texts.running);
      assert.deepEqual(
        productLine(await passDone(tab, texts, 1, `${what}: a link after the end`)),
        [0n, 0n, 0n],
        `${what}: a link after the end`,
      );
    });

    test('Copy and Copy as LaTeX give the pass, Copy link its address; a copy refused is shown selected', async (t) => {
      const { tab, texts } = await open(t);
      const greyed = () =>
        tab.evaluate(
          (ids) => ids.map((id) => document.getElementById(id).getAttribute('aria-disabled')),
          COPY_BUTTONS,
        );
      assert.deepEqual(
        await greyed(),
        ['true', 'true', 'true'],
        `${what}: the copies before a pass`,
      );
      await stubClipboard(tab, false);
      await showTools(tab, press);
      await waitForUsable(tab, BY_HAND.id);
      await press(tab, `#${BY_HAND.id}`);
      await passDone(tab, texts, 1, `${what}: the example`);
      await showTools(tab, press);
      assert.deepEqual(
        await greyed(),
        ['false', 'false', 'false'],
        `${what}: the copies after a pass`,
      );
      for (const id of COPY_BUTTONS) await press(tab, `#${id}`);
      const { copied, address } = await until(tab, `${what}: the copies`, () => ({
        done: window.copied.length === 3,
        copied: window.copied,
        address: window.location.href,
        shown: `${window.copied.length} copies`,
      }));
      assert.equal(copied[0], BY_HAND.text, `${what}: the copy as text`);
      assert.equal(copied[1], BY_HAND.latex, `${what}: the copy as LaTeX`);
      assert.ok(
        copied[2] === address && address.endsWith(BY_HAND.fragment),
        `${what}: the link copied, ${copied[2]}`,
      );
      const notice = await tab.evaluate(() => window.detcheckPage.texts.notices.copied.link);
      await waitForStatus(tab, `${texts.running} ${notice}`);
      assert.ok(await terminalFocused(tab), `${what}: the focus after a copy`);
      await stubClipboard(tab, true);
      await press(tab, '#copy-latex');
      await until(
        tab,
        `${what}: the copy refused`,
        (latex) => {
          const [box, text] = ['copy-by-hand', 'copy-text'].map((id) =>
            document.getElementById(id),
          );
          const selected =
            document.activeElement === text &&
            text.selectionStart === 0 &&
            text.selectionEnd === text.value.length;
          return {
            done: !box.hidden && text.value === latex && selected,
            shown: `shown ${!box.hidden}, selected ${selected}:\n${text.value}`,
          };
        },
        BY_HAND.latex,
      );
      await press(tab, '#copy-done');
      assert.ok(
        await tab.evaluate(() => document.getElementById('copy-by-hand').hidden),
        `${what}: the copy closed`,
      );
      assert.ok(await terminalFocused(tab), `${what}: the focus once the copy is closed`);
    });

    // Both matrices of the kind, of the size chosen; the rows swapped from
    // the pass before, whose determinants change sign.
    test('each kind of practice pass keeps its promise, as the program prints it, and its link is its own', async (t) => {
      const { tab, texts } = await open(t);
      const swappedOff = () =>
        tab.evaluate(() => document.querySelector('#practice-kind [value=swapped]').disabled);
      assert.ok(await swappedOff(), `${what}: rows swapped before a pass`);
      const diagonal = (rows) =>
        BigInt.asIntN(
          32,
          rows.reduce((product, row, i) => product * BigInt(row[i]), 1n),
        );
      const PRACTICE = [
        { kind: 'any', order: 2, holds: () => true },
        {
          kind: 'singular',
          order: 5,
          holds: (pass, [a, b, ab]) => a === 0n && b === 0n && ab === 0n,
        },
        {
          kind: 'unimodular',
          order: 12,
          holds: (pass, dets) => dets.slice(0, 2).every((det) => det === 1n || det === -1n),
        },
        {
          kind: 'triangular',
          order: 12,
          holds: (pass, [a, b]) => a === diagonal(pass.a) && b === diagonal(pass.b),
        },
        {
          kind: 'swapped',
          order: 12,
          holds: (pass, [a, , ab], before) =>
            a === BigInt.asIntN(32, -before.dets[0]) &&
            ab === BigInt.asIntN(32, -before.dets[2]) &&
            JSON.stringify(pass.b) === JSON.stringify(before.pass.b) &&
            pass.a.filter((row, i) => JSON.stringify(row) !== JSON.stringify(before.pass.a[i]))
              .length <= 2 &&
            JSON.stringify([...pass.a].sort()) === JSON.stringify([...before.pass.a].sort()),
        },
      ];
      let before = null;
      for (const [index, row] of PRACTICE.entries()) {
        // The swap from the triangular pass: of size 12, whatever is chosen.
        await showTools(tab, press);
        await tab.evaluate(
          (kind, order) => {
            document.getElementById('practice-kind').value = kind;
            document.getElementById('practice-size').value = String(order);
          },
          row.kind,
          row.kind === 'swapped' ? 3 : row.order,
        );
        await waitForUsable(tab, 'practice-type');
        await press(tab, '#practice-type');
        const dets = determinantsOf(
          await passDone(tab, texts, index + 1, `${what}: practice ${row.kind}`),
        );
        const pass = await lastPassOf(tab);
        const where = `${what}: practice ${row.kind}: ${fragmentOf(pass)}, determinants ${dets.join(', ')}`;
        assert.equal(pass.order, row.order, where);
        assert.ok(
          [...pass.a, ...pass.b].flat().every((value) => Math.abs(value) <= 9),
          `${where}: numbers from -9 to 9`,
        );
        assert.ok(row.holds(pass, dets, before), where);
        assert.equal(
          await tab.evaluate(() => window.location.hash),
          fragmentOf(pass),
          `${where}: the address`,
        );
        assert.equal(await swappedOff(), false, `${where}: rows swapped`);
        before = { pass, dets };
      }
    });
  }

  if (size === DESKTOP) {
    test('the lines typed are kept for a later visit, the last 200, until forgotten', async (t) => {
      const KEY = 'detcheck typed lines';
      const { tab, texts } = await open(t);
      const storage = await tab.evaluate(() => {
        try {
          window.localStorage.setItem('detcheck probe', '1');
          window.localStorage.removeItem('detcheck probe');
          return 'kept';
        } catch (error) {
          return `refused (${error.name})`;
        }
      });
      t.diagnostic(`${what}: the browser's storage for the page opened from the disk: ${storage}`);
      await tab.evaluate(
        (key) =>
          window.localStorage.setItem(
            key,
            JSON.stringify(Array.from({ length: 250 }, (_, i) => `kept ${i}`)),
          ),
        KEY,
      );
      // Up, at a new visit's prompt, and what it brings back.
      const visit = async (recalled) => {
        const { tab: other } = await open(t);
        await waitForWait(other, 1, `${what}: a visit`);
        await other.press('ArrowUp');
        await waitForScreen(other, texts.sizePrompt + recalled, `${what}: Up at a visit`);
        return other;
      };
      const second = await visit('kept 249');
      await control(second, 'U');
      await typeLine(second, '1x1');
      const kept = await until(
        second,
        `${what}: the lines kept`,
        (key) => {
          const lines = JSON.parse(window.localStorage.getItem(key));
          return { done: lines.at(-1) === '1x1', lines, shown: JSON.stringify(lines.slice(-3)) };
        },
        KEY,
      );
      assert.equal(kept.lines.length, 200, `${what}: lines kept`);
      assert.equal(kept.lines[0], 'kept 51', `${what}: the first line kept`);
      const third = await visit('1x1');
      await control(third, 'U');
      await press(third, '#more summary');
      await press(third, '#forget');
      const forgotten = await third.evaluate(() => window.detcheckPage.texts.notices.forgotten);
      await waitForStatus(third, `${texts.running} ${forgotten}`);
      assert.equal(
        await third.evaluate((key) => window.localStorage.getItem(key), KEY),
        null,
        `${what}: storage once forgotten`,
      );
      await focusTerminal(third);
      await third.press('ArrowUp');
      await checkScreen(third, texts.sizePrompt, `${what}: Up once forgotten`);
      await visit('');
    });
  }

  if (size.phone) {
    // Each text of the page that is shown, outside the terminal: none runs
    // off the side, overflows its own box, or is cut off by a box around
    // it; the page scrolls to what is below the screen. So with "What is
    // this?" open, and with the examples, practice and copies shown and the
    // terms of the 3x3 example in their panel.
    test('no text is cut off, with "What is this?" open or the terms shown; the end of a run is said for the device', async (t) => {
      const { tab, texts } = await open(t);
      await press(tab, '#more summary');
      assert.deepEqual(await textsCut(tab), [], `${what}: texts cut off, "What is this?" open`);
      await press(tab, '#more summary');
      await checkFits(tab, `${what}: "What is this?" closed again`);
      await showTools(tab, press);
      await waitForUsable(tab, 'example-terms');
      await press(tab, '#example-terms');
      await passDone(tab, texts, 1, `${what}: the example with terms`);
      await until(tab, `${what}: the panel`, () => ({
        done: !document.getElementById('terms-grid').hidden,
        shown: document.getElementById('terms-words').textContent,
      }));
      await checkFits(tab, `${what}: the terms shown`);
      assert.deepEqual(await textsCut(tab), [], `${what}: texts cut off, the terms shown`);
      await press(tab, '#end-input');
      const ended = await tab.evaluate((onTouch) => {
        const { status } = window.detcheckPage.texts;
        return status.restart(status.exited(0), onTouch);
      }, touch);
      await waitForStatus(tab, ended);
      assert.ok(
        !ended.includes('exit status') && ended.includes(touch ? 'Tap Start again' : 'Enter'),
        `${what}: "${ended}"`,
      );
      assert.ok(
        !(await tab.evaluate(
          (text) => document.body.innerText.includes(text),
          texts.ended.replace('has ended', 'ended with'),
        )),
      );
    });
  }
}

// The texts of the page shown outside the terminal that are cut off: that
// run off the side, overflow their own box, or lie partly outside a box
// around them that clips what it holds.
function textsCut(tab) {
  return tab.evaluate(() => {
    const name = (element) =>
      `${element.tagName.toLowerCase()}${element.id ? `#${element.id}` : ''} "${element.textContent.trim().slice(0, 30)}"`;
    const found = [];
    const shown = [
      ...document.querySelectorAll('h1, h2, summary, p, label, button, a, select, textarea, td'),
    ].filter(
      (element) =>
        element.getClientRects().length > 0 && !element.closest('#terminal, .screen-reader-only'),
    );
    for (const element of shown) {
      const box = element.getBoundingClientRect();
      if (box.left < -0.5 || box.right > document.documentElement.clientWidth + 0.5)
        found.push(`${name(element)} runs off the side`);
      if (
        element.scrollWidth > element.clientWidth + 1 ||
        element.scrollHeight > element.clientHeight + 1
      ) {
        found.push(`${name(element)} overflows its box`);
      }
      for (
        let around = element.parentElement;
        around && around !== document.body;
        around = around.parentElement
      ) {
        const style = getComputedStyle(around);
        if (style.overflowX === 'visible' && style.overflowY === 'visible') continue;
        const outer = around.getBoundingClientRect();
        if (
          box.top < outer.top - 0.5 ||
          box.bottom > outer.bottom + 0.5 ||
          box.left < outer.left - 0.5 ||
          box.right > outer.right + 0.5
        ) {
          found.push(`${name(element)} is cut off by ${name(around)}`);
        }
      }
    }
    return found;
  });
}

// The cases at a desktop's size: the keys that paste, the other control
// keys, restarts, the help shown, and axe-core in Chromium.
function desktopCases(engine, what, open) {
  // Each key that pastes, at an empty line: what it pastes must show, and
  // never ^V. Ctrl+V and Ctrl+Shift+V must paste; whether Shift+Insert
  // does is the browser's, and is noted.
  test('the keys that paste paste, and never type ^V', async (t) => {
    const { tab, texts } = await open(t);
    await waitForWait(tab, 1, `${what}: before the paste keys`);
    const pasted = [];
    for (const keys of PASTE_KEYS) {
      await paste(tab, '12', keys);
      const shown = await screen(tab);
      await control(tab, 'U');
      await waitForScreen(tab, texts.sizePrompt, `${what}: ${keys.name}, then Ctrl-U`);
      assert.ok(
        [asShown(`${texts.sizePrompt}12`), asShown(texts.sizePrompt)].includes(shown),
        `${keys.name} shows\n${shown}`,
      );
      if (shown.endsWith('12')) pasted.push(keys.name);
      else assert.equal(keys.name, 'Shift+Insert', `${keys.name} pastes nothing`);
    }
    t.diagnostic(`the keys that paste: ${pasted.join(', ')}`);
  });

  // "0x", then "0" and Enter, make the line 0x0 that ends the program.
  test('Ctrl-D inside a line sends what it holds without a line end', async (t) => {
    const { tab, texts } = await open(t);
    await waitForWait(tab, 1, `${what}: before the line`);
    await tab.type('0x');
    await control(tab, 'D');
    await typeLine(tab, '0');
    await waitForStatus(tab, texts.ended);
    await waitForScreen(tab, `${texts.sizePrompt}0x0`, `${what}: Ctrl-D inside a line`);
  });

  test('Ctrl-C stops the program, and shows as ^C', async (t) => {
    const { tab, texts } = await open(t);
    await waitForWait(tab, 1, `${what}: before Ctrl-C`);
    await tab.type('2x');
    await control(tab, 'C');
    await waitForStatus(tab, texts.interrupted);
    await waitForScreen(tab, `${texts.sizePrompt}2x^C`, `${what}: Ctrl-C`);
  });

  // How a reader, with a screen reader or without, goes back over what
  // has scrolled off, as doc/web.md tells: a screen less a row at a time.
  test('Shift+Page Up and Shift+Page Down scroll back and forth through the terminal', async (t) => {
    const { tab, texts } = await open(t);
    await waitForWait(tab, 1, `${what}: before the paste`);
    await paste(tab, LARGE_PASS.join('\n') + '\n');
    await passDone(tab, texts, 1, `${what}: the large pass`);
    const scrolled = (back) =>
      until(
        tab,
        `${what}: scrolled back ${back} screens`,
        (screens) => {
          const { terminal } = window.detcheckPage;
          const { viewportY, baseY } = terminal.buffer.active;
          const wanted = baseY - screens * (terminal.rows - 1);
          return {
            done: viewportY === wanted,
            shown: `the top row shown is ${viewportY}, not ${wanted}`,
          };
        },
        back,
      );
    await scrolled(0);
    await tab.chord(['Shift'], 'PageUp');
    await scrolled(1);
    await tab.chord(['Shift'], 'PageUp');
    await scrolled(2);
    await tab.chord(['Shift'], 'PageDown');
    await tab.chord(['Shift'], 'PageDown');
    await scrolled(0);
  });

  // For the keyboard alone to reach the rest of the page.
  test('Tab leaves the terminal', async (t) => {
    const { tab } = await open(t);
    await focusTerminal(tab);
    await tab.press('Tab');
    assert.ok(
      !(await tab.evaluate(() =>
        document.getElementById('terminal').contains(document.activeElement),
      )),
      'Tab: the focus stays in the terminal',
    );
  });

  // The median time of nine restarts, from Enter after Ctrl-C to the first
  // prompt of the new run on the screen.
  test('Ctrl-C, then Enter, starts a new run each time', async (t) => {
    const { tab, texts } = await open(t);
    await waitForWait(tab, 1, `${what}: before the restarts`);
    const times = [];
    for (let run = 0; run < 9; run++) {
      await control(tab, 'C');
      await waitForStatus(tab, texts.interrupted);
      const before = performance.now();
      await tab.press('Enter');
      await waitForWait(tab, 1, `${what}: restarted`);
      await waitForScreen(tab, texts.sizePrompt, `${what}: restarted`);
      times.push(performance.now() - before);
    }
    times.sort((a, b) => a - b);
    t.diagnostic(
      `measure: ${what}: restart, Enter to the first prompt, median of 9: ${times[4].toFixed(0)} ms`,
    );
  });

  test('the help shown is the one for a keyboard', async (t) => {
    const { tab } = await open(t);
    await checkHelp(tab, 'keyboard');
  });

  if (engine === 'chromium') {
    test('axe-core finds no violation', async (t) => {
      const { tab } = await open(t);
      t.diagnostic(await checkAccessibility(tab));
    });
  }
}

// Fails unless the help under the terminal is the one for KIND of device,
// 'keyboard' or 'touch', and only that one.
async function checkHelp(tab, kind) {
  const shown = await tab.evaluate(() =>
    [...document.querySelectorAll('#keys span')]
      .filter((span) => span.getClientRects().length > 0)
      .map((span) => span.className),
  );
  assert.deepEqual(shown, [kind], 'the help shown');
}

// Runs axe-core on the page; fails on any violation, and gives how many
// rules passed.
async function checkAccessibility(tab) {
  await tab.page.addScriptTag({
    path: join(SOURCE, 'node_modules', 'axe-core', 'axe.min.js'),
  });
  const { violations, passes } = await tab.evaluate(async () => {
    const results = await axe.run(document);
    return {
      violations: results.violations.map(
        (rule) => `${rule.id}: ${rule.help} (${rule.nodes.length})`,
      ),
      passes: results.passes.length,
    };
  });
  assert.deepEqual(violations, [], 'axe-core');
  return `axe-core: ${passes} rules passed, no violation`;
}

// The cases at a phone's usual size, upright, in Chromium: its keyboard's
// input, the phone turned, the help, and axe-core once the program ended.
function phoneCases(what, open, press) {
  // In input and composition events rather than key presses, each after a
  // key press of the unidentified key, as an Android keyboard sends them
  // (Chromium's DevTools protocol makes them): the size put in whole, each
  // row composed a piece at a time, a slip in it mended, and committed;
  // Enter sends each line. Then the key under the terminal for Ctrl-C
  // stops it.
  test("a 2x2 pass typed as a phone's keyboard sends it: the screen a Unix terminal shows", async (t) => {
    const { tab, texts } = await open(t);
    const { lines, output } = await session('full_pass');
    const protocol = await tab.page.createCDPSession();
    const unidentified = {
      windowsVirtualKeyCode: 229,
      nativeVirtualKeyCode: 229,
      key: 'Unidentified',
    };
    const withKey = async (method, params) => {
      await protocol.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...unidentified });
      await protocol.send(method, params);
      await protocol.send('Input.dispatchKeyEvent', { type: 'keyUp', ...unidentified });
    };
    const compose = (text) =>
      withKey('Input.imeSetComposition', {
        text,
        selectionStart: text.length,
        selectionEnd: text.length,
      });
    let written = await waitForWait(tab, 1, `${what}: before the size`);
    let expected = output.slice(0, written);
    // The terminal tapped, as a user taps it to bring up the keyboard.
    await tab.page.tap('#terminal');
    await withKey('Input.insertText', { text: lines[0] });
    await tab.press('Enter');
    expected += `${lines[0]}\n`;
    for (const [index, line] of lines.slice(1, -1).entries()) {
      const now = await waitForWait(tab, index + 2, `${what}: before "${line}"`);
      expected += output.slice(written, now);
      written = now;
      await checkScreen(tab, expected, `${what}: before "${line}"`);
      // "1 2": "1", then "1 9" (the slip), then "1 ", then committed as "1 2".
      const [first] = line.split(' ');
      for (const piece of [first, `${first} 9`, `${first} `]) await compose(piece);
      await withKey('Input.insertText', { text: line });
      await tab.press('Enter');
      expected += `${line}\n`;
    }
    expected += output.slice(written, await waitForWait(tab, lines.length, `${what}: at its end`));
    await checkScreen(tab, expected, `${what}: at its end`);
    await press(tab, '#stop');
    await waitForStatus(tab, texts.interrupted);
    await waitForScreen(tab, `${expected}^C`, `${what}: the key for Ctrl-C`);
    await protocol.detach();
  });

  // With a line too long for the narrow terminal typed at the prompt.
  test('turned on its side and back, it fits: no sideways scrolling, the cursor in view', async (t) => {
    const { tab, texts } = await open(t);
    await waitForWait(tab, 1, `${what}: before the line`);
    const line = '9'.repeat(60);
    await tab.type(line);
    for (const { width, height } of [TURNED, PHONE]) {
      await tab.page.setViewport(viewportOf('chromium', { ...PHONE, width, height }));
      await waitForScreen(tab, texts.sizePrompt + line, `${what}: at ${width}x${height}`);
      await checkFits(tab, `${what}: at ${width}x${height}`);
    }
    await control(tab, 'U');
    await waitForScreen(tab, texts.sizePrompt, `${what}: turned, line erased`);
    await checkFits(tab, `${what}: turned, line erased`);
  });

  test('the help shown is the one for a touch screen', async (t) => {
    const { tab } = await open(t);
    await checkHelp(tab, 'touch');
  });

  test('axe-core finds no violation once the program has ended', async (t) => {
    const { tab, texts } = await open(t);
    await control(tab, 'D');
    await waitForStatus(tab, texts.ended);
    t.diagnostic(await checkAccessibility(tab));
  });
}

// The pictures in doc/, in Chromium: a 3x3 pass typed on a desktop, and on
// a phone, upright and on its side, an example pressed.
function screenshotCases(size, open, press) {
  if (size === DESKTOP) {
    // det(A) = 24 and det(B) = 1.
    test('screenshot after a 3x3 pass', async (t) => {
      const { tab, texts } = await open(t);
      const lines = ['3x3', '2 -1 0', '1 3 2', '0 1 4', '1 2 3', '0 1 4', '5 6 0'];
      for (const [index, line] of lines.entries()) {
        await waitForWait(tab, index + 1, `3x3 pass, before "${line}"`);
        await typeLine(tab, line);
      }
      const shown = await passDone(tab, texts, lines.length, '3x3 pass');
      assert.deepEqual(productLine(shown), [24n, 1n, 24n], 'the 3x3 pass');
      await tab.screenshot(join(screenshotsIn, 'page.png'));
      t.diagnostic(`in ${join(screenshotsIn, 'page.png')}`);
    });
  }
  const examples = {
    [nameOf(PHONE)]: ['example-by-hand', 'page-phone.png'],
    [nameOf(TURNED)]: ['example-wrapping', 'page-phone-landscape.png'],
  };
  if (nameOf(size) in examples) {
    const [id, file] = examples[nameOf(size)];
    test(`screenshot after example ${id}`, async (t) => {
      const { tab, texts } = await open(t);
      await showTools(tab, press);
      await waitForUsable(tab, id);
      await press(tab, `#${id}`);
      await passDone(tab, texts, 1, `example ${id}`);
      await tab.screenshot(join(screenshotsIn, file));
      t.diagnostic(`in ${join(screenshotsIn, file)}`);
    });
  }
}

// A module with a memory and a _start that does nothing: what the compiler
// makes, and web/build.sh has not given Asyncify.
const WITHOUT_ASYNCIFY = Buffer.from([
  0x00,
  0x61,
  0x73,
  0x6d,
  0x01,
  0x00,
  0x00,
  0x00, // "\0asm", version 1
  0x01,
  0x04,
  0x01,
  0x60,
  0x00,
  0x00, // types: () -> ()
  0x03,
  0x02,
  0x01,
  0x00, // functions: one, of that type
  0x05,
  0x03,
  0x01,
  0x00,
  0x01, // memory: one page
  0x07,
  0x13,
  0x02,
  0x06,
  ...Buffer.from('memory'),
  0x02,
  0x00,
  0x06,
  ...Buffer.from('_start'),
  0x00,
  0x00,
  0x0a,
  0x04,
  0x01,
  0x02,
  0x00,
  0x0b, // code: return
]);

// The ways the page can fail, each a copy of it made wrong, with what the
// status line must then say, in the page's words (SAYS runs in the page).
const FAILURES = [
  // A program that is no WebAssembly module, or one this browser cannot run
  {
    fault: 'not WebAssembly',
    id: 'program',
    text: Buffer.from('<!DOCTYPE html>').toString('base64'),
    says: () => {
      const { status, reasons } = window.detcheckPage.texts;
      return status.notRun(reasons.notWasm('')).replace(/\)\.$/, '');
    },
  },
  // The module as the compiler made it, before web/build.sh
  {
    fault: 'no Asyncify',
    id: 'program',
    text: WITHOUT_ASYNCIFY.toString('base64'),
    says: () =>
      window.detcheckPage.texts.status.notRun(window.detcheckPage.texts.reasons.noAsyncify),
  },
  // A worker that fails as it starts
  {
    fault: 'worker fails',
    id: 'worker',
    text: 'throw new Error("broken");',
    says: () =>
      window.detcheckPage.texts.status.notRun(
        window.detcheckPage.texts.reasons.workerFailed('Uncaught Error: broken'),
      ),
  },
];

// A copy of the page made wrong, for the case T, in a scratch file,
// opened in Chromium at a VIEWPORT's size, its statuses kept from before it
// loads; the tab and the file go once the case ends.
async function openWrong(t, browser, name, id, text, viewport) {
  const scratch = await mkdtemp(join(tmpdir(), 'detcheck-wrong-'));
  t.after(() => rm(scratch, { recursive: true, force: true }));
  const file = join(scratch, `${name}.html`);
  await writeFile(file, replaced(page, id, text));
  return openOther(t, browser, pathToFileURL(file).href, viewport);
}

// What the status says once it begins with the page's text that SAYS gives.
async function statusSaid(tab, says) {
  await ready(tab);
  await waitForStatus(tab, await tab.evaluate(says));
  return tab.evaluate(() => window.statuses.map((entry) => entry.text));
}

// The cases of Chromium alone: each way the page can fail, said plainly;
// a program that fails as it runs; the page served.
function chromiumCases(browser) {
  for (const row of FAILURES) {
    // What went wrong, and at no time that the program runs.
    test(`made wrong, ${row.fault}: the status says so, and never that it runs`, async (t) => {
      const tab = await openWrong(
        t,
        browser(),
        row.id,
        row.id,
        row.text,
        viewportOf('chromium', DESKTOP),
      );
      const statuses = await statusSaid(tab, row.says);
      assert.ok(
        !statuses.some((status) => status.includes('running')),
        `the status said "${statuses.join('", then "')}"`,
      );
      t.diagnostic(`"${statuses.at(-1)}"`);
    });
  }

  // Opened as a phone: the page says so as it says any end, in view, with
  // the button to start again.
  test('a program that fails as it runs: said as any end is, with the button', async (t) => {
    const worker =
      "onmessage = () => { postMessage({ started: true }); postMessage({ failure: 'broken' }); };";
    const tab = await openWrong(
      t,
      browser(),
      'failed',
      'worker',
      worker,
      viewportOf('chromium', PHONE),
    );
    await ready(tab);
    const said = await tab.evaluate(() => window.detcheckPage.texts.status.failed('broken'));
    await checkEnded(tab, 'failed as it ran', said, 0);
    t.diagnostic(`"${await statusOf(tab)}"`);
  });

  // As the simplest server would, rather than opened from the disk.
  test('served over HTTP, the program runs', async (t) => {
    const { tab, texts } = await openPage(t, browser(), servedUrl, viewportOf('chromium', DESKTOP));
    await waitForWait(tab, 1, 'served');
    await waitForScreen(tab, texts.sizePrompt, 'served');
  });
}

// The page served over HTTP, as the simplest server would serve it.
const server = createServer((request, response) => {
  response.writeHead(200, { 'Content-Type': 'text/html' });
  response.end(page);
});
await new Promise((done) => server.listen(0, '127.0.0.1', done));
after(() => server.close());
const servedUrl = `http://127.0.0.1:${server.address().port}/`;

const scratch = await mkdtemp(join(tmpdir(), 'detcheck-held-'));
const heldFile = join(scratch, 'held.html');
await writeFile(heldFile, heldPage());
after(() => rm(scratch, { recursive: true, force: true }));

// The engines side by side, each in a browser of its own; each engine's
// cases one after another, as one WebDriver session drives one window
// (a suite's cases would otherwise take its parent's concurrency).
describe('the page', { concurrency: true }, () => {
  for (const engine of engines) {
    describe(engine, { concurrency: false }, () => {
      let browser = null;
      before(async () => {
        browser = await launch(engine);
      });
      after(() => browser?.close());
      for (const size of SIZES)
        casesAtSize(engine, size, () => browser, pathToFileURL(heldFile).href);
      if (engine === 'chromium') chromiumCases(() => browser);
    });
  }
});
