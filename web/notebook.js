// What the page does with a pass apart from running it: the pass as the
// fragment of a link, read back with what is wrong with it; the pass as
// the terminal shows it and as LaTeX, to copy; and practice passes. A pass
// here is { order, a, b, terms }, two matrices of ORDER rows of numbers,
// and whether the terms are shown. A pass done adds what the program wrote
// of it: SHOWN, its parts a, b and ab, each { lines, rows, determinant },
// the lines of a matrix as shown, their numbers and its determinant; and
// PRODUCT and IDENTITY, its lines "det(A) x det(B) = det(AB)" and, where
// the terms are shown, the line that says that the identity holds.
//
// The fragment's grammar, each part apart from the next by a colon:
//   fragment = size ":" matrix ":" matrix [ ":terms" ]
//   size     = N "x" N, N from 1 to 12
//   matrix   = N rows apart by ";", each N numbers apart by ","
//   number   = an optional "-" and digits, from -2147483648 to 2147483647
// so that 3x3:2,-3,1;4,0,-5;-1,6,3:1,2,0;0,1,1;3,0,1 is a 3x3 pass.

export const MAX_ORDER = 12;
const INT_MIN = -(2n ** 31n);
const INT_MAX = 2n ** 31n - 1n;
const TERMS_PART = 'terms';
const WHICH = ['first matrix', 'second matrix'];

// The fragment (without its "#") that stands for PASS.
export function passFragment(pass) {
  const matrix = (rows) => rows.map((row) => row.join(',')).join(';');
  const parts = [`${pass.order}x${pass.order}`, matrix(pass.a), matrix(pass.b)];
  return [...parts, ...(pass.terms ? [TERMS_PART] : [])].join(':');
}

// Reads FRAGMENT, a link's (without its "#", as the address holds it):
// gives { pass }, or { error } saying what is wrong with it, or {} where
// it is empty.
export function readFragment(fragment) {
  if (fragment === '') return {};
  let text;
  try {
    text = decodeURIComponent(fragment);
  } catch {
    return { error: 'its address has a % that starts no character' };
  }
  const parts = text.split(':');
  const size = parts[0].trim().match(/^(\d{1,3}) *x *(\d{1,3})$/);
  if (!size)
    return {
      error: `it does not start with a size such as 3x3, but with \u201c${cut(parts[0])}\u201d`,
    };
  const [rows, columns] = [Number(size[1]), Number(size[2])];
  if (rows !== columns) return { error: `its size, ${rows}x${columns}, is not square` };
  if (rows < 1 || rows > MAX_ORDER)
    return { error: `its size, ${rows}x${rows}, is not between 1x1 and ${MAX_ORDER}x${MAX_ORDER}` };
  if (parts.length < 3)
    return { error: `it has no ${WHICH[parts.length - 1]}: a colon comes before each` };
  const extra = parts.slice(3);
  if (extra.length > 1 || (extra.length === 1 && extra[0].trim() !== TERMS_PART)) {
    return {
      error: `after the second matrix comes \u201c${cut(extra.join(':'))}\u201d, where only \u201c${TERMS_PART}\u201d may`,
    };
  }
  const matrices = [];
  for (const [index, which] of WHICH.entries()) {
    const read = readMatrix(parts[index + 1], rows, which);
    if (read.error) return read;
    matrices.push(read.rows);
  }
  return { pass: { order: rows, a: matrices[0], b: matrices[1], terms: extra.length === 1 } };
}

// Reads the matrix WHICH of ORDER rows from TEXT: gives { rows } of
// numbers, or { error }.
function readMatrix(text, order, which) {
  const lines = text.split(';');
  if (lines.length !== order)
    return {
      error: `the ${which} has ${lines.length} ${plural(lines.length, 'row')}, not ${order}`,
    };
  const rows = [];
  for (const [index, line] of lines.entries()) {
    const numbers = line.split(',').map((number) => number.trim());
    if (numbers.length !== order) {
      return {
        error: `row ${index + 1} of the ${which} has ${numbers.length} ${plural(numbers.length, 'number')}, not ${order}`,
      };
    }
    for (const number of numbers) {
      const where = `\u201c${cut(number)}\u201d in row ${index + 1} of the ${which}`;
      if (!/^-?\d+$/.test(number)) return { error: `${where} is not a whole number` };
      // Read as a BigInt, which holds any number of digits, to be told
      // apart from the range an int holds.
      const value = BigInt(number);
      if (value < INT_MIN || value > INT_MAX)
        return { error: `${where} is outside the 32-bit range, ${INT_MIN} to ${INT_MAX}` };
    }
    rows.push(numbers.map(Number));
  }
  return { rows };
}

