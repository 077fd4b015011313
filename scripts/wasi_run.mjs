// Runs a WASI program (a .wasm module) under Node's own WASI, with this
// process's standard input, output and error, and exits with its status.
//   node --no-warnings scripts/wasi_run.mjs PROGRAM.wasm
// Node 20 or later; --no-warnings keeps Node's note that its WASI is
// experimental off standard error, which is the program's.
import { fstatSync, openSync } from 'node:fs';
import { readFile } from 'node:fs/promises';
import { argv, exit, version } from 'node:process';

// Node 18's WASI stays behind a flag: without it, node:wasi is missing,
// and that error would not say why.
const NODE_MINIMUM = 20;
if (Number(version.slice(1).split('.')[0]) < NODE_MINIMUM) {
  console.error(`wasi_run.mjs: Node.js ${NODE_MINIMUM} or later is needed; this is Node.js ${version}`);
  exit(2);
}
const { WASI } = await import('node:wasi');

const program = argv[2];
if (!program) {
  console.error('usage: node --no-warnings wasi_run.mjs PROGRAM.wasm');
  exit(2);
}
// The program sees its own name and no other argument, no environment and
// no files: it needs only the three standard streams.
// Node makes a terminal or a pipe on its standard input non-blocking, and
// there a read made before a line is typed fails (EAGAIN) instead of
// waiting for it; the program reads from the same terminal or pipe opened
// again, which blocks. A file stays as it is, read from where it stands.
let stdin = 0;
const input = fstatSync(0);
if (input.isFIFO() || input.isCharacterDevice()) stdin = openSync('/dev/stdin', 'r');
const wasi = new WASI({ version: 'preview1', args: [program], env: {}, returnOnExit: true, stdin });
const module = await WebAssembly.compile(await readFile(program));
const instance = await WebAssembly.instantiate(module, wasi.getImportObject());
exit(wasi.start(instance));
