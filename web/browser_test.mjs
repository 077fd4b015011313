// Tests the page made by web/build.sh in headless Chromium: serves it on
// loopback, types and pastes recorded sessions at its terminal, and checks
// that the terminal then shows what a Unix terminal shows for the same keys,
// on a desktop and on a phone; checks the page with axe-core, and that each
// way the page can fail is said plainly.
//   node web/browser_test.mjs PAGEDIR [--screenshots DIR]
// Chromium is Debian's (/usr/bin/chromium, or CHROMIUM); puppeteer-core
// drives it. Prints the time from Enter on the last number of a 12x12 pass
// to the next prompt, and from Enter to the prompt of a new run: measures,
// not tests.
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { dirname, extname, join, normalize, resolve, sep } from 'node:path';
import { argv, env, exit } from 'node:process';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const SOURCE = join(dirname(fileURLToPath(import.meta.url)), '..');
const SESSIONS = join(SOURCE, 'tests', 'sessions');
const WAIT_LIMIT_MS = 30000;
const POLL_MS = 5;
// Where the program waits for a line: after the size prompt, taken from the
// program's own source, and after the prompt for a row's first number when
// each row is typed on one line.
const SIZE_PROMPT = (await readFile(join(SOURCE, 'src', 'dialogue', 'dialogue.h'), 'utf8'))
  .match(/SIZE_PROMPT\[\] = "([^"\\]*)";/)[1];
const ROW_PROMPT = 'first number\n';
// The types the server gives; the module goes as application/octet-stream,
// as from a server that does not know WebAssembly.
const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.txt': 'text/plain; charset=utf-8',
};

const pageDir = argv[2];
const screenshotsIn = argv[3] === '--screenshots' ? argv[4] : null;
if (!pageDir) {
  console.error('usage: node web/browser_test.mjs PAGEDIR [--screenshots DIR]');
  exit(2);
}
// Whatever the page or the browser does wrong, gathered for the end.
const faults = [];

