// The program's own texts that the page needs, read from the program's
// source, so that the page holds no copy of its own: the prompt for a size,
// where a pass begins and an example may be typed, and the line that opens
// a determinant's terms.
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const SOURCE = join(dirname(fileURLToPath(import.meta.url)), '..');

export function sizePrompt() {
  const header = readFileSync(join(SOURCE, 'src', 'dialogue', 'dialogue.h'), 'utf8');
  const found = header.match(/^constexpr char SIZE_PROMPT\[\] = "([^"\\]*)";$/m);
  if (!found) throw new Error('src/dialogue/dialogue.h has no SIZE_PROMPT of plain characters');
  return found[1];
}

export function termsHeading() {
  const header = readFileSync(join(SOURCE, 'src', 'dialogue', 'working.h'), 'utf8');
  const found = header.match(/^constexpr char TERMS_HEADING\[\] =\s*"([^"\\]*)";$/m);
  if (!found) throw new Error('src/dialogue/working.h has no TERMS_HEADING of plain characters');
  return found[1];
}
