// Tests the page made by web/build.sh in headless Chromium: serves it on
// loopback, types and pastes recorded sessions at its terminal, and checks
// that the terminal then shows what a Unix terminal shows for the same keys.
//   node web/browser_test.mjs PAGEDIR [--screenshot FILE]
// Chromium is Debian's (/usr/bin/chromium, or CHROMIUM); puppeteer-core
// drives it. Prints the time from Enter on the last number of a 12x12 pass
// to the next prompt, a measure and not a test.
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { dirname, extname, join, normalize, sep } from 'node:path';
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
const screenshotAt = argv[3] === '--screenshot' ? argv[4] : null;
if (!pageDir) {
  console.error('usage: node web/browser_test.mjs PAGEDIR [--screenshot FILE]');
  exit(2);
}
// Whatever the page or the browser does wrong, gathered for the end.
const faults = [];

// A static file server for PAGEDIR on loopback: GET and nothing else, no
// headers beyond the content type, as the simplest server would.
function serve(root) {
  const server = createServer(async (request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    const file = join(root, path.endsWith('/') ? join(path, 'index.html') : path);
    try {
      if (request.method !== 'GET' || !file.startsWith(root + sep)) throw new Error('refused');
      const body = await readFile(file);
      response.writeHead(200, { 'Content-Type': TYPES[extname(file)] ?? 'application/octet-stream' });
      response.end(body);
    } catch {
      faults.push(`the page asked for ${request.url}, which it does not have`);
      response.writeHead(404).end();
    }
  });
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

// Lines of the 2x2 pass typed with a slip, and the keys that mend it (a
// letter: with Ctrl): each leaves on the screen what a terminal that only
// moved the cursor back, or erased too little, would not have erased.
const SLIPS = [
  // An arrow key, echoed as ^[[D, taken back a character at a time, ^[ at once
  { line: '1 2', typed: '1 2', mends: ['ArrowLeft', 'Backspace', 'Backspace', 'Backspace'], then: '' },
  { line: '3 4', typed: '3 45', mends: ['Backspace', 'Backspace'], then: '4' }, // Backspace
  { line: '5 6', typed: '7 8', mends: ['U'], then: '5 6' }, // Ctrl-U, the whole line
  { line: '7 8', typed: '7 9 9', mends: ['W', 'W'], then: '8' }, // Ctrl-W, a word and its blank
];

// The recorded 2x2 pass typed key by key, each line once the program waits
// for it, three of them with a slip mended; then Ctrl-D at the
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
    if (slip) {
      await page.keyboard.type(slip.typed);
      for (const mend of slip.mends) {
        if (mend.length === 1) await controlKey(page, mend);
        else await page.keyboard.press(mend);
      }
      await typeLine(page, slip.then);
    } else {
      await typeLine(page, line);
    }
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
    const page = await browser.newPage();
    await page.setViewport({ width: 1000, height: 900 });
    page.on('console', (message) => {
      if (message.type() === 'error') faults.push(`console error: ${message.text()}`);
    });
    page.on('pageerror', (error) => faults.push(`page error: ${error.message}`));
    page.on('requestfailed', (request) => faults.push(`request failed: ${request.url()}`));
    page.on('request', (request) => {
      const url = request.url();
      if (!url.startsWith(`${origin}/`) && !url.startsWith('data:')) faults.push(`the page fetched ${url}`);
    });
    await page.goto(`${origin}/`);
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
    if (screenshotAt) {
      await page.keyboard.press('Enter');
      await waitForStatus(page, 'detcheck is running.');
      await threeByThree(page, screenshotAt);
    }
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
