// Mutation testing of the line editor: makes copies of web/line_editor.js
// each with one small change (an operator swapped, a number made one
// larger, a statement dropped), runs the editor's tests on each, and lists
// the changes no test caught. A developer's tool, not part of CI: every
// change it lists is either a fault the tests would let through or one
// that cannot change what a user sees.
//   node web/mutate.mjs [LINE_EDITOR.js]
import { spawn } from 'node:child_process';
import { copyFile, mkdir, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { availableParallelism } from 'node:os';
import { dirname, join } from 'node:path';
import { argv } from 'node:process';
import { fileURLToPath } from 'node:url';

const WEB = dirname(fileURLToPath(import.meta.url));
const TESTS = ['line_editor_test.js', 'line_editor_random_test.js'];
// A test run that takes longer than this is a change that loops: caught.
const TIME_LIMIT_MS = 120000;

// Each swap: a pattern, searched for in the code outside strings,
// regular expressions and comments, and what it becomes.
const SWAPS = [
  [/===/g, '!=='],
  [/!==/g, '==='],
  [/(?<![<=>!])<(?![<=])/g, '<='],
  [/<=/g, '<'],
  [/(?<![=>-])>(?![>=])/g, '>='],
  [/>=/g, '>'],
  [/&&/g, '||'],
  [/\|\|/g, '&&'],
  [/ \+ /g, ' - '],
  [/ - /g, ' + '],
  [/ \+= /g, ' -= '],
  [/ -= /g, ' += '],
  [/\+\+/g, '--'],
  [/--/g, '++'],
  [/Math\.max/g, 'Math.min'],
  [/Math\.min/g, 'Math.max'],
  [/\btrue\b/g, 'false'],
  [/\bfalse\b/g, 'true'],
  [/!(?=[\w(])/g, ''],
];

// LINE with its strings, regular expressions and comment blanked out, so
// that no change is made inside them; the same length.
function codeOf(line) {
  if (/^\s*(\/\/|\*)/.test(line) || /= \/.*\/[gu]*;$/.test(line)) return ' '.repeat(line.length);
  let code = '';
  let quote = null;
  for (let i = 0; i < line.length; i++) {
    const character = line[i];
    if (quote) {
      code += ' ';
      if (character === '\\') {
        code += ' ';
        i++;
      } else if (character === quote) {
        quote = null;
      }
    } else if (character === "'" || character === '`') {
      quote = character;
      code += ' ';
    } else if (line.startsWith('//', i)) {
      return code + ' '.repeat(line.length - i);
    } else {
      code += character;
    }
  }
  return code;
}

// The changed copies of SOURCE: { line, was, now, text }.
function mutants(source) {
  const lines = source.split('\n');
  const made = [];
  const make = (index, now) =>
    made.push({
      line: index + 1,
      was: lines[index].trim(),
      now: now.trim(),
      text: [...lines.slice(0, index), now, ...lines.slice(index + 1)].join('\n'),
    });
  for (const [index, line] of lines.entries()) {
    const code = codeOf(line);
    for (const [pattern, replacement] of SWAPS) {
      for (const found of code.matchAll(pattern)) {
        make(
          index,
          line.slice(0, found.index) + replacement + line.slice(found.index + found[0].length),
        );
      }
    }
    for (const found of code.matchAll(/\b(0x[0-9a-f]+|\d+)\b/gi)) {
      const value = Number(found[0]) + 1;
      const bumped = found[0].startsWith('0x') ? `0x${value.toString(16)}` : String(value);
      make(index, line.slice(0, found.index) + bumped + line.slice(found.index + found[0].length));
    }
    // A statement of its own on its line, but not a declaration, whose
    // loss only fails to run.
    if (/;$/.test(code.trimEnd()) && !/^\s*(const|let|import|export)\b/.test(code)) make(index, '');
  }
  return made;
}

// Runs the tests in DIRECTORY; resolves to whether they passed.
function passes(directory) {
  return new Promise((resolve) => {
    const run = spawn(
      'node',
      ['--test', '--test-reporter=dot', ...TESTS.map((test) => join(directory, test))],
      { stdio: 'ignore', timeout: TIME_LIMIT_MS },
    );
    run.on('close', (status) => resolve(status === 0));
  });
}

// Makes DIRECTORY, with the tests and the editor's TEXT in it.
async function prepare(directory, text) {
  await mkdir(directory);
  for (const test of TESTS) await copyFile(join(WEB, test), join(directory, test));
  await writeFile(join(directory, 'line_editor.js'), text);
}

const editor = argv[2] ?? join(WEB, 'line_editor.js');
const source = await readFile(editor, 'utf8');
const all = mutants(source);
// Inside web/, where the tests find their packages.
const scratch = await mkdtemp(join(WEB, '.mutants-'));
const survivors = [];
try {
  await prepare(join(scratch, 'original'), source);
  if (!(await passes(join(scratch, 'original'))))
    throw new Error('the tests fail on the editor as it is');
  let next = 0;
  const worker = async (slot) => {
    const directory = join(scratch, String(slot));
    await prepare(directory, source);
    while (next < all.length) {
      const mutant = all[next++];
      await writeFile(join(directory, 'line_editor.js'), mutant.text);
      if (await passes(directory)) survivors.push(mutant);
    }
  };
  await Promise.all(Array.from({ length: availableParallelism() }, (_, slot) => worker(slot)));
} finally {
  await rm(scratch, { recursive: true, force: true });
}
survivors.sort((a, b) => a.line - b.line);
for (const { line, was, now } of survivors)
  console.log(`line ${line}: ${was}\n      -> ${now || '(dropped)'}`);
const killed = all.length - survivors.length;
console.log(
  `${all.length} changes, ${killed} caught (${((100 * killed) / all.length).toFixed(1)}%), ${survivors.length} not`,
);
