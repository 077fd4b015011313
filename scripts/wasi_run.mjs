// Runs a WASI program (a .wasm module) under Node's own WASI, with this
// process's standard input, output and error, and exits with its status.
//   node --no-warnings scripts/wasi_run.mjs PROGRAM.wasm [ARGUMENT...]
// Node 20 or later; --no-warnings keeps Node's note that its WASI is
// experimental off standard error, which is the program's.
import { fstatSync, openSync } from 'node:fs';
import { readFile } from 'node:fs/promises';
import { argv, exit, version } from 'node:process';
import { warmUp } from '../web/wasi_host.js';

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

// The pass that warms the module up (web/wasi_host.js) runs before the
// program's first determinant, as on the page. The program's instance
// comes first: made after the pass, it would wait for the optimising
// compiler, which the pass sets to work. The pass only saves time: should
// it fail, the program runs all the same, and says what is wrong itself.
const instance = await WebAssembly.instantiate(module, wasi.getImportObject());
await warmUp(module).catch(() => {});
exit(wasi.start(instance));
