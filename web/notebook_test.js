// Tests the page's notebook without a browser: links read and refused,
// the copies (the LaTeX compiled by pdflatex, where CI installs it), and
// the practice passes' promises, checked by exact determinants.
//   node --test web/notebook_test.js
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import {
  PRACTICE_KINDS,
  exactDeterminant,
  passFragment,
  passLatex,
  passLines,
  passText,
  practicePass,
  readFragment,
} from './notebook.js';

// Fragments a person might write, and what the page reads of them.
const FRAGMENTS = [
  // the grammar's own example, with the terms
  {
    fragment: '2x2:3,1;2,4:1,2;3,-1:terms',
    pass: {
      order: 2,
      a: [
        [3, 1],
        [2, 4],
      ],
      b: [
        [1, 2],
        [3, -1],
      ],
      terms: true,
    },
  },
  // blanks, as an address bar writes them, around numbers and in the size
  { fragment: '1%20x%201:%207%20:-8', pass: { order: 1, a: [[7]], b: [[-8]], terms: false } },
  // both ends of the 32-bit range
  {
    fragment: '1x1:-2147483648:2147483647',
    pass: { order: 1, a: [[-2147483648]], b: [[2147483647]], terms: false },
  },
  // nothing: no pass, and nothing said
  { fragment: '', read: {} },
];
// Fragments the page refuses, each with the reason it gives.
const REFUSED = [
  // a fragment that is no pass at all
  {
    fragment: 'about',
    error: 'it does not start with a size such as 3x3, but with \u201cabout\u201d',
  },
  { fragment: '2x3:1,2,3;4,5,6:1,2,3;4,5,6', error: 'its size, 2x3, is not square' },
  { fragment: '13x13:1:1', error: 'its size, 13x13, is not between 1x1 and 12x12' },
  { fragment: '0x0::', error: 'its size, 0x0, is not between 1x1 and 12x12' },
  { fragment: '2x2', error: 'it has no first matrix: a colon comes before each' },
  { fragment: '2x2:1,2;3,4', error: 'it has no second matrix: a colon comes before each' },
  { fragment: '2x2:1,2:1,2;3,4', error: 'the first matrix has 1 row, not 2' },
  // a missing number
  { fragment: '2x2:1,2;3,4:1,2;3', error: 'row 2 of the second matrix has 1 number, not 2' },
  {
    fragment: '2x2:1,2;3,:1,2;3,4',
    error: '\u201c\u201d in row 2 of the first matrix is not a whole number',
  },
  {
    fragment: '2x2:1,two;3,4:1,2;3,4',
    error: '\u201ctwo\u201d in row 1 of the first matrix is not a whole number',
  },
  {
    fragment: '2x2:1,2;3,4:1.5,2;3,4',
    error: '\u201c1.5\u201d in row 1 of the second matrix is not a whole number',
  },
  {
    fragment: '1x1:2147483648:1',
    error:
      '\u201c2147483648\u201d in row 1 of the first matrix is outside the 32-bit range, -2147483648 to 2147483647',
  },
  {
    fragment: '1x1:1:1:term',
    error: 'after the second matrix comes \u201cterm\u201d, where only \u201cterms\u201d may',
  },
  {
    fragment: '1x1:1:1:terms:x',
    error: 'after the second matrix comes \u201cterms:x\u201d, where only \u201cterms\u201d may',
  },
  { fragment: '1x1:%E0:1', error: 'its address has a % that starts no character' },
];

test('a link is read as its pass, and a pass gives the link', () => {
  for (const row of FRAGMENTS) {
    const read = readFragment(row.fragment);
    assert.deepEqual(read, row.read ?? { pass: row.pass }, row.fragment);
    if (row.pass)
      assert.deepEqual(
        readFragment(passFragment(row.pass)),
        read,
        `${row.fragment}, written again`,
      );
  }
});

test('a link that holds no pass is refused with its reason', () => {
  for (const row of REFUSED)
    assert.deepEqual(readFragment(row.fragment), { error: row.error }, row.fragment);
});