// A static file server for PAGEDIR on loopback: GET and nothing else, no
// headers beyond the content type, as the simplest server would. Its
// `replaced` maps a path to the body it gives instead of the file's, or to
// null for a file it does not have.
function serve(root) {
  const server = createServer(async (request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    const file = join(root, path.endsWith('/') ? join(path, 'index.html') : path);
    try {
      if (request.method !== 'GET' || !file.startsWith(root + sep)) throw new Error('refused');
      const replaced = server.replaced[path];
      if (replaced === null) throw new Error('left out');
      const body = replaced ?? (await readFile(file));
      response.writeHead(200, { 'Content-Type': TYPES[extname(file)] ?? 'application/octet-stream' });
      response.end(body);
    } catch {
      if (!(path in server.replaced)) faults.push(`the page asked for ${request.url}, which it does not have`);
      response.writeHead(404).end();
    }
  });
  server.replaced = {};
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// The screen, with the scrollback: each line as the program and the echo
// wrote it (a line the terminal wrapped joined again), without the blanks
// at its end, and without the empty lines at the bottom.
async function screen(page) {
  return page.evaluate(
    () =>
      new Promise((resolve) => {
        // The callback of an empty write comes once every earlier write is on the screen.
        terminal.write('', () => {
          const buffer = terminal.buffer.active;
          const lines = [];
          for (let i = 0; i < buffer.length; i++) {
            const row = buffer.getLine(i);
            if (row.isWrapped) lines[lines.length - 1] += row.translateToString(false);
            else lines.push(row.translateToString(false));
          }
          resolve(lines.map((line) => line.trimEnd()).join('\n').trimEnd());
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
async function waitUntilScreen(page, accepts, wanted, what) {
  const deadline = Date.now() + WAIT_LIMIT_MS;
  let shown = '';
  while (Date.now() < deadline) {
    shown = await screen(page);
    if (accepts(shown)) return;
    await new Promise((resolve) => setTimeout(resolve, POLL_MS));
  }
  throw new Error(`${what}: the screen shows\n${shown}\n---- and not\n${wanted}\n----`);
}

// Waits until the screen shows TEXT, and nothing else.
async function waitForScreen(page, text, what) {
  const expected = asShown(text);
  await waitUntilScreen(page, (shown) => shown === expected, expected, what);
}

// Waits until the screen ends with TEXT.
async function waitForEnding(page, text, what) {
  const ending = asShown(text);
  await waitUntilScreen(page, (shown) => shown.endsWith(ending), `... ${ending}`, what);
}

// Waits until the status line says TEXT.
async function waitForStatus(page, text) {
  await page.waitForFunction((want) => document.getElementById('status').textContent.startsWith(want),
    { timeout: WAIT_LIMIT_MS }, text);
}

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

async function typeLine(page, line) {
  await page.keyboard.type(line);
  await page.keyboard.press('Enter');
}

async function controlKey(page, letter) {
  await page.keyboard.down('Control');
  await page.keyboard.press(`Key${letter}`);
  await page.keyboard.up('Control');
}

// Pastes TEXT into the terminal as the browser does with the clipboard's text.
async function paste(page, text) {
  await page.evaluate((pasted) => {
    const data = new DataTransfer();
    data.setData('text/plain', pasted);
    const target = document.querySelector('#terminal textarea');
    target.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
  }, text);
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
async function typeKeys(page, keys) {
  for (const key of keys) {
    if (key.startsWith('Ctrl+')) await controlKey(page, key.slice('Ctrl+'.length));
    else if (KEY_NAMES.includes(key)) await page.keyboard.press(key);
    else await page.keyboard.type(key);
  }
  await page.keyboard.press('Enter');
}

// The recorded 2x2 pass typed key by key, each line once the program waits
// for it, each with a slip mended by the editing keys; then Ctrl-D at the
// start of a line, where the program ends with status 0. A Unix terminal
// shows the output with each line as typed after the prompt it answers.
async function typedPass(page) {
  const { lines, output } = await session('full_pass');
  const parts = outputBetweenReads(output);
  let expected = '';
  for (const [index, line] of lines.slice(0, -1).entries()) {
    expected += parts[index];
    await waitForScreen(page, expected, `typed 2x2 pass, before "${line}"`);
    const slip = SLIPS.find((entry) => entry.line === line);
    await typeKeys(page, slip ? slip.keys : [line]);
    expected += `${line}\n`;
  }
  expected += parts[lines.length - 1];
  await waitForScreen(page, expected, 'typed 2x2 pass, at its end');
  await controlKey(page, 'D');
  await waitForStatus(page, 'detcheck ended with exit status 0.');
  await waitForScreen(page, expected, 'typed 2x2 pass, after Ctrl-D');
  console.log('browser: a 2x2 pass typed, then Ctrl-D: the screen a Unix terminal shows, status 0');
}

// The recorded 12x12 pass pasted but for its last number row, which is
// typed; the time from Enter on it to the next prompt is measured; then 0x0
// ends the program. A paste is echoed at once, before the program reads it.
async function pastedPass(page) {
  const { lines, output } = await session('order_twelve');
  const parts = outputBetweenReads(output);
  const last = lines.length - 2; // the last number row; 0x0 follows it
  await waitForScreen(page, parts[0], 'pasted 12x12 pass, before the paste');
  await paste(page, lines.slice(0, last).join('\n') + '\n');
  const echoed = parts[0] + lines.slice(0, last).join('\n') + '\n';
  await waitForScreen(page, echoed + parts.slice(1, last + 1).join(''), 'pasted 12x12 pass, pasted');
  await page.keyboard.type(lines[last]);
  const before = performance.now();
  await page.keyboard.press('Enter');
  const expected = echoed + parts.slice(1, last + 1).join('') + `${lines[last]}\n` + parts.slice(last + 1).join('');
  await waitForScreen(page, expected, 'pasted 12x12 pass, after its last number');
  const elapsed = performance.now() - before;
  await typeLine(page, '0x0');
  await waitForStatus(page, 'detcheck ended with exit status 0.');
  await waitForScreen(page, expected + '0x0', 'pasted 12x12 pass, after 0x0');
  console.log('browser: a 12x12 pass pasted: the screen a Unix terminal shows, status 0');
  console.log(`measure: 12x12 pass in the page, Enter on the last number to the next prompt: ${elapsed.toFixed(0)} ms`);
}

// Ctrl-D inside a line sends what it holds without a line end: "0x", then
// "0" and Enter, make the line 0x0 that ends the program. Ctrl-C stops the
// program, and shows as ^C. Tab moves the focus out of the terminal.
async function otherKeys(page) {
  await page.keyboard.type('0x');
  await controlKey(page, 'D');
  await typeLine(page, '0');
  await waitForStatus(page, 'detcheck ended with exit status 0.');
  await waitForScreen(page, `${SIZE_PROMPT}0x0`, 'Ctrl-D inside a line');
  await page.keyboard.press('Enter');
  await waitForStatus(page, 'detcheck is running.');
  await waitForScreen(page, SIZE_PROMPT, 'before Ctrl-C');
  await page.keyboard.type('2x');
  await controlKey(page, 'C');
  await waitForStatus(page, 'detcheck was stopped by Ctrl-C.');
  await waitForScreen(page, `${SIZE_PROMPT}2x^C`, 'Ctrl-C');
  // Tab leaves the terminal, for the keyboard alone to reach the rest of the page.
  await page.keyboard.press('Tab');
  if (await page.evaluate(() => document.getElementById('terminal').contains(document.activeElement))) {
    throw new Error('Tab: the focus stays in the terminal');
  }
  await page.focus('#terminal textarea');
  console.log('browser: Ctrl-D inside a line sends it without a line end; Ctrl-C stops the program; Tab leaves the terminal');
}

// A 3x3 pass, each line typed at its prompt, for the screenshot: det(A) = 24
// and det(B) = 1.
async function threeByThree(page, file) {
  const lines = ['3x3', '2 -1 0', '1 3 2', '0 1 4', '1 2 3', '0 1 4', '5 6 0'];
  for (const [index, line] of lines.entries()) {
    await waitForEnding(page, index === 0 ? SIZE_PROMPT : ROW_PROMPT, `3x3 pass, before "${line}"`);
    await typeLine(page, line);
  }
  await waitForEnding(page, `24 x 1 = 24\n\n\n${SIZE_PROMPT}`, '3x3 pass, at its end');
  await page.screenshot({ path: file });
  console.log(`browser: screenshot after a 3x3 pass in ${file}`);
}

// The median time of RUNS restarts, from Enter after Ctrl-C to the first
// prompt of the new run on the screen.
async function restartTime(page, runs) {
  const times = [];
  for (let run = 0; run < runs; run++) {
    await controlKey(page, 'C');
    await waitForStatus(page, 'detcheck was stopped by Ctrl-C.');
    const before = performance.now();
    await page.keyboard.press('Enter');
    await waitForScreen(page, SIZE_PROMPT, 'restarted');
    times.push(performance.now() - before);
  }
  times.sort((a, b) => a - b);
  console.log(`measure: restart, Enter to the first prompt, median of ${runs}: ${times[runs >> 1].toFixed(0)} ms`);
}

// Fails unless the page comes to fit its window (it fits the terminal to a
// new width once the browser has laid it out): no sideways scrolling, of
// the page or of the terminal, and the cursor's cell inside the terminal.
async function checkFits(page, what) {
  const deadline = Date.now() + WAIT_LIMIT_MS;
  let misfit = await misfitOf(page);
  while (misfit && Date.now() < deadline) {
    await new Promise((resolve) => setTimeout(resolve, POLL_MS));
    misfit = await misfitOf(page);
  }
  if (misfit) throw new Error(`${what}: ${misfit}`);
}

// What keeps the page from fitting its window, or null.
function misfitOf(page) {
  return page.evaluate(() => {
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
  });
}

// The recorded 2x2 pass on a phone: typed line by line, the page fitting
// at each prompt, then ended with the key under the terminal for Ctrl-D;
// then pasted whole; then stopped with the key for Ctrl-C.
async function phonePasses(page) {
  const { lines, output } = await session('full_pass');
  const parts = outputBetweenReads(output);
  await waitForStatus(page, 'detcheck is running.');
  let expected = '';
  for (const [index, line] of lines.slice(0, -1).entries()) {
    expected += parts[index];
    await waitForScreen(page, expected, `phone, typed 2x2 pass, before "${line}"`);
    await checkFits(page, `phone, before "${line}"`);
    await typeLine(page, line);
    expected += `${line}\n`;
  }
  expected += parts[lines.length - 1];
  await waitForScreen(page, expected, 'phone, typed 2x2 pass, at its end');
  await page.tap('#end-input');
  await waitForStatus(page, 'detcheck ended with exit status 0.');
  await page.tap('#restart');
  await waitForStatus(page, 'detcheck is running.');
  await waitForScreen(page, parts[0], 'phone, before the paste');
  await paste(page, lines.join('\n') + '\n');
  await waitForStatus(page, 'detcheck ended with exit status 0.');
  await waitForScreen(page, parts[0] + lines.join('\n') + '\n' + parts.slice(1).join(''), 'phone, pasted 2x2 pass');
  await page.keyboard.press('Enter');
  await waitForStatus(page, 'detcheck is running.');
  await page.keyboard.type('2x');
  await page.tap('#stop');
  await waitForStatus(page, 'detcheck was stopped by Ctrl-C.');
  await waitForScreen(page, `${SIZE_PROMPT}2x^C`, 'phone, the key for Ctrl-C');
  console.log('browser: on a phone, a 2x2 pass typed and one pasted: the screen a Unix terminal shows; the keys under the terminal end the input and stop the program');
}

// Turns the phone on its side and back, typing a line too long for the
// narrow terminal at the prompt: the page fits each way.
async function phoneTurned(page, phone) {
  await page.keyboard.press('Enter');
  await waitForScreen(page, SIZE_PROMPT, 'phone, turned');
  await page.keyboard.type('9'.repeat(60));
  for (const [width, height] of [[phone.height, phone.width], [phone.width, phone.height]]) {
    await page.setViewport({ ...phone, width, height });
    await waitForScreen(page, SIZE_PROMPT + '9'.repeat(60), `phone, at ${width}x${height}`);
    await checkFits(page, `phone, at ${width}x${height}`);
  }
  await controlKey(page, 'U');
  await waitForScreen(page, SIZE_PROMPT, 'phone, turned, line erased');
  await checkFits(page, 'phone, turned, line erased');
  console.log('browser: on a phone, turned on its side and back, no sideways scrolling and the cursor in view');
}

// Fails unless the help under the terminal is the one for KIND of device,
// 'keyboard' or 'touch', and only that one.
async function checkHelp(page, kind) {
  const shown = await page.$$eval('#keys span', (spans) =>
    spans.filter((span) => span.getClientRects().length > 0).map((span) => span.className));
  if (shown.join() !== kind) throw new Error(`the help shown is "${shown.join()}", not "${kind}"`);
  console.log(`browser: the help for ${kind === 'touch' ? 'a touch screen' : 'a keyboard'}`);
}

// Runs axe-core on the page, and fails on any violation.
async function checkAccessibility(page, what) {
  await page.addScriptTag({ path: join(SOURCE, 'web', 'node_modules', 'axe-core', 'axe.min.js') });
  const { violations, passes } = await page.evaluate(async () => {
    const results = await axe.run(document);
    return {
      violations: results.violations.map((rule) => `${rule.id}: ${rule.help} (${rule.nodes.length})`),
      passes: results.passes.length,
    };
  });
  if (violations.length > 0) throw new Error(`axe-core, ${what}:\n${violations.join('\n')}`);
  console.log(`browser: axe-core, ${what}: ${passes} rules passed, no violation`);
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

// The ways the page can fail, each with what the status line must then say.
const FAILURES = [
  // Opened from the disk, where browsers refuse workers and modules
  { fault: 'opened as a file', file: true, says: 'This page cannot run opened as a file: it must be served over HTTP. In its folder, run python3 -m http.server and open http://localhost:8000/' },
  // A copy of the page without the program
  { fault: 'no module', replaced: { '/detcheck.wasm': null }, says: 'detcheck could not run: detcheck.wasm was not found (404 Not Found).' },
  // A server that answers every path with a page
  { fault: 'not WebAssembly', replaced: { '/detcheck.wasm': '<!DOCTYPE html>' }, says: 'detcheck could not run: detcheck.wasm is not a WebAssembly module this browser can run (' },
  // The module as the compiler made it, before web/build.sh
  { fault: 'no Asyncify', replaced: { '/detcheck.wasm': WITHOUT_ASYNCIFY }, says: 'detcheck could not run: detcheck.wasm was not built with Asyncify, which web/build.sh adds.' },
  // A copy of the page without the worker
  { fault: 'no worker', replaced: { '/worker.js': null }, says: 'detcheck could not run: worker.js was not found (404 Not Found).' },
  // A worker that fails as it starts
  { fault: 'worker fails', replaced: { '/worker.js': 'throw new Error("broken");' }, says: 'detcheck could not run: its worker failed: Uncaught Error: broken.' },
];

// Opens the page as each row of FAILURES has it, and checks what the
// status line says: what went wrong, and at no time that the program runs.
async function failures(browser, server, origin, root) {
  for (const row of FAILURES) {
    server.replaced = row.replaced ?? {};
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(() => {
      window.statuses = [];
      new MutationObserver(() => {
        const status = document.getElementById('status')?.textContent;
        if (status && status !== window.statuses.at(-1)) window.statuses.push(status);
      }).observe(document, { childList: true, characterData: true, subtree: true });
    });
    await page.goto(row.file ? `file://${root}/index.html` : `${origin}/`);
    await waitForStatus(page, row.says);
    const statuses = await page.evaluate(() => window.statuses);
    if (statuses.some((status) => status.includes('running'))) {
      throw new Error(`${row.fault}: the status said "${statuses.join('", then "')}"`);
    }
    console.log(`browser: ${row.fault}: "${statuses.at(-1)}"`);
    await page.close();
  }
  server.replaced = {};
}

// Watches PAGE for what must not happen: errors in its console or the
// page, failed requests, and requests to anywhere but ORIGIN.
function watch(page, origin) {
  page.on('console', (message) => {
    if (message.type() === 'error') faults.push(`console error: ${message.text()}`);
  });
  page.on('pageerror', (error) => faults.push(`page error: ${error.message}`));
  page.on('requestfailed', (request) => faults.push(`request failed: ${request.url()}`));
  page.on('request', (request) => {
    const url = request.url();
    const own = [`${origin}/`, `blob:${origin}/`, 'data:'];
    if (!own.some((start) => url.startsWith(start))) faults.push(`the page fetched ${url}`);
  });
}

const DESKTOP = { width: 1000, height: 900 };
const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// Opens the page at ORIGIN in a new tab of VIEWPORT's size, watched.
async function openPage(browser, origin, viewport) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  watch(page, origin);
  await page.goto(`${origin}/`);
  return page;
}

async function desktop(browser, origin) {
  const page = await openPage(browser, origin, DESKTOP);
  await typedPass(page);
  // Enter once the program has ended: a new run, on a clean screen.
  await page.keyboard.press('Enter');
  await waitForStatus(page, 'detcheck is running.');
  await pastedPass(page);
  // The button does the same.
  await page.click('#restart');
  await waitForStatus(page, 'detcheck is running.');
  await waitForScreen(page, SIZE_PROMPT, 'after the button');
  console.log('browser: Enter and the button each start the program again, on a clean screen');
  await otherKeys(page);
  await page.keyboard.press('Enter');
  await waitForScreen(page, SIZE_PROMPT, 'before the restarts');
  await restartTime(page, 9);
  await checkHelp(page, 'keyboard');
  await checkAccessibility(page, 'desktop');
  if (screenshotsIn) await threeByThree(page, join(screenshotsIn, 'page.png'));
  await page.close();
}

async function phone(browser, origin) {
  const page = await openPage(browser, origin, PHONE);
  await phonePasses(page);
  await phoneTurned(page, PHONE);
  await checkHelp(page, 'touch');
  await checkAccessibility(page, 'phone');
  if (screenshotsIn) await threeByThree(page, join(screenshotsIn, 'page-phone.png'));
  await page.close();
}

async function main() {
  const root = normalize(pageDir).replace(/[/\\]$/, '');
  const server = await serve(root);
  const origin = `http://127.0.0.1:${server.address().port}`;
  const profile = await mkdtemp(join(tmpdir(), 'detcheck-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: env.CHROMIUM ?? '/usr/bin/chromium',
    userDataDir: profile,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
  try {
    await desktop(browser, origin);
    await phone(browser, origin);
    await failures(browser, server, origin, resolve(root));
  } finally {
    await browser.close();
    server.close();
    await rm(profile, { recursive: true, force: true });
  }
  if (faults.length > 0) throw new Error(faults.join('\n'));
  console.log('browser: nothing fetched from outside the page\'s folder, no error in the console');
}

main().catch((error) => {
  console.error(`browser test: ${error.message}`);
  exit(1);
});
