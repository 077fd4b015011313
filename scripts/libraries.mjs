// The libraries of others that a release's programs are linked with, by the
// Debian package the linker took them from: what each is, its licence as an
// SPDX expression, the licence texts that go with its copyright file, and
// what its licence asks of whoever passes the program on, with how the
// release meets that. scripts/linked.mjs finds the packages; a package not
// here stops the release, so that no program goes out with code whose
// terms nobody has read.

// The release's source archive, from which a user rebuilds and relinks.
const relink = (version) =>
  `detcheck-${version}.tar.gz, the release's source archive, holds all of detcheck's own ` +
  'source; doc/building.md in it says how to build the program from it, linked with ' +
  'another build of the library as the user chooses (-DDETCHECK_STATIC=ON for the static ' +
  'programs).';

// Where Debian keeps the exact source of a package's version: its source
// package, and those it was built using, as its Built-Using field says.
const debianSource = (pkg) =>
  `Debian's source package ${pkg.source} ${pkg.sourceVersion}` +
  (pkg.builtUsing
    ? `, built using the source packages ${pkg.builtUsing}: \`apt-get source NAME=VERSION\` ` +
      'fetches each of them'
    : `: \`apt-get source ${pkg.source}=${pkg.sourceVersion}\` fetches it`) +
  " on a Debian machine, and Debian's snapshot archive keeps every version it has published.";

// glibc: the release links only its start-up files (Scrt1.o, crti.o,
// crtn.o) into the packages' programs, which load the system's C library.
// A program linked statically with the whole library, as
// -DDETCHECK_STATIC=ON makes one against glibc, is not in the release.
const glibc = {
  name: 'the GNU C Library (glibc)',
  licence: 'LGPL-2.1-or-later',
  texts: ['LGPL-2.1'],
  asks:
    'The GNU Lesser General Public License 2.1 (section 6) lets a program linked ' +
    'with the library be passed on under terms of its own, provided that each copy ' +
    'says that the library is in it and is covered by this licence, comes with the ' +
    "licence's text, lets the user relink the program with a changed library, and " +
    "comes with the library's complete source, or a written offer of it for three " +
    'years, or access to it from the same place as the program. Parts of the library ' +
    'are under BSD-style licences, whose notices must come with the program; the ' +
    'copyright file below holds them.',
  meets: (pkg, version) =>
    'This file is that notice, with the copyright file and the licence text below. ' +
    `${relink(version)} The library's exact source is ${debianSource(pkg)} That ` +
    'source must be offered from the same place as this program, or come with it: ' +
    "detcheck's release holds no program linked statically with glibc for that reason.",
};
// musl: MIT, with parts under the BSD and ISC licences and in the public
// domain, all in its copyright file, which asks only for their notices.
const musl = {
  name: 'musl, the C library, with its start-up files',
  licence: 'MIT AND BSD-2-Clause AND BSD-3-Clause AND ISC AND SunPro',
  texts: [],
  asks:
    "musl's MIT licence, and the BSD, ISC and Sun licences of some of its parts, " +
    'ask that their copyright notices and permission notices come with every copy ' +
    'of the program, in its documentation for a binary. Its public headers and ' +
    'start-up files need no notice at all.',
  meets: (pkg) =>
    'Its copyright file follows whole, with every notice and licence it holds. The ' +
    `source is ${debianSource(pkg)}`,
};
// The start-up files and the helpers in GCC's own library: GPL-3 with the
// GCC Runtime Library Exception, which puts no condition on a program that
// GCC compiled.
const libgcc = (what) => ({
  name: what,
  licence: 'GPL-3.0-or-later WITH GCC-exception-3.1',
  texts: ['GPL-3'],
  asks:
    'The GCC Runtime Library Exception 3.1 lets a program that GCC compiled, with ' +
    'these files linked in, be passed on under terms of its own: it asks nothing ' +
    'more, since the program went through an eligible compilation process (GCC with ' +
    'no plug-in that is not free).',
  meets: (pkg) =>
    'detcheck was compiled by GCC alone, so the exception holds. The notice is here ' +
    `all the same, with the copyright file below; the source is ${debianSource(pkg)}`,
});

const LIBRARIES = {
  'musl-dev': musl,
  'libc6-dev': glibc,
  'libc6-dev-arm64-cross': { ...glibc, name: 'the GNU C Library (glibc), built for arm64' },
  'libgcc-12-dev': libgcc("GCC's support library (libgcc) and start-up files"),
  'libgcc-12-dev-arm64-cross': libgcc(
    "GCC's support library (libgcc) and start-up files, built for arm64",
  ),
  'gcc-mingw-w64-x86-64-posix': libgcc(
    "GCC's support library (libgcc), its stack protector (libssp) and start-up files, for Windows",
  ),
  'mingw-w64-x86-64-dev': {
    name: "the MinGW-w64 runtime, the C start-up code and Windows' import libraries",
    licence: 'ZPL-2.1',
    texts: [],
    asks:
      "The Zope Public License 2.1, the runtime's licence, asks that a program " +
      'passed on in binary form reproduce its copyright notice, conditions and ' +
      "disclaimer in its documentation, and that its holders' names not be used to " +
      'promote it. Its start-up files are in the public domain. Its number formatting ' +
      '(gdtoa, linked here) is under the Lucent and David M. Gay licences, which ask ' +
      'that their notice appear in the documentation; so do the other permissive parts ' +
      'its copyright file names.',
    meets: (pkg) =>
      'This file is that documentation: the whole copyright file follows, with every ' +
      `notice and licence it holds. The source is ${debianSource(pkg)}`,
  },
  'wasi-libc': {
    name: 'the WASI C library (wasi-libc), with the parts of musl it is built on',
    licence: 'CC0-1.0 AND MIT AND BSD-2-Clause',
    texts: [],
    asks:
      'Most of it is CC0 (no conditions). Its musl parts (MIT) and cloudlibc parts ' +
      '(BSD 2-clause) ask that their copyright notice and licence come with every copy, ' +
      'in the documentation for a binary.',
    meets: (pkg) =>
      'Its copyright file follows whole, with every notice and licence it holds. The ' +
      `source is ${debianSource(pkg)}`,
  },
  // Linked dynamically: the Debian and RPM packages depend on the system's
  // C library, whose own package carries its notices.
  libc6: { ...glibc, name: 'the GNU C Library (glibc)' },
  'libc6-arm64-cross': { ...glibc, name: 'the GNU C Library (glibc), built for arm64' },
};

// The library held in Debian package NAME, or null if nobody has read its
// terms. A package's name holds its compiler's version (gcc's 12 in
// libgcc-12-dev): another compiler's must be read again.
export function libraryOf(name) {
  return Object.hasOwn(LIBRARIES, name) ? LIBRARIES[name] : null;
}
