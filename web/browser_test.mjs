// Tests the page made by web/build.sh, opened from the disk as a user opens
// it, in each engine named, at phones' sizes and a desktop's: types and
// pastes recorded sessions at its terminal, and checks that the terminal
// then shows what a Unix terminal shows for the same keys; that the
// terminal, its status and its keys are on the screen all the while; that
// an ended program says so there; that each example types its pass as a
// paste does; and the sign that the program computes, with a worker held
// still as on a slow phone. In Chromium it also checks a phone keyboard's
// input, the keys under the terminal, the page with axe-core, that each way
// the page can fail is said plainly, and the page served.
//   node web/browser_test.mjs PAGE.html ENGINE... [--screenshots DIR]
// ENGINE is chromium, firefox or webkit (web/engines.mjs). Prints the
// terminal's size and where its status and keys are at each size, the time
// from Enter on the last number of a 12x12 pass to the next prompt, and the
// time from Enter to the prompt of a new run: measures, not tests.
import { mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { argv, exit } from 'node:process';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { ENGINES, launch } from './engines.mjs';
/* global terminal, EXAMPLES, axe -- the page's, in the functions that run in it */

const SOURCE = join(dirname(fileURLToPath(import.meta.url)), '..');
const SESSIONS = join(SOURCE, 'tests', 'sessions');
const WAIT_LIMIT_MS = 30000;
const POLL_MS = 10;
// Where the program waits for a line: after the size prompt, taken from the
// program's own source, and after the prompt for a row's first number when
// each row is typed on one line.
const SIZE_PROMPT = (await readFile(join(SOURCE, 'src', 'dialogue', 'dialogue.h'), 'utf8'))
  .match(/SIZE_PROMPT\[\] = "([^"\\]*)";/)[1];
const ROW_PROMPT = 'first number\n';
// What the status says while the program runs, and while it computes, and
// after how long the page says the latter.
const RUNNING = 'detcheck is running.';
const COMPUTING = 'detcheck is computing\u2026';
const BUSY_AFTER_MS = 300;
const ENDED = 'detcheck ended with exit status 0.';
const STOPPED = 'detcheck was stopped by Ctrl-C.';

// The sizes the page is tested at: the smallest phone in use, a usual one
// upright and on its side, and a desktop. In Chromium a phone is one: a
// touch screen, with its pixels to the point; the other two engines are
// given only its viewport, and only the usual phone upright and the desktop.
const SIZES = [
  { width: 320, height: 568, phone: true, deviceScaleFactor: 2 },
  { width: 390, height: 844, phone: true, deviceScaleFactor: 3 },
  { width: 844, height: 390, phone: true, deviceScaleFactor: 3 },
  { width: 1280, height: 800, phone: false },
];
const SIZES_IN = { chromium: ['320x568', '390x844', '844x390', '1280x800'], firefox: ['390x844', '1280x800'],
  webkit: ['390x844', '1280x800'] };
const nameOf = (size) => `${size.width}x${size.height}`;
const [PHONE, TURNED, DESKTOP] = ['390x844', '844x390', '1280x800'].map((name) => SIZES.find((size) => nameOf(size) === name));
// Whether the page is at a touch screen: Chromium's phones.
const touchAt = (engine, size) => engine === 'chromium' && size.phone;
function viewportOf(engine, size) {
  const { width, height } = size;
  return touchAt(engine, size) ? { width, height, deviceScaleFactor: size.deviceScaleFactor, isMobile: true, hasTouch: true }
    : { width, height };
}
// The columns the terminal must have at a width of 390 pixels or more, for
// the size prompt on one line with the cursor after it, and the smallest
// font it may take for them. (The page aims at room for a size after it
// too, which WebKitGTK's font, whose cells are whole pixels, leaves no room
// for at 390 pixels.)
const PROMPT_COLUMNS = SIZE_PROMPT.length + 1;
const MIN_FONT_SIZE = 11;
// How long the held worker keeps each wait for a line from the page.
const HOLD_MS = 1500;

const args = argv.slice(2);
const screenshotsAt = args.indexOf('--screenshots');
const screenshotsIn = screenshotsAt >= 0 ? args[screenshotsAt + 1] : null;
const [pageFile, ...engines] = screenshotsAt >= 0 ? args.slice(0, screenshotsAt) : args;
if (!pageFile || engines.length === 0 || !engines.every((engine) => ENGINES.includes(engine))) {
  console.error(`usage: node web/browser_test.mjs PAGE.html ENGINE... [--screenshots DIR]; ENGINE: ${ENGINES.join(', ')}`);
  exit(2);
}
// Whatever the page or the browser does wrong, gathered for the end.
const faults = [];

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// The screen, with the scrollback: each line as the program and the echo
// wrote it (a line the terminal wrapped joined again), without the blanks
// at its end, and without the empty lines at the bottom.
function screen(tab) {
  return tab.evaluate(
    () =>
      new Promise((done) => {
        // The callback of an empty write comes once every earlier write is on the screen.
        terminal.write('', () => {
          const buffer = terminal.buffer.active;
          const lines = [];
          for (let i = 0; i < buffer.length; i++) {
            const row = buffer.getLine(i);
            if (row.isWrapped) lines[lines.length - 1] += row.translateToString(false);
            else lines.push(row.translateToString(false));
          }
          done(lines.map((line) => line.trimEnd()).join('\n').trimEnd());
        });
      }),
  );
}

// TEXT as the screen shows it: lines without the blanks at their end.
function asShown(text) {
  return text.split('\n').map((line) => line.trimEnd()).join('\n').trimEnd();
}

