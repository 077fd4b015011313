// Says whose code the program of a build tree holds or needs, from the
// linker's map (a tree configured with -DDETCHECK_LINK_MAP=ON), as JSON on
// standard output:
//   node scripts/linked.mjs BUILD_TREE
// { "static": [...], "dynamic": [...], "system": [...] }: the Debian
// packages whose files were linked into the program, those whose shared
// libraries it loads, each with its versions and the files taken from it,
// and the DLLs of Windows itself that it loads. detcheck's own files (in
// the build tree) are left out. A file linked from outside the tree that
// no Debian package holds, or a package that scripts/libraries.mjs does not
// know, stops it with status 1, naming it.
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync, realpathSync } from 'node:fs';
import { basename, isAbsolute, join, relative, resolve } from 'node:path';
import { argv, exit } from 'node:process';
import { libraryOf } from './libraries.mjs';

const fail = (message) => {
  console.error(`linked.mjs: ${message}`);
  exit(1);
};
const tree = argv[2];
if (!tree || argv.length > 3) {
  console.error('usage: node scripts/linked.mjs BUILD_TREE');
  exit(2);
}
const mapPath = join(tree, 'detcheck.map');
if (!existsSync(mapPath)) fail(`${mapPath}: no link map (configure with -DDETCHECK_LINK_MAP=ON)`);
const map = readFileSync(mapPath, 'utf8').split('\n');
const cache = readFileSync(join(tree, 'CMakeCache.txt'), 'utf8');
const cached = (name) => cache.match(new RegExp(`^${name}:[A-Z]+=(.*)$`, 'm'))?.[1] ?? '';
const program = ['detcheck', 'detcheck.exe', 'detcheck.wasm']
  .map((name) => join(tree, name))
  .find(existsSync);
if (!program) fail(`${tree}: no program`);

// The files that put code or data in the program: an object file the
// linker loaded, or an archive whose members it took (an archive it only
// looked in adds nothing). GNU ld names the members it took in the map's
// first section and each loaded object on a LOAD line; lld names every
// input in its table, as FILE:(SECTION) or ARCHIVE(MEMBER):(SECTION).
const linked = new Set();
const shared = [];
if (/^\s*(Addr|VMA)\s+(Off|LMA)\s/.test(map[0])) {
  for (const line of map) {
    const input = line.match(/\s(\S+?)(\([^)]*\))?:\(/);
    if (input && input[1] !== '<internal>') linked.add(input[1]);
  }
} else {
  let members = false;
  for (const line of map) {
    if (/^Archive member included/.test(line)) {
      members = true;
      continue;
    }
    if (members && /^[A-Z][a-z]/.test(line)) members = false;
    const member = members && line.match(/^(\S+?)\([^)]*\)(\s|$)/);
    if (member) linked.add(member[1]);
    const load = line.match(/^LOAD (\S+)$/);
    if (load && /\.(o|obj)$/.test(load[1])) linked.add(load[1]);
    if (load && /\.so(\.[0-9]+)*$/.test(load[1])) shared.push(load[1]);
  }
}

// The shared libraries and DLLs the program loads, as its own headers name them.
// The build's own readelf or objdump, which know its target.
const headers = (tool, option) =>
  execFileSync(cached(tool), [option, program], { encoding: 'utf8' });
let needed = [];
let system = [];
if (program.endsWith('.exe')) {
  system = [...headers('CMAKE_OBJDUMP', '-p').matchAll(/DLL Name: (\S+)/g)].map((m) => m[1]);
} else if (!program.endsWith('.wasm')) {
  needed = [
    ...headers('CMAKE_READELF', '-d').matchAll(/\(NEEDED\)\s+Shared library: \[([^\]]+)\]/g),
  ].map((m) => m[1]);
}

// The Debian package that holds PATH, as dpkg names it: with its
// architecture where it is one of several of that name (musl-dev:arm64
// beside musl-dev:amd64). dpkg keeps a path as the package installed it,
// which on a merged /usr may be through /lib, not /usr/lib.
function owner(path) {
  const normal = resolve(path);
  const candidates = [normal, realpathSync(normal)];
  for (const candidate of [...candidates]) {
    candidates.push(candidate.startsWith('/usr/') ? candidate.slice(4) : `/usr${candidate}`);
  }
  for (const candidate of candidates) {
    try {
      const found = execFileSync('dpkg', ['-S', candidate], {
        encoding: 'utf8',
        stdio: ['ignore', 'pipe', 'ignore'],
      });
      // "PACKAGE[:ARCH][, PACKAGE...]: PATH", after any "diversion by" lines.
      const line = found.split('\n').find((text) => !text.startsWith('diversion by'));
      return line
        .replace(/: \/.*$/, '')
        .split(', ')[0]
        .trim();
    } catch {
      // not under this name: try the next
    }
  }
  return fail(`no Debian package holds ${path}, which is linked into ${program}`);
}
const packages = new Map();
function add(kind, pkg, file) {
  const key = `${kind} ${pkg}`;
  if (!packages.has(key)) {
    // Built-Using names the source packages whose code a package built
    // from a source of its own (a cross compiler's C library) holds.
    const [name, architecture, version, source, sourceVersion, builtUsing] = execFileSync(
      'dpkg-query',
      [
        '-W',
        '-f',
        '${Package}\t${Architecture}\t${Version}\t${source:Package}\t${source:Version}\t${Built-Using}',
        pkg,
      ],
      { encoding: 'utf8' },
    ).split('\t');
    if (!libraryOf(name)) {
      fail(
        `${name} is linked into ${program}, but scripts/libraries.mjs does not say what its licence asks`,
      );
    }
    packages.set(key, {
      kind,
      name,
      architecture,
      version,
      source,
      sourceVersion,
      builtUsing,
      files: new Set(),
    });
  }
  packages.get(key).files.add(basename(file));
}
const root = realpathSync(tree);
for (const file of linked) {
  const path = resolve(tree, file);
  // detcheck's own objects and archives, which the build tree holds.
  if (!isAbsolute(file) || !relative(root, realpathSync(path)).startsWith('..')) continue;
  add('static', owner(path), path);
}
for (const name of needed) {
  const path = shared.find((file) => basename(file) === name);
  if (!path) fail(`${program} needs ${name}, which its link map does not name`);
  add('dynamic', owner(resolve(tree, path)), path);
}

const byName = (a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0);
const listed = (kind) =>
  [...packages.values()]
    .filter((pkg) => pkg.kind === kind)
    .sort(byName)
    // eslint-disable-next-line no-unused-vars -- kind is left out: the list it is in says it
    .map(({ kind: _, files, ...pkg }) => ({ ...pkg, files: [...files].sort() }));
console.log(
  JSON.stringify(
    { static: listed('static'), dynamic: listed('dynamic'), system: system.sort() },
    null,
    2,
  ),
);
