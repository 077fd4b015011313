// Runs a WASI program (a .wasm module) under Node's own WASI, with this
// process's standard input, output and error, and exits with its status.
//   node --no-warnings scripts/wasi_run.mjs PROGRAM.wasm [ARGUMENT...]
// Node 20 or later; --no-warnings keeps Node's note that its WASI is
// experimental off standard error, which is the program's.
import { fstatSync, openSync } from 'node:fs';
import { readFile } from 'node:fs/promises';
import { argv, exit, version } from 'node:process';

// Node 18's WASI stays behind a flag: without it, node:wasi is missing,
// and that error would not say why.
const NODE_MINIMUM = 20;
if (Number(version.slice(1).split('.')[0]) < NODE_MINIMUM) {
  console.error(
    `wasi_run.mjs: Node.js ${NODE_MINIMUM} or later is needed; this is Node.js ${version}`,
  );
  exit(2);
}
const { WASI } = await import('node:wasi');

const program = argv[2];
if (!program) {
  console.error('usage: node --no-warnings wasi_run.mjs PROGRAM.wasm [ARGUMENT...]');
  exit(2);
}
// Node makes a terminal or a pipe on its standard input non-blocking, and
// there a read made before a line is typed fails (EAGAIN) instead of
// waiting for it; the program reads from the same terminal or pipe opened
// again, which blocks. A file stays as it is, read from where it stands.
let stdin = 0;
const standardInput = fstatSync(0);
if (standardInput.isFIFO() || standardInput.isCharacterDevice())
  stdin = openSync('/dev/stdin', 'r');
// The program sees its own name and the words after it, no environment and
// no files: it needs only the three standard streams.
const wasi = new WASI({
  version: 'preview1',
  args: [program, ...argv.slice(3)],
  env: {},
  returnOnExit: true,
  stdin,
});
const module = await WebAssembly.compile(await readFile(program));

// A pass that nobody sees, before the program starts: a 10x10 pass of zeros,
// then 0x0, given to an instance of the module of its own whose output goes
// nowhere. Node compiles WebAssembly first with a quick compiler and
// optimises the functions that run most, which it can switch to only
// between calls; the instances share the module's compiled code, so the
// program's first determinant runs optimised, as the later ones do. It
// takes a few milliseconds.
const WARM_UP_PASS = `10x10\n${`${Array(10).fill('0').join(' ')}\n`.repeat(20)}0x0\n`;
const ERRNO_SUCCESS = 0;
const ERRNO_BADF = 8;
const FILETYPE_CHARACTER_DEVICE = 2;
class WarmUpExit extends Error {}

async function warmUp() {
  let input = new TextEncoder().encode(WARM_UP_PASS);
  let warm = null;
  const view = () => new DataView(warm.exports.memory.buffer);
  const iovecs = (iovs, count) =>
    Array.from({ length: count }, (_, i) => [
      view().getUint32(iovs + 8 * i, true),
      view().getUint32(iovs + 8 * i + 4, true),
    ]);
  const imports = {
    fd_write: (fd, iovs, count, nwritten) => {
      view().setUint32(
        nwritten,
        iovecs(iovs, count).reduce((total, [, length]) => total + length, 0),
        true,
      );
      return ERRNO_SUCCESS;
    },
    fd_read: (fd, iovs, count, nread) => {
      let total = 0;
      for (const [address, length] of iovecs(iovs, count)) {
        const part = input.subarray(0, length);
        new Uint8Array(warm.exports.memory.buffer).set(part, address);
        input = input.subarray(part.length);
        total += part.length;
      }
      view().setUint32(nread, total, true);
      return ERRNO_SUCCESS;
    },
    // Each stream a terminal, as the program's are.
    fd_fdstat_get: (fd, stat) => {
      for (let offset = 0; offset < 24; offset += 4) view().setUint32(stat + offset, 0, true);
      view().setUint8(stat, FILETYPE_CHARACTER_DEVICE);
      return ERRNO_SUCCESS;
    },
    fd_seek: () => ERRNO_BADF,
    fd_close: () => ERRNO_SUCCESS,
    // The pass runs with no word after the program's name.
    args_sizes_get: (countAt, sizeAt) => {
      view().setUint32(countAt, 0, true);
      view().setUint32(sizeAt, 0, true);
      return ERRNO_SUCCESS;
    },
    args_get: () => ERRNO_SUCCESS,
    proc_exit: () => {
      throw new WarmUpExit();
    },
  };
  warm = await WebAssembly.instantiate(module, { wasi_snapshot_preview1: imports });
  try {
    warm.exports._start();
  } catch (error) {
    if (!(error instanceof WarmUpExit)) throw error;
  }
}
// The program's instance comes first: made after the pass, it would wait
// for the optimising compiler, which the pass sets to work. The pass only
// saves time: should it fail, the program runs all the same, and says what
// is wrong itself.
const instance = await WebAssembly.instantiate(module, wasi.getImportObject());
await warmUp().catch(() => {});
exit(wasi.start(instance));
