// Tests that scripts/check_sbom.mjs refuses a bill of materials with each
// fault it checks for. Each row changes one thing in a copy of RELEASE_DIR's
// BOM, which must be a good one (check_release.sh has checked it), and
// check_sbom.mjs must then fail, saying what the row's pattern matches.
//   node scripts/check_sbom_test.mjs RELEASE_DIR
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { argv, exit } from 'node:process';
import { fileURLToPath } from 'node:url';

const releaseDir = argv[2];
if (!releaseDir) {
  console.error('usage: node scripts/check_sbom_test.mjs RELEASE_DIR');
  exit(2);
}
const checker = join(dirname(fileURLToPath(import.meta.url)), 'check_sbom.mjs');
const name = readdirSync(releaseDir).find((file) => file.endsWith('.cdx.json'));
const good = readFileSync(join(releaseDir, name), 'utf8');

// Every component, however deep, and the one with REF.
const all = (bom) => {
  const found = [];
  const walk = (list) =>
    list?.forEach((c) => {
      found.push(c);
      walk(c.components);
    });
  walk(bom.components);
  return found;
};
const byRef = (bom, ref) => all(bom).find((c) => c['bom-ref'] === ref);
const dependencyOf = (bom, suffix) => bom.dependencies.find((d) => d.ref.endsWith(suffix));

// Each row: the fault, how it is made, what check_sbom.mjs must say.
const rows = [
  [
    'no tool named',
    (bom) => {
      delete bom.metadata.tools;
    },
    /names no tool/,
  ],
  [
    'no author',
    (bom) => {
      bom.metadata.authors = [];
    },
    /no author/,
  ],
  [
    'no supplier',
    (bom) => {
      delete bom.metadata.supplier;
    },
    /no supplier/,
  ],
  [
    "a program of detcheck's own without its package URL",
    (bom) => {
      delete all(bom).find((c) => c.name === 'detcheck' && c.type === 'application').purl;
    },
    /package URL/,
  ],
  // the RPM packages were once said to need Debian's libc6
  [
    'an RPM package depending on a Debian package',
    (bom) => {
      dependencyOf(bom, '.x86_64.rpm#detcheck').dependsOn = ['deb:libc6:amd64'];
    },
    /requirements/,
  ],
  [
    'an RPM requirement left out',
    (bom) => {
      byRef(bom, 'rpm:rtld:x86_64').properties.find(
        (p) => p.name === 'detcheck:rpm-requires',
      ).value = 'rtld';
    },
    /requirements/,
  ],
  // the arm64 packages were once said to need the build machine's cross library
  [
    'the arm64 package depending on a package of another architecture',
    (bom) => {
      byRef(bom, 'deb:libc6:arm64').purl = 'pkg:deb/debian/libc6?arch=all';
    },
    /is not for arm64/,
  ],
  [
    "a Debian package's Depends changed",
    (bom) => {
      byRef(bom, 'deb:libc6:amd64').properties.find(
        (p) => p.name === 'detcheck:deb-depends',
      ).value = 'libc6';
    },
    /Depends/,
  ],
  // dpkg -S's ":arm64" was once dropped, and two packages' versions ran together
  [
    'a multiarch package at a version this machine lacks',
    (bom) => {
      all(bom).find(
        (c) => c.purl?.startsWith('pkg:deb/debian/musl-dev@') && c.purl.includes('arch=arm64'),
      ).version += '1.2.3-1';
    },
    /musl-dev:arm64 .* but this machine has/,
  ],
  [
    'a static library of the wrong architecture',
    (bom) => {
      const c = all(bom).find(
        (x) => x.purl?.startsWith('pkg:deb/debian/musl-dev@') && x.purl.includes('arch=arm64'),
      );
      c.purl = c.purl.replace('arch=arm64', 'arch=riscv64');
    },
    /musl-dev:riscv64 .* not installed/,
  ],
];

const scratch = mkdtempSync(join(tmpdir(), 'check-sbom-test-'));
let failures = 0;
for (const [what, change, said] of rows) {
  const bom = JSON.parse(good);
  change(bom);
  const path = join(scratch, name);
  writeFileSync(path, JSON.stringify(bom, null, 2));
  let verdict = 'ok';
  try {
    execFileSync('node', [checker, releaseDir, path], {
      encoding: 'utf8',
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    verdict = 'accepted';
  } catch (error) {
    if (!said.test(error.stderr)) verdict = `refused, but said: ${error.stderr.trim()}`;
  }
  console.log(`${what}: ${verdict}`);
  if (verdict !== 'ok') failures += 1;
}
rmSync(scratch, { recursive: true });
console.log(`check_sbom_test: ${rows.length - failures} passed, ${failures} failed`);
exit(failures === 0 ? 0 : 1);