// Waits until the screen, read back, passes ACCEPTS; fails, showing the
// screen and WANTED, if it does not.
async function waitUntilScreen(tab, accepts, wanted, what) {
  const deadline = Date.now() + WAIT_LIMIT_MS;
  let shown = '';
  while (Date.now() < deadline) {
    shown = await screen(tab);
    if (accepts(shown)) return;
    await sleep(POLL_MS);
  }
  throw new Error(`${what}: the screen shows\n${shown}\n---- and not\n${wanted}\n----`);
}

// Waits until the screen shows TEXT, and nothing else.
async function waitForScreen(tab, text, what) {
  const expected = asShown(text);
  await waitUntilScreen(tab, (shown) => shown === expected, expected, what);
}

// Waits until the screen ends with TEXT.
async function waitForEnding(tab, text, what) {
  const ending = asShown(text);
  await waitUntilScreen(tab, (shown) => shown.endsWith(ending), `... ${ending}`, what);
}

const statusOf = (tab) => tab.evaluate(() => document.getElementById('status').textContent);

// Waits until the status line says TEXT.
async function waitForStatus(tab, text) {
  const deadline = Date.now() + WAIT_LIMIT_MS;
  let said = await statusOf(tab);
  while (!said.startsWith(text)) {
    if (Date.now() > deadline) throw new Error(`the status says "${said}", not "${text}"`);
    await sleep(POLL_MS);
    said = await statusOf(tab);
  }
}

// Run in the page, before it loads or after: keeps each text the status
// line says from then on, and when (on the page's clock), in
// window.statuses.
function keepStatuses() {
  window.statuses = [];
  const keep = () => {
    const text = document.getElementById('status')?.textContent;
    if (text && text !== window.statuses.at(-1)?.text) window.statuses.push({ text, at: performance.now() });
  };
  keep();
  new MutationObserver(keep).observe(document, { childList: true, characterData: true, subtree: true });
}

const statusesSince = (tab, since) => tab.evaluate((from) => window.statuses.filter((entry) => entry.at >= from), since);
const pageClock = (tab) => tab.evaluate(() => performance.now());

// The recorded session NAME: its input lines and its output.
async function session(name) {
  const input = await readFile(join(SESSIONS, `${name}.in`), 'utf8');
  return { lines: input.split('\n').slice(0, -1), output: await readFile(join(SESSIONS, `${name}.out`), 'utf8') };
}

// The output cut where the program waits for each next line: the text
// before the first wait, then between each wait and the next.
function outputBetweenReads(output) {
  const parts = [];
  let start = 0;
  for (let at = 0; at < output.length; ) {
    const size = output.startsWith(SIZE_PROMPT, at);
    const row = output.startsWith(ROW_PROMPT, at);
    if (!size && !row) {
      at++;
      continue;
    }
    at += size ? SIZE_PROMPT.length : ROW_PROMPT.length;
    parts.push(output.slice(start, at));
    start = at;
  }
  parts.push(output.slice(start));
  return parts;
}

async function typeLine(tab, line) {
  await tab.type(line);
  await tab.press('Enter');
}

const control = (tab, letter) => tab.chord(['Control'], `Key${letter}`);
const focusTerminal = (tab) => tab.evaluate(() => document.querySelector('#terminal textarea').focus());

// The keys that paste, each with Chromium's name of what it asks for.
const PASTE_KEYS = [
  { name: 'Ctrl+V', modifiers: ['Control'], key: 'KeyV' },
  { name: 'Ctrl+Shift+V', modifiers: ['Control', 'Shift'], key: 'KeyV' },
  { name: 'Shift+Insert', modifiers: ['Shift'], key: 'Insert' },
];