test('a pass is typed as its size and rows', () => {
  assert.deepEqual(passLines(FRAGMENTS[0].pass), ['2x2', '3 1', '2 4', '1 2', '3 -1']);
});

// A pass done, as the page reads it from the program's lines.
function done(a, b, ab, determinants, extra = {}) {
  const part = (rows, determinant) => ({
    rows,
    lines: rows.map((row) => row.map((value) => String(value).padStart(4)).join('')),
    determinant,
  });
  return {
    order: a.length,
    a,
    b,
    terms: false,
    identity: null,
    shown: {
      a: part(a, determinants[0]),
      b: part(b, determinants[1]),
      ab: part(ab, determinants[2]),
    },
    product: `${determinants[0]} x ${determinants[1]} = ${determinants[2]}`,
    ...extra,
  };
}
const BY_HAND = done(
  [
    [3, 1],
    [2, 4],
  ],
  [
    [1, 2],
    [3, -1],
  ],
  [
    [6, 5],
    [14, 0],
  ],
  ['10', '-7', '-70'],
);
// det(A) = 3000000000 and det(B) = 2800000000 wrap; so does the product.
const WRAPPING = done(
  [
    [50000, 3],
    [7, 60000],
  ],
  [
    [40000, 1],
    [2, 70000],
  ],
  [
    [2000000006, 260000],
    [400000, -94967289],
  ],
  ['-1294967317', '-1494967298', '-1696171990'],
);

test("the copy as text is the terminal's lines of the pass", () => {
  assert.equal(
    passText({
      ...BY_HAND,
      identity: 'det(AB) = det(A) x det(B) holds: both sides are -70 modulo 2^32.',
    }),
    [
      'Input first matrix',
      '   3   1',
      '   2   4',
      'Determinant value = 10',
      '',
      'Input second matrix',
      '   1   2',
      '   3  -1',
      'Determinant value = -7',
      '',
      'Create product of matrices',
      '   6   5',
      '  14   0',
      'Determinant value of product matrix = -70',
      '',
      'Product of determinant values of first two matrices:',
      '10 x -7 = -70',
      'det(AB) = det(A) x det(B) holds: both sides are -70 modulo 2^32.',
      '',
    ].join('\n'),
  );
});

test('the copy as LaTeX says = where the values are the true ones, and a congruence where they wrapped', () => {
  const latex = passLatex(BY_HAND);
  assert.match(latex, /\\det\(A\) = 10\n/);
  assert.match(latex, /\\quad -70 = 10 \\cdot \(-7\)\n/);
  assert.doesNotMatch(latex, /equiv|pmod/);
  const wrapped = passLatex(WRAPPING);
  assert.match(wrapped, /AB \\equiv \\begin\{pmatrix\}/);
  assert.match(wrapped, /\\det\(A\) \\equiv -1294967317 \\pmod\{2\^\{32\}\}/);
  assert.match(
    wrapped,
    /-1696171990 \\equiv \(-1294967317\) \\cdot \(-1494967298\) \\pmod\{2\^\{32\}\}/,
  );
});

// pdflatex, where it is installed, compiles each copy in a document that
// loads amsmath: a 12x12 pass needs more columns than amsmath gives.
test('the copy as LaTeX compiles', (t) => {
  try {
    execFileSync('pdflatex', ['--version'], { stdio: 'ignore' });
  } catch {
    if (process.env.CI) throw new Error('no pdflatex (Debian: texlive-latex-base)');
    t.skip('no pdflatex (Debian: texlive-latex-base)');
    return;
  }
  const twelve = Array.from({ length: 12 }, (_, i) =>
    Array.from({ length: 12 }, (_, j) => (i === j ? 2 : 0)),
  );
  const passes = {
    BY_HAND,
    WRAPPING,
    twelve: done(
      twelve,
      twelve,
      twelve.map((row) => row.map((v) => v * 2)),
      ['4096', '4096', '16777216'],
    ),
  };
  const folder = mkdtempSync(join(tmpdir(), 'notebook-latex-'));
  t.after(() => rmSync(folder, { recursive: true, force: true }));
  for (const [name, pass] of Object.entries(passes)) {
    const document = `\\documentclass{article}\n\\usepackage{amsmath}\n\\begin{document}\n${passLatex(pass)}\\end{document}\n`;
    writeFileSync(join(folder, `${name}.tex`), document);
    try {
      execFileSync('pdflatex', ['-interaction=nonstopmode', '-halt-on-error', `${name}.tex`], {
        cwd: folder,
        stdio: 'pipe',
      });
    } catch (error) {
      assert.fail(`${name}: pdflatex failed:\n${error.stdout}`);
    }
  }
});

