// Writes the release's bill of materials, CycloneDX 1.6 in JSON: each file
// of the release with its SHA-256, and what each holds or needs, with
// versions, licences and package URLs.
//   node scripts/sbom.mjs RELEASE_DIR VERSION ROLE:FILE[:LINKED.json]... > SBOM
// ROLE is what FILE is: source (the source archive); program (a package or
// archive of the program whose link is LINKED.json, from scripts/linked.mjs);
// page (the page: that program, and the npm packages that web/package.json
// names as the page's own, at the versions of web/package-lock.json). Each
// file is read from RELEASE_DIR. The program's libraries are components
// inside it: those linked statically inside the program, with the property
// detcheck:linkage "static"; those it loads are components of the BOM's
// own that it depends on ("dynamic"), as are the DLLs of Windows itself.
// The time is SOURCE_DATE_EPOCH, so that the same release gives the same BOM.
import { createHash } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { argv, env, exit } from 'node:process';
import { fileURLToPath } from 'node:url';
import { libraryOf } from './libraries.mjs';

const TOP = join(dirname(fileURLToPath(import.meta.url)), '..');
const [releaseDir, version, ...files] = argv.slice(2);
if (!releaseDir || !version || files.length === 0 || !/^[0-9]+$/.test(env.SOURCE_DATE_EPOCH ?? '')) {
  console.error('usage: SOURCE_DATE_EPOCH=SECONDS node scripts/sbom.mjs RELEASE_DIR VERSION ROLE:FILE[:LINKED.json]...');
  exit(2);
}

const sha = (algorithm, data) => createHash(algorithm).update(data).digest('hex');
const licence = (expression) => [{ expression }];
// The distribution whose packages the build took, as /etc/os-release names it.
const osRelease = readFileSync('/etc/os-release', 'utf8');
const osField = (name) => osRelease.match(new RegExp(`^${name}="?([^"\n]*)"?$`, 'm'))?.[1] ?? '';
const distro = `${osField('ID')}-${osField('VERSION_ID')}`;
const debPurl = (pkg) => `pkg:deb/${osField('ID')}/${pkg.name}@${encodeURIComponent(pkg.version)}` +
  `?arch=${pkg.architecture}&distro=${distro}`;

// A Debian package's component, as linked into or loaded by the program.
function debComponent(pkg, ref, linkage) {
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
      { name: 'detcheck:linkage', value: linkage },
      { name: 'detcheck:linked-files', value: pkg.files.join(' ') },
      { name: 'detcheck:debian-source', value: `${pkg.source} ${pkg.sourceVersion}` },
      ...(pkg.builtUsing ? [{ name: 'detcheck:debian-built-using', value: pkg.builtUsing }] : []),
    ],
  };
}

const detcheck = (ref, description, components = []) => ({
  type: 'application',
  'bom-ref': ref,
  name: 'detcheck',
  version,
  description,
  licenses: licence('MIT'),
  ...(components.length > 0 ? { components } : {}),
});

// The npm packages of the page, with the lock file's digests.
function pagePackages(file) {
  const lock = JSON.parse(readFileSync(join(TOP, 'web', 'package-lock.json'), 'utf8'));
  const wanted = Object.keys(JSON.parse(readFileSync(join(TOP, 'web', 'package.json'), 'utf8')).dependencies);
  return wanted.sort().map((name) => {
    const locked = lock.packages[`node_modules/${name}`];
    const [, group, bare] = name.match(/^(@[^/]+)\/(.+)$/) ?? [null, undefined, name];
    const [algorithm, digest] = locked.integrity.split('-');
    if (algorithm !== 'sha512') throw new Error(`${name}: the lock file's digest is ${algorithm}, not sha512`);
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
    inside.push(detcheck(ref, 'the program', linked.static.map((pkg) => debComponent(pkg, `${file}#${debPurl(pkg)}`, 'static'))));
    const needs = [];
    for (const pkg of linked.dynamic) {
      const purl = debPurl(pkg);
      if (!loaded.has(purl)) loaded.set(purl, debComponent(pkg, purl, 'dynamic'));
      needs.push(purl);
    }
    for (const dll of linked.system) {
      const dllRef = `windows:${dll}`;
      if (!loaded.has(dllRef)) {
        loaded.set(dllRef, {
          type: 'library', 'bom-ref': dllRef, name: dll, description: 'a DLL of Windows itself',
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
    component: {
      ...detcheck('detcheck', 'check by hand that det(AB) = det(A) x det(B): release ' + version),
      externalReferences: [{ type: 'website', url: 'https://detcheck.org/' }],
    },
  },
  components: [...components, ...[...loaded.values()].sort((a, b) => (a['bom-ref'] < b['bom-ref'] ? -1 : 1))],
  dependencies,
};
console.log(JSON.stringify(bom, null, 2));