// Puts TEXT on the clipboard as a user does, copying it from a text field
// with Ctrl+C, and pastes it at the terminal with KEYS, one of PASTE_KEYS.
async function paste(tab, text, keys = PASTE_KEYS[0]) {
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
const KEY_NAMES = ['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 'Home', 'End', 'Delete', 'Backspace'];

// Types KEYS, as in SLIPS, then Enter.
async function typeKeys(tab, keys) {
  for (const key of keys) {
    if (key.startsWith('Ctrl+')) await control(tab, key.slice('Ctrl+'.length));
    else if (KEY_NAMES.includes(key)) await tab.press(key);
    else await tab.type(key);
  }
  await tab.press('Enter');
}

// The recorded 2x2 pass typed key by key, each line once the program waits
// for it, each with a slip mended by the editing keys; then Ctrl-D at the
// start of a line, by END, where the program ends with status 0. A Unix
// terminal shows the output with each line as typed after the prompt it
// answers. The page must fit its window at each prompt. No line takes long
// enough for the sign that the program computes.
async function typedPass(tab, what, { end = (t) => control(t, 'D') } = {}) {
  const { lines, output } = await session('full_pass');
  const parts = outputBetweenReads(output);
  const since = await pageClock(tab);
  let expected = '';
  for (const [index, line] of lines.slice(0, -1).entries()) {
    expected += parts[index];
    await waitForScreen(tab, expected, `${what}: typed 2x2 pass, before "${line}"`);
    await checkFits(tab, `${what}: before "${line}"`);
    const slip = SLIPS.find((entry) => entry.line === line);
    await typeKeys(tab, slip ? slip.keys : [line]);
    expected += `${line}\n`;
  }
  expected += parts[lines.length - 1];
  await waitForScreen(tab, expected, `${what}: typed 2x2 pass, at its end`);
  const ended = await pageClock(tab);
  await end(tab);
  await checkEnded(tab, `${what}: typed 2x2 pass, after Ctrl-D`, ENDED, ended);
  await waitForScreen(tab, expected, `${what}: typed 2x2 pass, after Ctrl-D`);
  const computing = (await statusesSince(tab, since)).filter((entry) => entry.text === COMPUTING);
  if (computing.length > 0) throw new Error(`${what}: typed 2x2 pass: the status said "${COMPUTING}"`);
  console.log(`${what}: a 2x2 pass typed and edited, then Ctrl-D: the screen a Unix terminal shows, status 0`);
}

// The recorded 12x12 pass pasted with Ctrl+V but for its last number row,
// which is typed; the time from Enter on it to the next prompt is measured;
// then 0x0 ends the program. A paste is echoed at once, before the program
// reads it.
async function pastedPass(tab, what) {
  const { lines, output } = await session('order_twelve');
  const parts = outputBetweenReads(output);
  const last = lines.length - 2; // the last number row; 0x0 follows it
  await waitForScreen(tab, parts[0], `${what}: pasted 12x12 pass, before the paste`);
  await paste(tab, lines.slice(0, last).join('\n') + '\n');
  const echoed = parts[0] + lines.slice(0, last).join('\n') + '\n';
  await waitForScreen(tab, echoed + parts.slice(1, last + 1).join(''), `${what}: pasted 12x12 pass, pasted`);
  await tab.type(lines[last]);
  const before = performance.now();
  await tab.press('Enter');
  const expected = echoed + parts.slice(1, last + 1).join('') + `${lines[last]}\n` + parts.slice(last + 1).join('');
  await waitForScreen(tab, expected, `${what}: pasted 12x12 pass, after its last number`);
  const elapsed = performance.now() - before;
  const ended = await pageClock(tab);
  await typeLine(tab, '0x0');
  await checkEnded(tab, `${what}: pasted 12x12 pass, after 0x0`, ENDED, ended);
  await waitForScreen(tab, expected + '0x0', `${what}: pasted 12x12 pass, after 0x0`);
  console.log(`${what}: a 12x12 pass pasted with Ctrl+V: the screen a Unix terminal shows, status 0`);
  console.log(`measure: ${what}: 12x12 pass, Enter on the last number to the next prompt: ${elapsed.toFixed(0)} ms`);
}

// The status, once the program ended with STATUS since START (on the page's
// clock): said once, in the page's one live region, as screen readers hear
// it, with the button that starts the program again, in view with the
// rest. The examples can no longer be used.
async function checkEnded(tab, what, status, start) {
  await waitForStatus(tab, status);
  await checkFits(tab, what, { restart: true });
  const { said, regions, examples } = await tab.evaluate((from) => ({
    said: window.statuses.filter((entry) => entry.at >= from).map((entry) => entry.text),
    // The terminal's own, which reads out what the program writes, apart.
    regions: [...document.querySelectorAll('[aria-live], [role=status], [role=alert], [role=log]')]
      .filter((region) => !document.getElementById('terminal').contains(region)).length,
    examples: [...document.querySelectorAll('#examples button')].filter((button) => !button.disabled).length,
  }), start);
  // Said once, and last: what came before it (from a START that is not just
  // before the end) is the run's.
  if (said.filter((text) => text.startsWith(status)).length !== 1 || !said.at(-1)?.startsWith(status) || regions !== 1) {
    throw new Error(`${what}: after the end the status said "${said.join('", then "')}", in ${regions} live regions`);
  }
  if (examples > 0) throw new Error(`${what}: ${examples} examples can be used after the end`);
}

// The page with a worker held still, as on a slow phone: each time the
// program waits for a line after the first, the page hears of it HOLD_MS
// later. The hook comes after the worker's script, and stands in for the
// postMessage that the script's functions call.
function heldPage(page) {
  const worker = page.match(/<script id="worker"[^>]*>([^]*?)<\/script>/)[1];
  const hold = `self.postMessage = ((post) => (message) => {
  if (message.waiting > 0) for (const until = performance.now() + ${HOLD_MS}; performance.now() < until;);
  post(message);
})(self.postMessage.bind(self));`;
  return replaced(page, 'worker', `${worker}\n${hold}`);
}

// At the size prompt of the held page, a size typed: the status says that
// the program computes, from BUSY_AFTER_MS after Enter, in view with the
// rest; the examples do nothing meanwhile; the status says that it runs
// once it waits for the next line. The terminal shows nothing of it.
async function busySign(tab, what) {
  const { lines, output } = await session('full_pass');
  const parts = outputBetweenReads(output);
  await waitForScreen(tab, parts[0], `${what}: before the size`);
  await tab.type(lines[0]);
  const entered = await pageClock(tab);
  await tab.press('Enter');
  await waitForStatus(tab, COMPUTING);
  await checkFits(tab, `${what}: computing`);
  await checkNoExample(tab, `${what}: while computing`);
  await waitForStatus(tab, RUNNING);
  await waitForScreen(tab, parts[0] + `${lines[0]}\n` + parts[1], `${what}: after the size`);
  const statuses = await statusesSince(tab, entered);
  const texts = statuses.map((entry) => entry.text);
  if (texts.join() !== [COMPUTING, RUNNING].join()) {
    throw new Error(`${what}: with the worker held the status said "${texts.join('", then "')}"`);
  }
  const [from, to] = statuses.map((entry) => entry.at - entered);
  if (from < BUSY_AFTER_MS) throw new Error(`${what}: "${COMPUTING}" after ${from.toFixed(0)} ms, before ${BUSY_AFTER_MS} ms`);
  console.log(`${what}: held ${HOLD_MS} ms: "${COMPUTING}" from ${from.toFixed(0)} to ${to.toFixed(0)} ms after Enter, in view, the examples unused; then "${RUNNING}"`);
}

// Fails unless every example's button is disabled, and a click on each
// changes nothing on the screen.
async function checkNoExample(tab, what) {
  const before = await screen(tab);
  const used = await tab.evaluate(() => [...document.querySelectorAll('#examples button')].filter((button) => {
    button.click();
    return !button.disabled;
  }).length);
  if (used > 0 || (await screen(tab)) !== before) throw new Error(`${what}: an example could be used`);
}

// The last line of a pass, "a x b = c", from the screen, as numbers.
function productLine(shown) {
  const found = [...shown.matchAll(/^(-?\d+) x (-?\d+) = (-?\d+)$/gm)].at(-1);
  if (!found) throw new Error(`no product of determinants on the screen:\n${shown}`);
  return found.slice(1).map(BigInt);
}

// Waits until a pass has ended at the size prompt, and gives the screen.
async function passDone(tab, what) {
  const prompt = asShown(SIZE_PROMPT);
  await waitUntilScreen(tab, (shown) => shown.endsWith(prompt) && shown.includes('Product of determinant values'),
    '... a pass, then the size prompt', what);
  return screen(tab);
}

// Each example, from a new run's size prompt, pressed as a user presses it
// (tapped on a touch screen; elsewhere the first reached with Tab and
// pressed with Enter, the others clicked): the screen must be the one the
// same lines pasted give, the pass must be the one the example claims, and
// the page must fit. An example does nothing in the middle of a pass.
async function examples(tab, what, touch) {
  // As entries, whose order WebDriver keeps, as it does not an object's.
  const all = await tab.evaluate(() => Object.entries(EXAMPLES));
  const shown = [];
  for (const [index, [id, lines]] of all.entries()) {
    await newRun(tab, `${what}: before example ${id}`);
    await waitForUsable(tab, id);
    if (touch) {
      await tab.page.tap(`#${id}`);
    } else if (index === 0) {
      await focusTerminal(tab);
      for (let tabs = 0; tabs < 3; tabs++) await tab.press('Tab');
      const focused = await tab.evaluate(() => document.activeElement.id);
      if (focused !== id) throw new Error(`${what}: three Tabs from the terminal reach "${focused}", not ${id}`);
      await tab.press('Enter');
    } else {
      await tab.click(`#${id}`);
    }
    const typed = await passDone(tab, `${what}: example ${id}`);
    await checkFits(tab, `${what}: example ${id}`);
    await newRun(tab, `${what}: before pasting example ${id}`);
    await paste(tab, lines.join('\n') + '\n');
    const pasted = await passDone(tab, `${what}: example ${id} pasted`);
    if (typed !== pasted) throw new Error(`${what}: example ${id} shows\n${typed}\n---- and not, as pasted,\n${pasted}`);
    const [a, b, product] = productLine(typed);
    if (BigInt.asIntN(32, a * b) !== product) throw new Error(`${what}: example ${id}: ${a} x ${b} = ${product}`);
    // The one to follow by hand must not wrap, and the one that wraps must.
    const wraps = a * b !== product;
    if (wraps !== (id === 'example-wrapping') && id !== 'example-twelve') {
      throw new Error(`${what}: example ${id} ${wraps ? 'wraps' : 'does not wrap'}`);
    }
    shown.push(`${id}: ${a} x ${b} = ${product}${wraps ? ` (${a * b} wrapped)` : ''}`);
  }
  // In the middle of a pass, the size given, no example is typed.
  await newRun(tab, `${what}: before a size`);
  await typeLine(tab, '2x2');
  await waitForEnding(tab, ROW_PROMPT, `${what}: after a size`);
  await checkNoExample(tab, `${what}: in the middle of a pass`);
  console.log(`${what}: each example types what its lines pasted type, none in a pass: ${shown.join('; ')}`);
}

// Waits until the button ID can be used: an example's, once the program
// waits at the size prompt, a moment after it shows.
async function waitForUsable(tab, id) {
  const deadline = Date.now() + WAIT_LIMIT_MS;
  while (await tab.evaluate((button) => document.getElementById(button).disabled, id)) {
    if (Date.now() > deadline) throw new Error(`the button ${id} stays disabled`);
    await sleep(POLL_MS);
  }
}

// Starts a new run of the program, by Ctrl-C and Enter, and waits for its
// first prompt.
async function newRun(tab, what) {
  if ((await statusOf(tab)).startsWith(RUNNING)) {
    await focusTerminal(tab);
    const stopped = await pageClock(tab);
    await control(tab, 'C');
    await checkEnded(tab, `${what}: Ctrl-C`, STOPPED, stopped);
  }
  await focusTerminal(tab);
  await tab.press('Enter');
  await waitForStatus(tab, RUNNING);
  await waitForScreen(tab, SIZE_PROMPT, what);
}

// Each key that pastes, at an empty line: what it pastes must show, and
// never ^V. Ctrl+V and Ctrl+Shift+V must paste; whether Shift+Insert does
// is the browser's, and is shown.
async function pasteKeys(tab, what) {
  const pasted = [];
  for (const keys of PASTE_KEYS) {
    await paste(tab, '12', keys);
    const shown = await screen(tab);
    await control(tab, 'U');
    await waitForScreen(tab, SIZE_PROMPT, `${what}: ${keys.name}, then Ctrl-U`);
    if (shown !== asShown(`${SIZE_PROMPT}12`) && shown !== asShown(SIZE_PROMPT)) {
      throw new Error(`${what}: ${keys.name} shows\n${shown}`);
    }
    if (shown.endsWith('12')) pasted.push(keys.name);
    else if (keys.name !== 'Shift+Insert') throw new Error(`${what}: ${keys.name} pastes nothing`);
  }
  console.log(`${what}: the keys that paste: ${pasted.join(', ')}`);
}

// Ctrl-D inside a line sends what it holds without a line end: "0x", then
// "0" and Enter, make the line 0x0 that ends the program. Ctrl-C stops the
// program, and shows as ^C. Tab moves the focus out of the terminal.
async function otherKeys(tab, what) {
  await tab.type('0x');
  await control(tab, 'D');
  await typeLine(tab, '0');
  await waitForStatus(tab, ENDED);
  await waitForScreen(tab, `${SIZE_PROMPT}0x0`, `${what}: Ctrl-D inside a line`);
  await tab.press('Enter');
  await waitForStatus(tab, RUNNING);
  await waitForScreen(tab, SIZE_PROMPT, `${what}: before Ctrl-C`);
  await tab.type('2x');
  await control(tab, 'C');
  await waitForStatus(tab, STOPPED);
  await waitForScreen(tab, `${SIZE_PROMPT}2x^C`, `${what}: Ctrl-C`);
  // Tab leaves the terminal, for the keyboard alone to reach the rest of the page.
  await tab.press('Tab');
  if (await tab.evaluate(() => document.getElementById('terminal').contains(document.activeElement))) {
    throw new Error(`${what}: Tab: the focus stays in the terminal`);
  }
  await focusTerminal(tab);
  console.log(`${what}: Ctrl-D inside a line sends it without a line end; Ctrl-C stops the program; Tab leaves the terminal`);
}

// A 3x3 pass from a new run, each line typed at its prompt, for the
// screenshot: det(A) = 24 and det(B) = 1.
async function threeByThree(tab, file) {
  await newRun(tab, 'before a 3x3 pass');
  const lines = ['3x3', '2 -1 0', '1 3 2', '0 1 4', '1 2 3', '0 1 4', '5 6 0'];
  for (const [index, line] of lines.entries()) {
    await waitForEnding(tab, index === 0 ? SIZE_PROMPT : ROW_PROMPT, `3x3 pass, before "${line}"`);
    await typeLine(tab, line);
  }
  await waitForEnding(tab, `24 x 1 = 24\n\n\n${SIZE_PROMPT}`, '3x3 pass, at its end');
  await tab.screenshot(file);
  console.log(`screenshot after a 3x3 pass in ${file}`);
}

// The example ID's pass from a new run, pressed with PRESS, for the
// screenshot.
async function examplePass(tab, id, press, file) {
  await newRun(tab, `before example ${id}`);
  await waitForUsable(tab, id);
  await press(`#${id}`);
  await passDone(tab, `example ${id}`);
  await tab.screenshot(file);
  console.log(`screenshot after example ${id} in ${file}`);
}

// The median time of RUNS restarts, from Enter after Ctrl-C to the first
// prompt of the new run on the screen.
async function restartTime(tab, what, runs) {
  const times = [];
  for (let run = 0; run < runs; run++) {
    await control(tab, 'C');
    await waitForStatus(tab, STOPPED);
    const before = performance.now();
    await tab.press('Enter');
    await waitForScreen(tab, SIZE_PROMPT, `${what}: restarted`);
    times.push(performance.now() - before);
  }
  times.sort((a, b) => a - b);
  console.log(`measure: ${what}: restart, Enter to the first prompt, median of ${runs}: ${times[runs >> 1].toFixed(0)} ms`);
}

// Fails unless the page comes to fit its window (it fits the terminal to a
// new size once the browser has laid it out): the terminal, the status and
// the keys under it each inside the viewport, with the button that starts
// the program again where RESTART says it shows, and the page unscrolled;
// no sideways scrolling, of the page or of the terminal; the cursor's cell
// inside the terminal; and, 390 pixels wide or more, the size prompt and a
// size on one line, in a font no smaller than MIN_FONT_SIZE.
async function checkFits(tab, what, { restart = false } = {}) {
  const deadline = Date.now() + WAIT_LIMIT_MS;
  let misfit = await misfitOf(tab, restart);
  while (misfit && Date.now() < deadline) {
    await sleep(POLL_MS);
    misfit = await misfitOf(tab, restart);
  }
  if (misfit) throw new Error(`${what}: ${misfit}`);
}

// What keeps the page from fitting its window, or null.
function misfitOf(tab, restart) {
  return tab.evaluate((restartShown, promptColumns, minFontSize) => {
    const outside = (element) => {
      const { left, top, right, bottom, width } = element.getBoundingClientRect();
      if (width > 0 && left >= 0 && top >= 0 && right <= window.innerWidth && bottom <= window.innerHeight) return null;
      return `#${element.id} (${left}, ${top}, ${right}, ${bottom}) is not inside the viewport, ${window.innerWidth}x${window.innerHeight}`;
    };
    const restartButton = document.getElementById('restart');
    if (restartButton.hidden === restartShown) return `the button to start again is ${restartShown ? 'hidden' : 'shown'}`;
    const shown = ['terminal', 'status-bar', 'control-keys', ...(restartShown ? ['restart'] : [])];
    const out = shown.map((id) => outside(document.getElementById(id))).find((misfit) => misfit);
    if (out) return out;
    if (window.scrollY !== 0) return `the page is scrolled down by ${window.scrollY} px`;
    if (window.innerWidth >= 390 && terminal.cols < promptColumns) return `the terminal has ${terminal.cols} columns`;
    if (terminal.options.fontSize < minFontSize) return `the terminal's font is ${terminal.options.fontSize} px`;
    window.scrollTo(100, window.scrollY);
    const box = document.getElementById('terminal').getBoundingClientRect();
    const screenBox = document.querySelector('#terminal .xterm-screen').getBoundingClientRect();
    const viewport = document.querySelector('#terminal .xterm-viewport');
    const buffer = terminal.buffer.active;
    const cellWidth = screenBox.width / terminal.cols;
    const cellHeight = screenBox.height / terminal.rows;
    // After a row's last column the cursor waits in it.
    const left = screenBox.left + Math.min(buffer.cursorX, terminal.cols - 1) * cellWidth;
    const top = screenBox.top + (buffer.baseY + buffer.cursorY - buffer.viewportY) * cellHeight;
    if (window.scrollX !== 0) return `the page scrolls sideways by ${window.scrollX} px`;
    if (viewport.scrollWidth > viewport.clientWidth) return 'the terminal scrolls sideways';
    if (screenBox.right > box.right || box.right > window.innerWidth) return 'the terminal is wider than the page';
    if (left < box.left || left + cellWidth > box.right || top < box.top || top + cellHeight > box.bottom) {
      return `the cursor (${left}, ${top}) is outside the terminal (${box.left}, ${box.top}, ${box.right}, ${box.bottom})`;
    }
    return null;
  }, restart, PROMPT_COLUMNS, MIN_FONT_SIZE);
}

// Prints where the page's working parts are at WHAT's size: the terminal's
// columns, rows and font, and the status's and the keys' top and bottom
// against the viewport's height.
async function showLayout(tab, what) {
  const layout = await tab.evaluate(() => {
    const span = (id) => {
      const box = document.getElementById(id).getBoundingClientRect();
      return `${Math.round(box.top)}-${Math.round(box.bottom)}`;
    };
    return `${terminal.cols} columns, ${terminal.rows} rows, font ${terminal.options.fontSize} px; `
      + `status ${span('status-bar')}, keys ${span('control-keys')} of ${window.innerWidth}x${window.innerHeight}`;
  });
  console.log(`measure: ${what}: ${layout}`);
}

// The 2x2 pass typed as a phone's keyboard sends it, in input and
// composition events rather than key presses, each after a key press of
// the unidentified key, as an Android keyboard sends them (Chromium's
// DevTools protocol makes them): the size put in whole, each row composed a
// piece at a time, a slip in it mended, and committed; Enter sends each
// line. Then the key under the terminal for Ctrl-C stops it.
async function phoneKeyboard(tab, what) {
  const { lines, output } = await session('full_pass');
  const parts = outputBetweenReads(output);
  const protocol = await tab.page.createCDPSession();
  const unidentified = { windowsVirtualKeyCode: 229, nativeVirtualKeyCode: 229, key: 'Unidentified' };
  const withKey = async (method, params) => {
    await protocol.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...unidentified });
    await protocol.send(method, params);
    await protocol.send('Input.dispatchKeyEvent', { type: 'keyUp', ...unidentified });
  };
  const compose = (text) => withKey('Input.imeSetComposition',
    { text, selectionStart: text.length, selectionEnd: text.length });
  await waitForScreen(tab, parts[0], `${what}: before the size`);
  // The terminal tapped, as a user taps it to bring up the keyboard.
  await tab.page.tap('#terminal');
  await withKey('Input.insertText', { text: lines[0] });
  await tab.press('Enter');
  let expected = parts[0] + `${lines[0]}\n`;
  for (const [index, line] of lines.slice(1, -1).entries()) {
    expected += parts[index + 1];
    await waitForScreen(tab, expected, `${what}: before "${line}"`);
    // "1 2": "1", then "1 9" (the slip), then "1 ", then committed as "1 2".
    const [first] = line.split(' ');
    for (const piece of [first, `${first} 9`, `${first} `]) await compose(piece);
    await withKey('Input.insertText', { text: line });
    await tab.press('Enter');
    expected += `${line}\n`;
  }
  expected += parts[lines.length - 1];
  await waitForScreen(tab, expected, `${what}: at its end`);
  await tab.page.tap('#stop');
  await waitForStatus(tab, STOPPED);
  await waitForScreen(tab, `${expected}^C`, `${what}: the key for Ctrl-C`);
  await protocol.detach();
  console.log(`${what}: a 2x2 pass typed as a phone's keyboard sends it, in input and composition events: the screen a Unix terminal shows`);
}

