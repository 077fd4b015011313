// Times the WebAssembly build of the determinant beside its floor, under Node
// and in Chromium, Firefox and WebKit, and how much slower its first run is
// than the next ones: the first determinant of the program under Node, and
// the first 12x12 pass of the page.
//   node benchmark/wasm_benchmark.mjs TREE PAGE [ENGINE...] [--rounds N] [--runs N]
// TREE is the WebAssembly build tree (detcheck_wasm_benchmark.wasm and
// detcheck.wasm), PAGE the page web/build.sh makes of its detcheck.wasm;
// the engines are node, chromium, firefox and webkit, all of them if none
// is named. Every time is wall-clock ms, as performance.now() tells it, and
// each figure is the median of its rounds, with their least and greatest.
// It prints what it measured and asserts nothing about it.
import { spawn } from 'node:child_process';
import { mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { argv, execPath, exit } from 'node:process';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { ENGINES, launch } from '../web/engines.mjs';
import { sizePrompt } from '../web/program_texts.mjs';
import { passLines } from '../web/notebook.js';

const SOURCE = join(dirname(fileURLToPath(import.meta.url)), '..');
const ALL_ENGINES = ['node', ...ENGINES];
// Each browser's window: the page at a desktop's size.
const VIEWPORT = { width: 1280, height: 800 };
// The line that ends a determinant's display.
const DETERMINANT_SHOWN = /Determinant value = -?\d+\n/;
const LIMIT_MS = 60000;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const spread = (values) =>
  `${Math.min(...values).toFixed(1)}\u2013${Math.max(...values).toFixed(1)}`;
const figure = (values) => `${median(values).toFixed(1)} (${spread(values)})`;
const ratioFigure = (values) =>
  `${median(values).toFixed(2)}x (${Math.min(...values).toFixed(2)}\u2013${Math.max(...values).toFixed(2)})`;

// Runs in the engine itself, so it refers to nothing outside: compiles the
// benchmark's module from BASE64, warms both exports, then times ROUNDS of
// each, side by side, the one and the other going first in turn. The
// module's only imports are the C library's stream calls, linked but
// never made: each answers EBADF.
async function timeKernelAndFloor(base64, rounds) {
  const EBADF = 8;
  const WARM_CALLS = 3;
  const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
  const module = await WebAssembly.compile(bytes);
  const imports = {};
  for (const { module: from, name } of WebAssembly.Module.imports(module)) {
    imports[from] = imports[from] ?? {};
    imports[from][name] = () => EBADF;
  }
  const { exports } = await WebAssembly.instantiate(module, imports);
  exports._initialize();
  // Some browsers tell the time to the millisecond alone: each sample is
  // the mean of a few calls, so that the rounding stays small beside it.
  const CALLS = 4;
  const timed = (call) => {
    const start = performance.now();
    for (let i = 0; i < CALLS; i++) call();
    return (performance.now() - start) / CALLS;
  };
  const kernel = () => exports.determinant_12();
  const floor = () => exports.floor_12(rounds);
  for (let i = 0; i < WARM_CALLS; i++) {
    kernel();
    floor();
  }
  const times = { kernel: [], floor: [], determinant: kernel() };
  for (let round = 0; round < rounds; round++) {
    const pair = round % 2 === 0 ? ['kernel', 'floor'] : ['floor', 'kernel'];
    for (const name of pair) times[name].push(timed(name === 'kernel' ? kernel : floor));
  }
  return times;
}

// The program under Node's WASI, as scripts/wasi_run.mjs runs it, given a
// 12x12 pass in two parts: the ms from the size and the first matrix until
// its determinant is shown, and from the second matrix until the next size
// prompt, which takes two determinants.
async function firstDeterminantUnderNode(program, { sizePrompt, lines }) {
  // Through cat: the program's standard input is then a pipe, as a shell
  // gives it, which wasi_run.mjs opens again to read it as it blocks;
  // Node's own socket cannot be opened again, and a read finds it empty.
  const child = spawn(
    'sh',
    [
      '-c',
      'cat | exec "$0" --no-warnings "$1" "$2"',
      execPath,
      join(SOURCE, 'scripts', 'wasi_run.mjs'),
      program,
    ],
    { stdio: ['pipe', 'pipe', 'inherit'] },
  );
  let output = '';
  let heard = () => {};
  child.stdout.setEncoding('utf8');
  child.stdout.on('data', (chunk) => {
    output += chunk;
    heard();
  });
  const until = (accepts) =>
    new Promise((done, fail) => {
      const timer = setTimeout(
        () => fail(new Error('the program under Node did not answer in time')),
        LIMIT_MS,
      );
      heard = () => {
        if (!accepts(output)) return;
        clearTimeout(timer);
        done(performance.now());
      };
      heard();
    });
  const prompts = (count) => (text) => text.split(sizePrompt).length > count;
  await until(prompts(1));
  const start = performance.now();
  child.stdin.write(
    lines
      .slice(0, 13)
      .map((line) => `${line}\n`)
      .join(''),
  );
  const shown = await until((text) => DETERMINANT_SHOWN.test(text));
  child.stdin.write(
    lines
      .slice(13)
      .map((line) => `${line}\n`)
      .join(''),
  );
  const end = await until(prompts(2));
  child.stdin.end('0x0\n');
  await new Promise((done) => child.on('close', done));
  return { first: shown - start, nextTwo: (end - shown) / 2 };
}

// Put at the top of the page: notes the time of each line the page gives
// the program, and of each time the program waits for one, and defines
// timedExample(ID), which presses an example's button and resolves with the
// ms from its first line to the program's wait at the next size prompt.
const PAGE_HOOK = `<script>
(() => {
  const given = [];
  const waits = [];
  let heard = () => {};
  // An example's button, greyed where it cannot be used.
  const usable = (button) => button.getAttribute('aria-disabled') !== 'true';
  const PageWorker = window.Worker;
  window.Worker = class extends PageWorker {
    constructor(...args) {
      super(...args);
      this.addEventListener('message', ({ data }) => {
        if (!('waiting' in data)) return;
        waits.push({ at: performance.now(), lines: data.waiting });
        setTimeout(() => heard(), 0);
      });
    }
    postMessage(message, ...rest) {
      if (message && 'input' in message) given.push(performance.now());
      super.postMessage(message, ...rest);
    }
  };
  window.timedExample = (id) => new Promise((done) => {
    const button = document.getElementById(id);
    const from = given.length;
    heard = () => {
      const wait = waits[waits.length - 1];
      if (given.length > from && wait.lines === given.length && usable(button)) done(wait.at - given[from]);
    };
    button.click();
  });
  window.exampleUsable = (id) => usable(document.getElementById(id));
  window.firstWait = () => waits[0].at;
})();
</script>`;

// In a fresh tab of BROWSER, the page's 12x12 example three times over:
// the first pass's ms, and the mean of the next two; and the ms from the
// page's start to the program's first wait for a line, at its prompt.
async function firstPassInPage(browser, url) {
  const tab = await browser.open(url, VIEWPORT);
  try {
    const deadline = Date.now() + LIMIT_MS;
    while (!(await tab.evaluate(() => window.exampleUsable('example-twelve')))) {
      if (Date.now() > deadline)
        throw new Error('the page did not come to its size prompt in time');
      await new Promise((done) => setTimeout(done, 20));
    }
    const prompt = await tab.evaluate(() => window.firstWait());
    const passes = [];
    for (let pass = 0; pass < 3; pass++)
      passes.push(await tab.evaluate(() => window.timedExample('example-twelve')));
    return { first: passes[0], nextTwo: (passes[1] + passes[2]) / 2, prompt };
  } finally {
    await tab.close();
  }
}

// The program's prompt for a size, which ends every pass, as the page
// takes it; and, from page.js itself, the lines that type its 12x12
// example, as the page types them.
async function fromThePage() {
  const script = await readFile(join(SOURCE, 'web', 'page.js'), 'utf8');
  const generator = script.match(/^function twelveByTwelve\(\) \{$[^]*?^\}$/m);
  if (!generator) throw new Error('web/page.js has no function twelveByTwelve');
  return {
    sizePrompt: sizePrompt(),
    lines: passLines(new Function(`${generator[0]}\nreturn twelveByTwelve();`)()),
  };
}

function options() {
  const words = argv.slice(2);
  const settings = { rounds: 11, runs: 5, engines: [] };
  const rest = [];
  for (let i = 0; i < words.length; i++) {
    if (words[i] === '--rounds' || words[i] === '--runs')
      settings[words[i].slice(2)] = Number(words[++i]);
    else rest.push(words[i]);
  }
  const [tree, page, ...engines] = rest;
  const unknown = engines.filter((engine) => !ALL_ENGINES.includes(engine));
  if (!tree || !page || unknown.length > 0 || !(settings.rounds > 0) || !(settings.runs > 0)) {
    console.error(
      `usage: node benchmark/wasm_benchmark.mjs TREE PAGE [${ALL_ENGINES.join('|')}...] [--rounds N] [--runs N]`,
    );
    exit(2);
  }
  return {
    ...settings,
    tree: resolve(tree),
    page: resolve(page),
    engines: engines.length > 0 ? engines : ALL_ENGINES,
  };
}

const settings = options();
const module = (await readFile(join(settings.tree, 'detcheck_wasm_benchmark.wasm'))).toString(
  'base64',
);
const pageTexts = await fromThePage();
const scratch = await mkdtemp(join(tmpdir(), 'detcheck-benchmark-'));
const hooked = join(scratch, 'page.html');
await writeFile(
  hooked,
  (await readFile(settings.page, 'utf8')).replace('<head>', `<head>\n${PAGE_HOOK}`),
);

const determinants = new Set();
const kernelRows = [];
const firstRows = [];
try {
  for (const engine of settings.engines) {
    const firsts = [];
    let times;
    if (engine === 'node') {
      times = await timeKernelAndFloor(module, settings.rounds);
      for (let run = 0; run < settings.runs; run++) {
        firsts.push(
          await firstDeterminantUnderNode(join(settings.tree, 'detcheck.wasm'), pageTexts),
        );
      }
    } else {
      const browser = await launch(engine);
      try {
        const tab = await browser.open('about:blank', VIEWPORT);
        times = await tab.evaluate(timeKernelAndFloor, module, settings.rounds);
        await tab.close();
        for (let run = 0; run < settings.runs; run++)
          firsts.push(await firstPassInPage(browser, pathToFileURL(hooked).href));
      } finally {
        await browser.close();
      }
    }
    kernelRows.push([
      engine,
      figure(times.kernel),
      figure(times.floor),
      `${(median(times.kernel) / median(times.floor)).toFixed(2)}x`,
    ]);
    const first = firsts.map((run) => run.first);
    const nextTwo = firsts.map((run) => run.nextTwo);
    const ratios = firsts.map((run) => run.first / run.nextTwo);
    const prompt = engine === 'node' ? '' : figure(firsts.map((run) => run.prompt));
    firstRows.push([
      engine === 'node' ? 'node (determinant)' : `${engine} (pass)`,
      figure(first),
      figure(nextTwo),
      ratioFigure(ratios),
      prompt,
    ]);
    // Not a timing: every engine must work out the same determinant.
    determinants.add(times.determinant);
    if (determinants.size > 1)
      throw new Error(
        `${engine} works out the determinant as ${times.determinant}, not as the others do`,
      );
  }
} finally {
  await rm(scratch, { recursive: true, force: true });
}

const table = (title, head, rows) => {
  const widths = head.map((_, i) => Math.max(head[i].length, ...rows.map((row) => row[i].length)));
  const line = (row) => `  ${row.map((cell, i) => cell.padEnd(widths[i])).join('  ')}`.trimEnd();
  console.log(`${title}\n${line(head)}\n${rows.map(line).join('\n')}`);
};
table(
  `measure: ms per 12x12 determinant, medians of ${settings.rounds} rounds side by side (least\u2013greatest)`,
  ['engine', 'kernel', 'floor', 'ratio'],
  kernelRows,
);
table(
  `measure: the first run against the next two, ms, medians of ${settings.runs} fresh starts (least\u2013greatest)`,
  ['engine', 'first', 'next two, mean', 'ratio', 'prompt at'],
  firstRows,
);