const plural = (count, word) => (count === 1 ? word : `${word}s`);
// TEXT, or its start where it is long, to be quoted in a reason.
const cut = (text) => (text.length > 20 ? `${text.slice(0, 20)}\u2026` : text);

// The lines that type PASS at the program's size prompt.
export function passLines(pass) {
  return [
    `${pass.order}x${pass.order}`,
    ...pass.a.map((row) => row.join(' ')),
    ...pass.b.map((row) => row.join(' ')),
  ];
}

// The headings of a pass's parts, as the program writes them.
export const HEADINGS = {
  a: 'Input first matrix',
  b: 'Input second matrix',
  ab: 'Create product of matrices',
  product: 'Product of determinant values of first two matrices:',
};

// DONE, a pass done, as the terminal shows it, without the prompts and
// terms: each matrix and its determinant, then their product.
export function passText(done) {
  const part = (key, label) => [
    HEADINGS[key],
    ...done.shown[key].lines,
    `${label} = ${done.shown[key].determinant}`,
    '',
  ];
  return (
    [
      ...part('a', 'Determinant value'),
      ...part('b', 'Determinant value'),
      ...part('ab', 'Determinant value of product matrix'),
      HEADINGS.product,
      done.product,
      ...(done.identity ? [done.identity] : []),
    ].join('\n') + '\n'
  );
}

// DONE, a pass done, as LaTeX for a document that loads amsmath: each
// matrix as a pmatrix with its determinant, then det(AB) = det(A) det(B)
// with the numbers. Where a value the program shows is not the true one
// but that modulo 2^32, it is said so, as a congruence.
export function passLatex(done) {
  // LEFT = RIGHT, or where EXACT is false, LEFT congruent to RIGHT.
  const relation = (left, right, exact) =>
    exact ? `${left} = ${right}` : `${left} \\equiv ${right} \\pmod{2^{32}}`;
  const matrix = (rows) =>
    `\\begin{pmatrix}\n${rows.map((row) => row.join(' & ')).join(' \\\\\n')}\n\\end{pmatrix}`;
  const parts = [
    { name: 'A', shown: done.shown.a, exact: done.a },
    { name: 'B', shown: done.shown.b, exact: done.b },
    { name: 'AB', shown: done.shown.ab, exact: exactProduct(done.a, done.b) },
  ];
  const lines = ['% detcheck: a pass; needs \\usepackage{amsmath}'];
  // amsmath's matrices take 10 columns unless told more.
  if (done.order > 10) lines.push(`\\setcounter{MaxMatrixCols}{${done.order}}`);
  for (const part of parts) {
    const rowsExact = part.shown.rows.every((row, i) =>
      row.every((value, j) => BigInt(value) === BigInt(part.exact[i][j])),
    );
    part.determinantExact = BigInt(part.shown.determinant) === exactDeterminant(part.exact);
    lines.push(
      '\\[',
      `${relation(part.name, matrix(part.shown.rows), rowsExact)},`,
      `\\qquad ${relation(`\\det(${part.name})`, part.shown.determinant, part.determinantExact)}`,
      '\\]',
    );
  }
  const [a, b, ab] = parts.map((part) => part.shown.determinant);
  const factor = (value) => (value.startsWith('-') ? `(${value})` : value);
  const holdsExactly =
    parts.every((part) => part.determinantExact) && BigInt(a) * BigInt(b) === BigInt(ab);
  lines.push(
    '\\[',
    `\\det(AB) = \\det(A)\\det(B): \\quad ${relation(ab, `${factor(a)} \\cdot ${factor(b)}`, holdsExactly)}`,
    '\\]',
  );
  return lines.join('\n') + '\n';
}

// The product of A and B, of numbers, exactly, as BigInts.
function exactProduct(a, b) {
  return a.map((row) =>
    b[0].map((_, j) => row.reduce((sum, value, k) => sum + BigInt(value) * BigInt(b[k][j]), 0n)),
  );
}