// Turns the phone on its side and back, typing a line too long for the
// narrow terminal at the prompt: the page fits each way.
async function phoneTurned(tab, what) {
  await tab.press('Enter');
  await waitForScreen(tab, SIZE_PROMPT, `${what}: turned`);
  await tab.type('9'.repeat(60));
  for (const { width, height } of [TURNED, PHONE]) {
    await tab.page.setViewport(viewportOf('chromium', { ...PHONE, width, height }));
    await waitForScreen(tab, SIZE_PROMPT + '9'.repeat(60), `${what}: at ${width}x${height}`);
    await checkFits(tab, `${what}: at ${width}x${height}`);
  }
  await control(tab, 'U');
  await waitForScreen(tab, SIZE_PROMPT, `${what}: turned, line erased`);
  await checkFits(tab, `${what}: turned, line erased`);
  console.log(`${what}: turned on its side and back, no sideways scrolling and the cursor in view`);
}

// Fails unless the help under the terminal is the one for KIND of device,
// 'keyboard' or 'touch', and only that one.
async function checkHelp(tab, what, kind) {
  const shown = await tab.evaluate(() => [...document.querySelectorAll('#keys span')]
    .filter((span) => span.getClientRects().length > 0).map((span) => span.className));
  if (shown.join() !== kind) throw new Error(`${what}: the help shown is "${shown.join()}", not "${kind}"`);
  console.log(`${what}: the help for ${kind === 'touch' ? 'a touch screen' : 'a keyboard'}`);
}