// A generator of whole numbers, the same in every run: x -> 48271x mod 2^31 - 1.
function seeded(seed) {
  let x = seed;
  return (n) => {
    x = (x * 48271) % 2147483647;
    return x % n;
  };
}
const product = (values) => values.reduce((total, value) => total * BigInt(value), 1n);

// Each kind of practice, of each size, twenty times: small numbers, and
// what the kind promises of both matrices.
const PROMISES = {
  any: () => true,
  singular: (rows) => exactDeterminant(rows) === 0n,
  unimodular: (rows) => [1n, -1n].includes(exactDeterminant(rows)),
  triangular: (rows) => {
    const upper = rows.every((row, i) => row.every((value, j) => j >= i || value === 0));
    const lower = rows.every((row, i) => row.every((value, j) => j <= i || value === 0));
    return (
      (upper || lower) &&
      exactDeterminant(rows) === product(rows.map((row, i) => row[i])) &&
      !rows.some((row, i) => row[i] === 0)
    );
  },
};

test('each kind of practice pass keeps its promise', () => {
  assert.deepEqual(Object.keys(PRACTICE_KINDS), [...Object.keys(PROMISES), 'swapped']);
  const random = seeded(1);
  for (const [kind, promise] of Object.entries(PROMISES)) {
    for (let order = 2; order <= 12; order++) {
      for (let time = 0; time < 20; time++) {
        const pass = practicePass(kind, order, random);
        const where = `${kind} ${order}x${order}: ${passFragment(pass)}`;
        assert.equal(pass.order, order, where);
        for (const rows of [pass.a, pass.b]) {
          assert.equal(rows.length, order, where);
          assert.ok(
            rows.every(
              (row) =>
                row.length === order &&
                row.every((value) => Number.isInteger(value) && Math.abs(value) <= 9),
            ),
            where,
          );
          assert.ok(promise(rows), where);
        }
        const swapped = practicePass('swapped', 0, random, pass);
        assert.equal(exactDeterminant(swapped.a), -exactDeterminant(pass.a), `${where}, swapped`);
        assert.deepEqual(swapped.b, pass.b, `${where}, swapped`);
        const moved = swapped.a
          .map((row, i) => (row.join() === pass.a[i].join() ? 0 : 1))
          .reduce((a, b) => a + b);
        assert.ok(
          moved === 2 ||
            pass.a.some((row, i) => pass.a.findIndex((other) => other.join() === row.join()) !== i),
          `${where}, swapped`,
        );
      }
    }
  }
});

// The exact determinant against the definition, by cofactors along the
// first row, on random matrices with zeros where a pivot would be.
test("the exact determinant is the definition's", () => {
  const cofactors = (rows) =>
    rows.length === 1
      ? BigInt(rows[0][0])
      : rows[0].reduce((sum, value, j) => {
          const minor = rows.slice(1).map((row) => row.filter((_, column) => column !== j));
          return sum + (j % 2 === 0 ? 1n : -1n) * BigInt(value) * cofactors(minor);
        }, 0n);
  const random = seeded(7);
  for (let order = 1; order <= 6; order++) {
    for (let time = 0; time < 30; time++) {
      const rows = Array.from({ length: order }, () =>
        Array.from({ length: order }, () => (random(3) === 0 ? 0 : random(2001) - 1000)),
      );
      assert.equal(exactDeterminant(rows), cofactors(rows), JSON.stringify(rows));
    }
  }
});
