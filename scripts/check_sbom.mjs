// Checks the release's bill of materials, as scripts/sbom.mjs makes it:
//   node scripts/check_sbom.mjs RELEASE_DIR SBOM
// It must be valid against CycloneDX's published JSON schema for its
// version, as the CycloneDX library for JavaScript (pinned in
// web/package-lock.json) validates it; it must list every file of the
// release but SHA256SUMS, its signature and the BOM itself, each once, with
// its SHA-256; and each Debian package in it must be at the version this
// machine has installed, each npm package at the lock file's. Prints what
// it found and exits 0, or names the first fault and exits 1.
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { readdirSync, readFileSync } from 'node:fs';
import { basename, dirname, join } from 'node:path';
import { argv, exit } from 'node:process';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const TOP = join(dirname(fileURLToPath(import.meta.url)), '..');
const require = createRequire(join(TOP, 'web', 'package.json'));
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
const libraryVersion = JSON.parse(readFileSync(require.resolve('@cyclonedx/cyclonedx-library/package.json'), 'utf8')).version;
console.log(`${basename(sbomPath)}: valid CycloneDX ${version} JSON, as the schema of @cyclonedx/cyclonedx-library ${libraryVersion} has it`);

// Every file of the release, with its digest.
const sums = new Set(['SHA256SUMS', 'SHA256SUMS.minisig', 'detcheck.pub', basename(sbomPath)]);
const wanted = readdirSync(releaseDir).filter((name) => !sums.has(name)).sort();
const listed = bom.components.filter((c) => c.type === 'file');
const names = listed.map((c) => c.name).sort();
if (JSON.stringify(names) !== JSON.stringify(wanted)) {
  fail(`lists the files ${names.join(' ')}, not the release's ${wanted.join(' ')}`);
}
for (const file of listed) {
  const digest = createHash('sha256').update(readFileSync(join(releaseDir, file.name))).digest('hex');
  const stated = file.hashes.find((h) => h.alg === 'SHA-256')?.content;
  if (stated !== digest) fail(`${file.name}: SHA-256 ${stated}, not the file's ${digest}`);
}
console.log(`${basename(sbomPath)}: the release's ${listed.length} files, each with its SHA-256`);

// Every component, however deep, at the version the build used.
const all = [];
const walk = (list) => list?.forEach((c) => { all.push(c); walk(c.components); });
walk(bom.components);
const lock = JSON.parse(readFileSync(join(TOP, 'web', 'package-lock.json'), 'utf8'));
let debs = 0;
let npms = 0;
for (const c of all) {
  if (c.purl?.startsWith('pkg:deb/')) {
    const arch = c.purl.match(/[?&]arch=([^&]+)/)[1];
    const installed = execFileSync('dpkg-query', ['-W', '-f', '${Version}', arch === 'all' ? c.name : `${c.name}:${arch}`],
      { encoding: 'utf8' });
    if (installed !== c.version) fail(`${c.name} ${c.version}, but this machine has ${installed}`);
    debs += 1;
  } else if (c.purl?.startsWith('pkg:npm/')) {
    const name = c.group ? `${c.group}/${c.name}` : c.name;
    const locked = lock.packages[`node_modules/${name}`]?.version;
    if (locked !== c.version) fail(`${name} ${c.version}, but web/package-lock.json has ${locked}`);
    npms += 1;
  }
}
console.log(`${basename(sbomPath)}: ${debs} Debian packages at this machine's versions, ${npms} npm packages at the lock file's`);