// Runs axe-core on the page, and fails on any violation.
async function checkAccessibility(tab, what) {
  await tab.page.addScriptTag({ path: join(SOURCE, 'web', 'node_modules', 'axe-core', 'axe.min.js') });
  const { violations, passes } = await tab.evaluate(async () => {
    const results = await axe.run(document);
    return {
      violations: results.violations.map((rule) => `${rule.id}: ${rule.help} (${rule.nodes.length})`),
      passes: results.passes.length,
    };
  });
  if (violations.length > 0) throw new Error(`axe-core, ${what}:\n${violations.join('\n')}`);
  console.log(`${what}: axe-core: ${passes} rules passed, no violation`);
}

// A module with a memory and a _start that does nothing: what the compiler
// makes, and web/build.sh has not given Asyncify.
const WITHOUT_ASYNCIFY = Buffer.from([
  0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00, // "\0asm", version 1
  0x01, 0x04, 0x01, 0x60, 0x00, 0x00, // types: () -> ()
  0x03, 0x02, 0x01, 0x00, // functions: one, of that type
  0x05, 0x03, 0x01, 0x00, 0x01, // memory: one page
  0x07, 0x13, 0x02, 0x06, ...Buffer.from('memory'), 0x02, 0x00, 0x06, ...Buffer.from('_start'), 0x00, 0x00,
  0x0a, 0x04, 0x01, 0x02, 0x00, 0x0b, // code: return
]);

