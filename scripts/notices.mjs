// Writes the notices of a program linked with libraries of others: which
// libraries it holds, what each licence asks and how the release meets it,
// then each package's copyright file and the licence texts, as the build
// machine holds them:
//   node scripts/notices.mjs [--crlf] [--licence WHERE] LINKED.json VERSION PLATFORM > NOTICES
// LINKED.json is what scripts/linked.mjs says of the program; --crlf ends
// each line with CR LF, as Windows' Notepad wants them. WHERE is where
// detcheck's own licence is: the name of the file beside the notices
// (LICENSE, the default), "above" (the page's comment, which opens with
// it), or "here", for a file that travels alone: its text is then given
// after the list.
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { argv, exit, stdout } from 'node:process';
import { fileURLToPath } from 'node:url';
import { libraryOf } from './libraries.mjs';

const usage = () => {
  console.error(
    'usage: node scripts/notices.mjs [--crlf] [--licence WHERE] LINKED.json VERSION PLATFORM',
  );
  exit(2);
};
const args = argv.slice(2);
let crlf = false;
let licenceAt = 'LICENSE';
while (args[0]?.startsWith('--')) {
  const option = args.shift();
  if (option === '--crlf') crlf = true;
  else if (option === '--licence' && args.length > 0) licenceAt = args.shift();
  else usage();
}
if (args.length !== 3) usage();
const [linkedPath, version, platform] = args;
const LICENSE = join(dirname(fileURLToPath(import.meta.url)), '..', 'LICENSE');
const linked = JSON.parse(readFileSync(linkedPath, 'utf8'));
const WIDTH = 72;
const RULE = '='.repeat(WIDTH);

// TEXT as lines of at most WIDTH characters, each starting with INDENT.
function wrap(text, indent = '') {
  const lines = [];
  let line = indent;
  for (const word of text.split(/\s+/)) {
    if (line.length > indent.length && line.length + 1 + word.length > WIDTH) {
      lines.push(line);
      line = indent;
    }
    line += (line.length > indent.length ? ' ' : '') + word;
  }
  lines.push(line);
  return lines.join('\n');
}
// A package as dpkg names it: with its architecture, unless it is for all.
const debName = (pkg) =>
  pkg.architecture === 'all' ? pkg.name : `${pkg.name}:${pkg.architecture}`;
const file = (path) => `==== ${path} ====\n\n${readFileSync(path, 'utf8').trimEnd()}\n`;

const libraries = linked.static.map((pkg) => ({ pkg, library: libraryOf(pkg.name) }));
const texts = [...new Set(libraries.flatMap(({ library }) => library.texts))];
const ownLicence =
  { above: 'above', here: 'its text follows the list' }[licenceAt] ?? `in ${licenceAt}`;
const parts = [
  `detcheck ${version} for ${platform}: the code of others in this program`,
  wrap(
    `The program is detcheck's own code, under its MIT licence (${ownLicence}), linked ` +
      'statically with code from the libraries below, as the linker took it from the ' +
      "Debian packages of the machine that built this release (the program's link map " +
      'names each file):',
  ),
  libraries
    .map(({ pkg, library }) =>
      wrap(
        `- ${library.name}: ${pkg.files.join(', ')}, from ` +
          `Debian's ${debName(pkg)} ${pkg.version}; licence ${library.licence}.`,
        '  ',
      ).replace(/^ {2}/, ''),
    )
    .join('\n'),
  ...(licenceAt === 'here' ? [readFileSync(LICENSE, 'utf8').trimEnd()] : []),
  wrap(
    'For each library, below: what its licence asks of whoever passes the program ' +
      "on, how this release meets it, and the package's copyright file, as the build " +
      'machine holds it. The licence texts the copyright files point to come last.',
  ),
];
for (const { pkg, library } of libraries) {
  parts.push(
    `${RULE}\n${library.name}: Debian's ${debName(pkg)} ${pkg.version}\n${RULE}`,
    wrap(`What its licence asks: ${library.asks}`),
    wrap(`How this release meets it: ${library.meets(pkg, version)}`),
    file(`/usr/share/doc/${pkg.name}/copyright`),
  );
}
if (texts.length > 0) {
  parts.push(
    `${RULE}\nThe licence texts\n${RULE}`,
    ...texts.map((name) => file(`/usr/share/common-licenses/${name}`)),
  );
}
const notices = `${parts.join('\n\n').trimEnd()}\n`;
stdout.write(crlf ? notices.replace(/\n/g, '\r\n') : notices);
