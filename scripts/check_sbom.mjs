// Checks the release's bill of materials, as scripts/sbom.mjs makes it:
//   node scripts/check_sbom.mjs RELEASE_DIR SBOM
// It must be valid against CycloneDX's published JSON schema for its
// version, as the CycloneDX library for JavaScript (pinned in
// package-lock.json) validates it; it must list every file of the
// release but SHA256SUMS, its signature, the BOM itself and the public key,
// each once, with its SHA-256; it must name the tool that made it, its
// authors and its supplier, and give each of detcheck's own components its
// package URL; what each package's program loads must be what the package
// itself names: a Debian package's Depends, for its architecture, an RPM
// package's requirements, and no Debian package for an RPM; and each
// Debian package in it must be at the version this machine has installed
// (of the architecture it names), each npm package at the lock file's.
// Prints what it found and exits 0, or names the first fault and exits 1.
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { readdirSync, readFileSync } from 'node:fs';
import { basename, dirname, join } from 'node:path';
import { argv, exit } from 'node:process';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const TOP = join(dirname(fileURLToPath(import.meta.url)), '..');
const require = createRequire(join(TOP, 'package.json'));
const { Validation } = require('@cyclonedx/cyclonedx-library');

const [releaseDir, sbomPath] = argv.slice(2);
if (!releaseDir || !sbomPath) {
  console.error('usage: node scripts/check_sbom.mjs RELEASE_DIR SBOM');
  exit(2);
}
const fail = (message) => {
  console.error(`check_sbom.mjs: ${basename(sbomPath)}: ${message}`);
  exit(1);
};
const text = readFileSync(sbomPath, 'utf8');
const bom = JSON.parse(text);

// The library's strict schema where it has one for the BOM's version (it
// has none for 1.6, whose schema is strict itself), else the schema.
const version = bom.specVersion;
let errors;
try {
  errors = await new Validation.JsonStrictValidator(version).validate(text);
} catch {
  try {
    errors = await new Validation.JsonValidator(version).validate(text);
  } catch (error) {
    fail(`CycloneDX ${version}, which the library cannot validate: ${error.message}`);
  }
}
if (errors !== null) fail(`not valid CycloneDX ${version}:\n${JSON.stringify(errors, null, 2)}`);
const libraryVersion = JSON.parse(
  readFileSync(require.resolve('@cyclonedx/cyclonedx-library/package.json'), 'utf8'),
).version;
console.log(
  `${basename(sbomPath)}: valid CycloneDX ${version} JSON, as the schema of @cyclonedx/cyclonedx-library ${libraryVersion} has it`,
);

// Every file of the release, with its digest.
const sums = new Set(['SHA256SUMS', 'SHA256SUMS.minisig', 'detcheck.pub', basename(sbomPath)]);
const wanted = readdirSync(releaseDir)
  .filter((name) => !sums.has(name))
  .sort();
const listed = bom.components.filter((c) => c.type === 'file');
const names = listed.map((c) => c.name).sort();
if (JSON.stringify(names) !== JSON.stringify(wanted)) {
  fail(`lists the files ${names.join(' ')}, not the release's ${wanted.join(' ')}`);
}
for (const file of listed) {
  const digest = createHash('sha256')
    .update(readFileSync(join(releaseDir, file.name)))
    .digest('hex');
  const stated = file.hashes.find((h) => h.alg === 'SHA-256')?.content;
  if (stated !== digest) fail(`${file.name}: SHA-256 ${stated}, not the file's ${digest}`);
}
console.log(`${basename(sbomPath)}: the release's ${listed.length} files, each with its SHA-256`);

// Who made it, and with what.
const { metadata } = bom;
if (!(metadata.tools?.components?.length > 0)) fail('its metadata names no tool that made it');
if (
  !(metadata.authors?.length > 0) ||
  !metadata.authors.every((author) => author.name && author.email)
) {
  fail('its metadata names no author with an address');
}
if (!metadata.supplier?.name) fail('its metadata names no supplier');
console.log(
  `${basename(sbomPath)}: made by ${metadata.tools.components.map((tool) => tool.name).join(', ')}, ` +
    `authors ${metadata.authors.map((author) => `${author.name} <${author.email}>`).join(', ')}, supplier ${metadata.supplier.name}`,
);

// Every component, however deep; detcheck's own, each with its package URL.
const all = [];
const walk = (list) =>
  list?.forEach((c) => {
    all.push(c);
    walk(c.components);
  });