// The determinant of ROWS, exactly, as a BigInt: Bareiss's elimination,
// whose every division is exact, with a row swapped in where a pivot is 0.
export function exactDeterminant(rows) {
  const m = rows.map((row) => row.map((value) => BigInt(value)));
  const n = m.length;
  let sign = 1n;
  let previous = 1n;
  for (let k = 0; k < n - 1; k++) {
    if (m[k][k] === 0n) {
      const swap = m.findIndex((row, i) => i > k && row[k] !== 0n);
      if (swap < 0) return 0n;
      [m[k], m[swap]] = [m[swap], m[k]];
      sign = -sign;
    }
    for (let i = k + 1; i < n; i++) {
      for (let j = k + 1; j < n; j++) m[i][j] = (m[i][j] * m[k][k] - m[i][k] * m[k][j]) / previous;
    }
    previous = m[k][k];
  }
  return sign * m[n - 1][n - 1];
}

// The kinds of practice pass, by name, each with what the page calls it:
// any; singular (det 0); det 1 or -1; triangular; and the last pass with
// two rows of its first matrix swapped. Both matrices are of the kind, and
// their numbers from -SMALL to SMALL.
const SMALL = 9;
export const PRACTICE_KINDS = {
  any: 'any',
  singular: 'singular',
  unimodular: 'det \u00b11',
  triangular: 'triangular',
  swapped: 'rows swapped',
};

// A practice pass of KIND and ORDER (2 to 12), from RANDOM(N), a whole
// number from 0 to N - 1; for "swapped", PREVIOUS, the last pass, with
// two rows of its first matrix swapped, so that det(A) and det(AB) change
// sign, and its order.
export function practicePass(kind, order, random, previous = null) {
  if (kind === 'swapped') {
    const i = random(previous.order);
    const j = (i + 1 + random(previous.order - 1)) % previous.order;
    const a = previous.a.map((row) => [...row]);
    [a[i], a[j]] = [a[j], a[i]];
    return { order: previous.order, a, b: previous.b.map((row) => [...row]), terms: false };
  }
  const make = {
    any: anyMatrix,
    singular: singularMatrix,
    unimodular: unimodularMatrix,
    triangular: triangularMatrix,
  }[kind];
  return { order, a: make(order, random), b: make(order, random), terms: false };
}

const small = (random) => random(2 * SMALL + 1) - SMALL;
const fits = (row) => row.every((value) => Math.abs(value) <= SMALL);

function anyMatrix(order, random) {
  return Array.from({ length: order }, () => Array.from({ length: order }, () => small(random)));
}

// A matrix with a row that is another's, its negation, or the sum of two
// others where that stays small: plainly singular to one who looks.
function singularMatrix(order, random) {
  const rows = anyMatrix(order, random);
  const i = random(order);
  const j = (i + 1 + random(order - 1)) % order;
  const k = random(order);
  const sum = rows[j].map((value, column) => value + rows[k][column]);
  if (k !== i && k !== j && fits(sum)) {
    rows[i] = sum;
  } else {
    const negate = random(2) === 0;
    rows[i] = rows[j].map((value) => (negate ? -value : value));
  }
  return rows;
}

// The identity, changed by adding one row to or taking it from another,
// as long as its numbers stay small, and by swapping and negating rows:
// none of which changes the determinant but in sign.
function unimodularMatrix(order, random) {
  const rows = Array.from({ length: order }, (_, i) =>
    Array.from({ length: order }, (_, j) => (i === j ? 1 : 0)),
  );
  for (let step = 0; step < 4 * order * order; step++) {
    const i = random(order);
    const j = (i + 1 + random(order - 1)) % order;
    const sign = random(2) === 0 ? 1 : -1;
    const changed = rows[j].map((value, column) => value + sign * rows[i][column]);
    if (fits(changed)) rows[j] = changed;
  }
  for (let step = 0; step < order; step++) {
    const i = random(order);
    const j = (i + 1 + random(order - 1)) % order;
    [rows[i], rows[j]] = [rows[j], rows[i]];
    if (random(2) === 0) rows[i] = rows[i].map((value) => -value);
  }
  return rows;
}

// An upper or a lower triangular matrix, with no 0 on its diagonal.
function triangularMatrix(order, random) {
  const upper = random(2) === 0;
  return Array.from({ length: order }, (_, i) =>
    Array.from({ length: order }, (_, j) => {
      if (i === j) return (random(SMALL) + 1) * (random(2) === 0 ? 1 : -1);
      return (upper ? j > i : j < i) ? small(random) : 0;
    }),
  );
}
