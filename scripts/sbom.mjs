// Writes the release's bill of materials, CycloneDX 1.6 in JSON: each file
// of the release with its SHA-256, and what each holds or needs, with
// versions, licences and package URLs.
//   node scripts/sbom.mjs RELEASE_DIR VERSION ROLE:FILE[:LINKED.json]... > SBOM
// ROLE is what FILE is: source (the source archive); program (a package or
// archive of the program whose link is LINKED.json, from scripts/linked.mjs);
// page (the page: that program, and the npm packages that package.json
// names as the page's own, at the versions of package-lock.json). Each
// file is read from RELEASE_DIR. The program's libraries are components
// inside it: those linked statically inside the program, with the property
// detcheck:linkage "static"; what it loads is a component of the BOM's own
// that it depends on ("dynamic"), as its package names it: a Debian
// package's Depends, an RPM package's requirements (capabilities, which a
// package of any RPM distribution provides, so with no package URL), and
// the DLLs of Windows itself. detcheck's own components have the package
// URL pkg:generic/detcheck@VERSION: detcheck is published from its own
// site, in no registry that a package URL type names. The BOM's authors
// and supplier are the packages' maintainer, and its tool this script.
// The time is SOURCE_DATE_EPOCH, so that the same release gives the same BOM.
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { argv, env, exit } from 'node:process';
import { fileURLToPath } from 'node:url';
import { libraryOf } from './libraries.mjs';

const TOP = join(dirname(fileURLToPath(import.meta.url)), '..');
const [releaseDir, version, ...files] = argv.slice(2);
if (
  !releaseDir ||
  !version ||
  files.length === 0 ||
  !/^[0-9]+$/.test(env.SOURCE_DATE_EPOCH ?? '')
) {
  console.error(
    'usage: SOURCE_DATE_EPOCH=SECONDS node scripts/sbom.mjs RELEASE_DIR VERSION ROLE:FILE[:LINKED.json]...',
  );
  exit(2);
}

const sha = (algorithm, data) => createHash(algorithm).update(data).digest('hex');
const licence = (expression) => [{ expression }];
// The distribution whose packages the build took, as /etc/os-release names it.
const osRelease = readFileSync('/etc/os-release', 'utf8');
const osField = (name) => osRelease.match(new RegExp(`^${name}="?([^"\n]*)"?$`, 'm'))?.[1] ?? '';
const distro = `${osField('ID')}-${osField('VERSION_ID')}`;
const debPurl = (pkg) =>
  `pkg:deb/${osField('ID')}/${pkg.name}@${encodeURIComponent(pkg.version)}` +
  `?arch=${pkg.architecture}&distro=${distro}`;

// A Debian package's component, as linked into the program.
function debComponent(pkg, ref) {
  const library = libraryOf(pkg.name);
  return {
    type: 'library',
    'bom-ref': ref,
    supplier: { name: osField('NAME') },
    name: pkg.name,
    version: pkg.version,
    description: library.name,
    licenses: licence(library.licence),
    purl: debPurl(pkg),
    properties: [
      { name: 'detcheck:linkage', value: 'static' },
      { name: 'detcheck:linked-files', value: pkg.files.join(' ') },
      { name: 'detcheck:debian-source', value: `${pkg.source} ${pkg.sourceVersion}` },
      ...(pkg.builtUsing ? [{ name: 'detcheck:debian-built-using', value: pkg.builtUsing }] : []),
    ],
  };
}

// The maintainer, as the release's Debian package names it in its
// Maintainer field: "NAME <EMAIL>".
const debOf = files.map((argument) => argument.split(':')[1]).find((file) => file.endsWith('.deb'));
const debField = (file, field) =>
  execFileSync('dpkg-deb', ['--field', join(releaseDir, file), field], { encoding: 'utf8' }).trim();
const [, maintainerName, maintainerEmail] = debField(debOf, 'Maintainer').match(/^(.*) <([^>]+)>$/);
const HOME = 'https://detcheck.org/';
const maintainer = {
  name: maintainerName,
  url: [HOME],
  contact: [{ name: maintainerName, email: maintainerEmail }],
};