// The page with the script element ID holding TEXT in place of its own.
function replaced(page, id, text) {
  const element = new RegExp(`(<script id="${id}"[^>]*>)[^]*?(</script>)`);
  if (!element.test(page)) throw new Error(`the page has no script element ${id}`);
  return page.replace(element, (_, start, end) => `${start}\n${text}\n${end}`);
}

// The ways the page can fail, each a copy of it made wrong, with what the
// status line must then say.
const FAILURES = [
  // A program that is no WebAssembly module, or one this browser cannot run
  { fault: 'not WebAssembly', id: 'program', text: Buffer.from('<!DOCTYPE html>').toString('base64'),
    says: 'detcheck could not run: its program is not a WebAssembly module this browser can run (' },
  // The module as the compiler made it, before web/build.sh
  { fault: 'no Asyncify', id: 'program', text: WITHOUT_ASYNCIFY.toString('base64'),
    says: 'detcheck could not run: its program was not built with Asyncify, which web/build.sh adds.' },
  // A worker that fails as it starts
  { fault: 'worker fails', id: 'worker', text: 'throw new Error("broken");',
    says: 'detcheck could not run: its worker failed: Uncaught Error: broken.' },
];

// Opens a copy of the page made wrong as each row of FAILURES has it, and
// checks what the status line says: what went wrong, and at no time that
// the program runs.
async function failures(browser, page) {
  const scratch = await mkdtemp(join(tmpdir(), 'detcheck-failures-'));
  try {
    for (const row of FAILURES) {
      const file = join(scratch, `${row.id}.html`);
      await writeFile(file, replaced(page, row.id, row.text));
      const tab = await browser.open(pathToFileURL(file).href, viewportOf('chromium', DESKTOP),
        (opened) => opened.page.evaluateOnNewDocument(keepStatuses));
      await waitForStatus(tab, row.says);
      const statuses = await tab.evaluate(() => window.statuses.map((entry) => entry.text));
      if (statuses.some((status) => status.includes('running'))) {
        throw new Error(`${row.fault}: the status said "${statuses.join('", then "')}"`);
      }
      console.log(`chromium: ${row.fault}: "${statuses.at(-1)}"`);
      await tab.close();
    }
  } finally {
    await rm(scratch, { recursive: true, force: true });
  }
}

