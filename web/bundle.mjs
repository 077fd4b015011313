// Makes the page one HTML file that needs nothing beside it: index.html
// with each stylesheet and script it names written into it, the program as
// base64, and the licences of all it holds in a comment at its top, with
// NOTICES after them, if given: the notices of the libraries linked into
// the program (scripts/notices.mjs), as the release has them. The
// program's prompt for a size and the line that opens its terms come from
// its source (program_texts.mjs), as a script of two lines.
//   node web/bundle.mjs PROGRAM.wasm OUT.html [NOTICES]
// web/build.sh calls it, with the program already given Asyncify and with
// xterm.js in node_modules.
import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { argv, exit } from 'node:process';
import { fileURLToPath } from 'node:url';
import { sizePrompt, termsHeading } from './program_texts.mjs';

const WEB = dirname(fileURLToPath(import.meta.url));
const XTERM = join(WEB, '..', 'node_modules', '@xterm', 'xterm');
const FIT = join(WEB, '..', 'node_modules', '@xterm', 'addon-fit');
const BASE64_LINE = 76;

const [program, out, notices] = argv.slice(2);
if (!program || !out) {
  console.error('usage: node web/bundle.mjs PROGRAM.wasm OUT.html [NOTICES]');
  exit(2);
}

const text = (path) => readFileSync(path, 'utf8');
// A library's script without the line naming its source map, which the
// page leaves out.
const withoutSourceMap = (path) => text(path).replace(/^\/\/# sourceMappingURL=.*\n?/m, '');
// A module's exports made the globals of a classic script, its other
// names kept inside it, apart from the page's.
function asScript(path) {
  const names = [];
  const body = text(path).replace(
    /^export (class|function|async function|const) (\w+)/gm,
    (_, kind, name) => {
      names.push(name);
      return `${kind} ${name}`;
    },
  );
  if (/^\s*(import|export)\b/m.test(body))
    throw new Error(`${path}: an import or export this cannot inline`);
  return `const { ${names.join(', ')} } = (() => {\n${body}\nreturn { ${names.join(', ')} };\n})();\n`;
}
function base64(path) {
  const encoded = readFileSync(path).toString('base64');
  return encoded.replace(new RegExp(`.{1,${BASE64_LINE}}`, 'g'), '$&\n');
}

// What each name in index.html stands for.
const contents = {
  'xterm.css': () => text(join(XTERM, 'css', 'xterm.css')),
  'page.css': () => text(join(WEB, 'page.css')),
  'xterm.js': () => withoutSourceMap(join(XTERM, 'lib', 'xterm.js')),
  'addon-fit.js': () => withoutSourceMap(join(FIT, 'lib', 'addon-fit.js')),
  'line_editor.js': () => asScript(join(WEB, 'line_editor.js')),
  'notebook.js': () => asScript(join(WEB, 'notebook.js')),
  'program_texts.js': () =>
    `const SIZE_PROMPT = ${JSON.stringify(sizePrompt())};\nconst TERMS_HEADING = ${JSON.stringify(termsHeading())};`,
  'worker.js': () =>
    `'use strict';\n${asScript(join(WEB, 'wasi_host.js'))}${text(join(WEB, 'worker.js'))}`,
  'detcheck.wasm': () => base64(program),
  'page.js': () => text(join(WEB, 'page.js')),
};
function contentOf(name) {
  if (!(name in contents)) throw new Error(`index.html names ${name}, which this does not know`);
  const content = contents[name]();
  // Inside a script or style element, the HTML parser takes these for the
  // element's end or for markup; none of the sources has them.
  if (/<\/(script|style)|<!--/i.test(content))
    throw new Error(`${name} holds text that would end its element early`);
  return content.endsWith('\n') ? content : content + '\n';
}

const licences =
  [
    ['detcheck', join(WEB, '..', 'LICENSE')],
    ['xterm.js', join(XTERM, 'LICENSE')],
    ["xterm.js's fit add-on", join(FIT, 'LICENSE')],
  ]
    .map(([name, path]) => `${name}:\n\n${text(path).trim()}\n`)
    .join('\n') + (notices ? `\n${text(notices).trim()}\n` : '');
// What would end the comment early, or open another, in an HTML parser.
if (/<!--|-->|--!>/.test(licences))
  throw new Error('a licence holds text that would end the comment early');

const page = text(join(WEB, 'index.html'))
  .replace(
    '<!DOCTYPE html>\n',
    () =>
      `<!DOCTYPE html>\n<!--\nThis page holds all it needs, under these licences.\n\n${licences}-->\n`,
  )
  .replace(
    /<link rel="stylesheet" href="([^"]+)">/g,
    (_, name) => `<style>\n${contentOf(name)}</style>`,
  )
  .replace(
    /<script([^>]*) src="([^"]+)"><\/script>/g,
    (_, attributes, name) => `<script${attributes}>\n${contentOf(name)}</script>`,
  );
writeFileSync(out, page);