const detcheck = (ref, description, components = []) => ({
  type: 'application',
  'bom-ref': ref,
  supplier: maintainer,
  name: 'detcheck',
  version,
  description,
  licenses: licence('MIT'),
  purl: `pkg:generic/detcheck@${encodeURIComponent(version)}`,
  ...(components.length > 0 ? { components } : {}),
});

// What the package FILE says its program needs at run time, each as a
// component: a Debian package's Depends, and an RPM package's requirements
// by the library or loader they name (rpmlib's are rpm's own features, not
// the program's); LOADED is what the link map says the program loads.
function packageNeeds(file, loaded) {
  const built = loaded
    .map((pkg) => `${pkg.name}:${pkg.architecture} ${pkg.version} (${pkg.files.join(' ')})`)
    .join(', ');
  const property = (name, value) => ({ name, value });
  if (file.endsWith('.deb')) {
    const architecture = debField(file, 'Architecture');
    return debField(file, 'Depends')
      .split(/,\s*/)
      .filter(Boolean)
      .map((requirement) => {
        const name = requirement.match(/^[^\s(:]+/)[0];
        return {
          type: 'library',
          'bom-ref': `deb:${name}:${architecture}`,
          name,
          description: `what ${file} depends on: Debian's ${name} for ${architecture}`,
          purl: `pkg:deb/${osField('ID')}/${name}?arch=${architecture}`,
          properties: [
            property('detcheck:linkage', 'dynamic'),
            property('detcheck:deb-depends', requirement),
            property('detcheck:built-with', built),
          ],
        };
      });
  }
  const rpm = (format) =>
    execFileSync('rpm', ['-qp', ...format, join(releaseDir, file)], {
      encoding: 'utf8',
      stdio: ['ignore', 'pipe', 'ignore'],
    });
  const architecture = rpm(['--queryformat', '%{ARCH}']);
  const byName = new Map();
  for (const requirement of rpm(['--requires'])
    .split('\n')
    .filter((line) => line && !line.startsWith('rpmlib('))) {
    const name = requirement.match(/^[^(\s]+/)[0];
    byName.set(name, [...(byName.get(name) ?? []), requirement]);
  }
  return [...byName].map(([name, requirements]) => ({
    type: 'library',
    'bom-ref': `rpm:${name}:${architecture}`,
    name,
    description: `what ${file} requires: ${name} for ${architecture}, from whichever package of the system provides it`,
    properties: [
      property('detcheck:linkage', 'dynamic'),
      property('detcheck:rpm-requires', requirements.join(', ')),
      property('detcheck:built-with', built),
    ],
  }));
}

// The npm packages of the page, with the lock file's digests.
function pagePackages(file) {
  const lock = JSON.parse(readFileSync(join(TOP, 'package-lock.json'), 'utf8'));
  const wanted = Object.keys(
    JSON.parse(readFileSync(join(TOP, 'package.json'), 'utf8')).dependencies,
  );
  return wanted.sort().map((name) => {
    const locked = lock.packages[`node_modules/${name}`];
    const [, group, bare] = name.match(/^(@[^/]+)\/(.+)$/) ?? [null, undefined, name];
    const [algorithm, digest] = locked.integrity.split('-');
    if (algorithm !== 'sha512')
      throw new Error(`${name}: the lock file's digest is ${algorithm}, not sha512`);
    const purl = `pkg:npm/${group ? `${encodeURIComponent(group)}/` : ''}${bare}@${locked.version}`;
    return {
      type: 'library',
      'bom-ref': `${file}#${purl}`,
      ...(group ? { group } : {}),
      name: bare,
      version: locked.version,
      licenses: licence(locked.license),
      purl,
      hashes: [{ alg: 'SHA-512', content: Buffer.from(digest, 'base64').toString('hex') }],
      properties: [{ name: 'detcheck:linkage', value: 'bundled' }],
    };
  });
}

const components = [];
const loaded = new Map();
const dependencies = [];
for (const argument of files) {
  const [role, file, linkedPath] = argument.split(':');
  const data = readFileSync(join(releaseDir, file));
  const inside = [];
  if (role === 'source') {
    inside.push(detcheck(`${file}#detcheck`, "detcheck's source"));
  } else if (role === 'program' || role === 'page') {
    const linked = JSON.parse(readFileSync(linkedPath, 'utf8'));
    const ref = `${file}#detcheck`;
    inside.push(
      detcheck(
        ref,
        'the program',
        linked.static.map((pkg) => debComponent(pkg, `${file}#${debPurl(pkg)}`)),
      ),
    );
    const needs = [];
    if (linked.dynamic.length > 0) {
      if (!/\.(deb|rpm)$/.test(file)) {
        console.error(
          `sbom.mjs: ${file} loads libraries, but is not a Debian or RPM package that names them`,
        );
        exit(2);
      }
      for (const component of packageNeeds(file, linked.dynamic)) {
        if (!loaded.has(component['bom-ref'])) loaded.set(component['bom-ref'], component);
        needs.push(component['bom-ref']);
      }
    }
    for (const dll of linked.system) {
      const dllRef = `windows:${dll}`;
      if (!loaded.has(dllRef)) {
        loaded.set(dllRef, {
          type: 'library',
          'bom-ref': dllRef,
          name: dll,
          description: 'a DLL of Windows itself',
          properties: [{ name: 'detcheck:linkage', value: 'dynamic' }],
        });
      }
      needs.push(dllRef);
    }
    if (needs.length > 0) dependencies.push({ ref, dependsOn: needs.sort() });
    if (role === 'page') inside.push(...pagePackages(file));
  } else {
    console.error(`sbom.mjs: ${argument}: the role is source, program or page`);
    exit(2);
  }
  components.push({
    type: 'file',
    'bom-ref': `file:${file}`,
    name: file,
    hashes: [{ alg: 'SHA-256', content: sha('sha256', data) }],
    components: inside,
  });
}

// A name-based (version 5) UUID of the release's files and their digests,
// so that the same release always has the same serial number.
function serialNumber() {
  const namespace = Buffer.from('6ba7b8119dad11d180b400c04fd430c8', 'hex');
  const name = components.map((c) => `${c.hashes[0].content}  ${c.name}\n`).join('');
  const bytes = createHash('sha1').update(namespace).update(name).digest().subarray(0, 16);
  bytes[6] = (bytes[6] & 0x0f) | 0x50;
  bytes[8] = (bytes[8] & 0x3f) | 0x80;
  const hex = bytes.toString('hex');
  return `urn:uuid:${hex.slice(0, 8)}-${hex.slice(8, 12)}-${hex.slice(12, 16)}-${hex.slice(16, 20)}-${hex.slice(20)}`;
}

const bom = {
  $schema: 'http://cyclonedx.org/schema/bom-1.6.schema.json',
  bomFormat: 'CycloneDX',
  specVersion: '1.6',
  serialNumber: serialNumber(),
  version: 1,
  metadata: {
    timestamp: new Date(Number(env.SOURCE_DATE_EPOCH) * 1000).toISOString().replace(/\.000Z$/, 'Z'),
    tools: {
      components: [
        {
          type: 'application',
          supplier: maintainer,
          name: 'sbom.mjs',
          version,
          description:
            "detcheck's scripts/sbom.mjs, run by scripts/release.sh on the programs' link maps",
          purl: `pkg:generic/detcheck@${encodeURIComponent(version)}#scripts/sbom.mjs`,
        },
      ],
    },
    authors: maintainer.contact,
    supplier: maintainer,
    component: {
      ...detcheck('detcheck', 'check by hand that det(AB) = det(A) x det(B): release ' + version),
      externalReferences: [{ type: 'website', url: HOME }],
    },
  },
  components: [
    ...components,
    ...[...loaded.values()].sort((a, b) => (a['bom-ref'] < b['bom-ref'] ? -1 : 1)),
  ],
  dependencies,
};
console.log(JSON.stringify(bom, null, 2));