// A copy of the page whose program fails once it runs, opened as a phone:
// the page says so as it says any end, in view, with the button to start
// again.
async function failedRun(browser, page) {
  const what = `chromium, ${nameOf(PHONE)}: failed as it ran`;
  const scratch = await mkdtemp(join(tmpdir(), 'detcheck-failed-'));
  try {
    const file = join(scratch, 'failed.html');
    const worker = "onmessage = () => { postMessage({ started: true }); postMessage({ failure: 'broken' }); };";
    await writeFile(file, replaced(page, 'worker', worker));
    const tab = await browser.open(pathToFileURL(file).href, viewportOf('chromium', PHONE),
      (opened) => opened.page.evaluateOnNewDocument(keepStatuses));
    await checkEnded(tab, what, 'detcheck stopped with an error: broken.', 0);
    console.log(`${what}: "${await statusOf(tab)}", in view with the button`);
    await tab.close();
  } finally {
    await rm(scratch, { recursive: true, force: true });
  }
}

// The page served over HTTP, as the simplest server would, rather than
// opened from the disk: it runs there too.
async function served(browser, page) {
  const server = createServer((request, response) => {
    response.writeHead(200, { 'Content-Type': 'text/html' });
    response.end(page);
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  try {
    const tab = await browser.open(`http://127.0.0.1:${server.address().port}/`, viewportOf('chromium', DESKTOP));
    await waitForStatus(tab, RUNNING);
    await waitForScreen(tab, SIZE_PROMPT, 'served');
    await tab.close();
    console.log('chromium: served over HTTP, the program runs');
  } finally {
    server.close();
  }
}

// Watches a puppeteer page for what must not happen: errors in its console
// or the page, failed requests, and requests for anything but the page,
// what it makes itself (blob:) and what it holds (data:).
function watch(tab, url) {
  const { page } = tab;
  page.on('console', (message) => {
    if (message.type() === 'error') faults.push(`console error: ${message.text()}`);
  });
  page.on('pageerror', (error) => faults.push(`page error: ${error.message}`));
  page.on('requestfailed', (request) => faults.push(`request failed: ${request.url()}`));
  page.on('request', (request) => {
    const asked = request.url();
    if (asked !== url && !asked.startsWith('blob:') && !asked.startsWith('data:')) faults.push(`the page asked for ${asked}`);
  });
}

// Opens the page in a new tab of VIEWPORT's size, watched where the
// engine lets it be, with its statuses recorded.
async function openPage(browser, url, viewport) {
  const tab = await browser.open(url, viewport, (opened) => opened.page && watch(opened, url));
  await waitForStatus(tab, RUNNING);
  await tab.evaluate(keepStatuses);
  // Clicked, as a user would, which also focuses the frame the page is
  // in where it is in one.
  await tab.click('#terminal');
  return tab;
}

// The page at SIZE in BROWSER's engine, from URL, and held still from
// HELD_URL: at every size, the typed and the pasted pass, the end of the
// program, the examples and the sign that it computes; at the desktop's,
// the keys that paste, the other control keys, restarts, the help and
// axe-core; at a touch screen's usual size, a phone keyboard's input, the
// phone turned, the help and axe-core; and, with --screenshots, in
// Chromium, a picture of the page at each of those and on its side.
async function atSize(browser, url, heldUrl, size) {
  const { engine } = browser;
  const what = `${engine}, ${nameOf(size)}`;
  const touch = touchAt(engine, size);
  const viewport = viewportOf(engine, size);
  const press = (selector) => (touch ? tab.page.tap(selector) : tab.click(selector));
  const tab = await openPage(browser, url, viewport);
  await checkFits(tab, `${what}: opened`);
  await showLayout(tab, what);
  // On a touch screen, the key under the terminal ends the input.
  await typedPass(tab, what, { end: touch ? () => press('#end-input') : undefined });
  // The button starts the program again: tapped, or reached with Tab from
  // the terminal and pressed with Enter.
  if (!touch) {
    await tab.press('Tab');
    const focused = await tab.evaluate(() => document.activeElement.id);
    if (focused !== 'restart') throw new Error(`${what}: after the end, Tab from the terminal reaches "${focused}"`);
  }
  await (touch ? press('#restart') : tab.press('Enter'));
  await waitForStatus(tab, RUNNING);
  await waitForScreen(tab, SIZE_PROMPT, `${what}: after the button`);
  await pastedPass(tab, what);
  // Enter once the program has ended, as each new run starts here: a new
  // run, on a clean screen.
  await examples(tab, what, touch);
  console.log(`${what}: the page in view at each step; when the program ends, the status says so once, with the button`);
  if (size === DESKTOP) {
    await newRun(tab, `${what}: before the paste keys`);
    await pasteKeys(tab, what);
    await otherKeys(tab, what);
    await tab.press('Enter');
    await waitForScreen(tab, SIZE_PROMPT, `${what}: before the restarts`);
    await restartTime(tab, what, 9);
    await checkHelp(tab, what, 'keyboard');
    if (engine === 'chromium') await checkAccessibility(tab, what);
  }
  if (touch && size === PHONE) {
    await newRun(tab, `${what}: before the phone's keyboard`);
    await phoneKeyboard(tab, what);
    await phoneTurned(tab, what);
    await checkHelp(tab, what, 'touch');
    await control(tab, 'D');
    await waitForStatus(tab, ENDED);
    await checkAccessibility(tab, `${what}, ended`);
  }
  if (screenshotsIn && engine === 'chromium') {
    if (size === DESKTOP) await threeByThree(tab, join(screenshotsIn, 'page.png'));
    if (size === PHONE) await examplePass(tab, 'example-by-hand', press, join(screenshotsIn, 'page-phone.png'));
    if (size === TURNED) await examplePass(tab, 'example-wrapping', press, join(screenshotsIn, 'page-phone-landscape.png'));
  }
  await tab.close();
  const held = await openPage(browser, heldUrl, viewport);
  await busySign(held, what);
  await held.close();
}

async function main() {
  const page = await readFile(pageFile, 'utf8');
  const url = pathToFileURL(resolve(pageFile)).href;
  const scratch = await mkdtemp(join(tmpdir(), 'detcheck-held-'));
  const heldFile = join(scratch, 'held.html');
  await writeFile(heldFile, heldPage(page));
  try {
    for (const engine of engines) {
      const started = performance.now();
      const browser = await launch(engine);
      try {
        for (const name of SIZES_IN[engine]) {
          await atSize(browser, url, pathToFileURL(heldFile).href, SIZES.find((size) => nameOf(size) === name));
        }
        if (engine === 'chromium') {
          await failures(browser, page);
          await failedRun(browser, page);
          await served(browser, page);
        }
      } finally {
        await browser.close();
      }
      console.log(`measure: ${engine}: all of its cases in ${((performance.now() - started) / 1000).toFixed(0)} s`);
    }
  } finally {
    await rm(scratch, { recursive: true, force: true });
  }
  if (faults.length > 0) throw new Error(faults.join('\n'));
  // What WebKit's driver cannot watch.
  const watched = engines.filter((engine) => engine !== 'webkit');
  if (watched.length > 0) console.log(`${watched.join(', ')}: the page asked for nothing outside itself, and no console showed an error`);
}

main().catch((error) => {
  console.error(`browser test: ${error.message}`);
  exit(1);
});