walk(bom.components);
const release = metadata.component.version;
const own = [
  metadata.component,
  ...all.filter((c) => c.type === 'application' && c.name === 'detcheck'),
];
for (const c of own) {
  if (c.version !== release || c.purl !== `pkg:generic/detcheck@${release}`) {
    fail(
      `${c['bom-ref']}: detcheck ${c.version} with the package URL ${c.purl}, not pkg:generic/detcheck@${release}`,
    );
  }
}
console.log(
  `${basename(sbomPath)}: ${own.length} components of detcheck ${release}'s own, each pkg:generic/detcheck@${release}`,
);

// What each file's program loads, as the file names it.
const byRef = new Map(all.map((c) => [c['bom-ref'], c]));
const property = (c, name) => c.properties?.find((p) => p.name === name)?.value;
const run = (command, args) =>
  execFileSync(command, [...args], {
    encoding: 'utf8',
    stdio: ['ignore', 'pipe', 'ignore'],
  }).trim();
const sameList = (a, b) => JSON.stringify([...a].sort()) === JSON.stringify([...b].sort());
for (const file of listed) {
  const program = file.components.find((c) => c.type === 'application' && c.name === 'detcheck');
  const path = join(releaseDir, file.name);
  const needs = (bom.dependencies.find((d) => d.ref === program?.['bom-ref'])?.dependsOn ?? []).map(
    (ref) => byRef.get(ref),
  );
  if (needs.some((c) => !c))
    fail(`${file.name}: its program depends on a component the BOM does not hold`);
  const debs = needs.filter((c) => c.purl?.startsWith('pkg:deb/'));
  const rpms = needs.filter((c) => property(c, 'detcheck:rpm-requires'));
  if (file.name.endsWith('.deb')) {
    const architecture = run('dpkg-deb', ['--field', path, 'Architecture']);
    const depends = run('dpkg-deb', ['--field', path, 'Depends']).split(/,\s*/).filter(Boolean);
    if (
      debs.length !== needs.length ||
      !sameList(
        debs.map((c) => property(c, 'detcheck:deb-depends')),
        depends,
      )
    ) {
      fail(
        `${file.name}: the BOM's dependencies are not the package's Depends, ${depends.join(', ')}`,
      );
    }
    for (const c of debs) {
      if (!c.purl.endsWith(`/${c.name}?arch=${architecture}`))
        fail(`${file.name}: ${c.purl} is not for ${architecture}`);
    }
  } else if (file.name.endsWith('.rpm')) {
    const requires = run('rpm', ['-qp', '--requires', path])
      .split('\n')
      .filter((line) => !line.startsWith('rpmlib('));
    if (
      rpms.length !== needs.length ||
      !sameList(
        rpms.flatMap((c) => property(c, 'detcheck:rpm-requires').split(', ')),
        requires,
      )
    ) {
      fail(
        `${file.name}: the BOM's dependencies are not the package's requirements, ${requires.join(', ')}`,
      );
    }
  } else if (debs.length > 0 || rpms.length > 0) {
    fail(
      `${file.name}: not a package, yet its program depends on ${[...debs, ...rpms].map((c) => c.name).join(', ')}`,
    );
  }
}
console.log(`${basename(sbomPath)}: each package's dependencies as the package names them`);
const lock = JSON.parse(readFileSync(join(TOP, 'package-lock.json'), 'utf8'));
let debs = 0;
let npms = 0;
// The Debian package NAME of ARCH at VERSION, as this machine has it.
const installedAt = (name, arch, version) => {
  let installed;
  try {
    installed = run('dpkg-query', [
      '-W',
      '-f',
      '${Version}',
      arch === 'all' ? name : `${name}:${arch}`,
    ]);
  } catch {
    fail(`${name}:${arch} ${version}, which this machine has not installed`);
  }
  if (installed !== version) fail(`${name}:${arch} ${version}, but this machine has ${installed}`);
  debs += 1;
};
for (const c of all) {
  const builtWith = property(c, 'detcheck:built-with');
  for (const [, name, arch, version] of builtWith?.matchAll(/([^\s,:]+):(\S+) (\S+) \([^)]*\)/g) ??
    []) {
    installedAt(name, arch, version);
  }
  if (c.purl?.startsWith('pkg:deb/') && c.version) {
    installedAt(c.name, c.purl.match(/[?&]arch=([^&]+)/)[1], c.version);
  } else if (c.purl?.startsWith('pkg:npm/')) {
    const name = c.group ? `${c.group}/${c.name}` : c.name;
    const locked = lock.packages[`node_modules/${name}`]?.version;
    if (locked !== c.version) fail(`${name} ${c.version}, but package-lock.json has ${locked}`);
    npms += 1;
  }
}
console.log(
  `${basename(sbomPath)}: ${debs} Debian packages at this machine's versions, ${npms} npm packages at the lock file's`,
);
