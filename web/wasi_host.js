// The part of a WASI host that the page's worker and scripts/wasi_run.mjs
// share: the calls that detcheck makes answered as for a terminal, and the
// warm-up pass that both give the module before the program's first
// determinant. The page holds it inlined before worker.js (bundle.mjs).

// WASI's numbers, from its preview1 definition.
export const ERRNO_SUCCESS = 0;
export const ERRNO_BADF = 8;
export const ERRNO_SPIPE = 70;
export const STDIN = 0;
export const STDOUT = 1;
export const STDERR = 2;
const FILETYPE_CHARACTER_DEVICE = 2;

// Thrown by proc_exit to leave the program from wherever it is.
export class ProgramExit {
  constructor(status) {
    this.status = status;
  }
}

// The iovec array at IOVS in the module's MEMORY, COUNT entries: a list of
// [address, length].
export function iovecs(memory, iovs, count) {
  const view = new DataView(memory.buffer);
  const list = [];
  for (let i = 0; i < count; i++) {
    list.push([view.getUint32(iovs + 8 * i, true), view.getUint32(iovs + 8 * i + 4, true)]);
  }
  return list;
}

// The calls that make the standard streams a terminal, a character device
// that cannot seek, so that the C library treats them as it would one; the
// program's name and the words after it; and proc_exit. memory() gives the
// memory of the instance that calls them, made after them.
export function terminalCalls(words, memory) {
  const encoder = new TextEncoder();
  const encoded = ['detcheck', ...words].map((word) => encoder.encode(`${word}\0`));
  const view = () => new DataView(memory().buffer);
  return {
    fd_fdstat_get: (fd, stat) => {
      if (fd > STDERR) return ERRNO_BADF;
      for (let offset = 0; offset < 24; offset += 4) view().setUint32(stat + offset, 0, true);
      view().setUint8(stat, FILETYPE_CHARACTER_DEVICE);
      return ERRNO_SUCCESS;
    },
    fd_seek: (fd) => (fd > STDERR ? ERRNO_BADF : ERRNO_SPIPE),
    fd_close: (fd) => (fd > STDERR ? ERRNO_BADF : ERRNO_SUCCESS),
    // Each word ends in a NUL, one after another in the program's memory,
    // with a pointer to each.
    args_sizes_get: (countAt, sizeAt) => {
      view().setUint32(countAt, encoded.length, true);
      view().setUint32(
        sizeAt,
        encoded.reduce((total, word) => total + word.length, 0),
        true,
      );
      return ERRNO_SUCCESS;
    },
    args_get: (pointersAt, textAt) => {
      let at = textAt;
      encoded.forEach((word, i) => {
        view().setUint32(pointersAt + 4 * i, at, true);
        new Uint8Array(memory().buffer).set(word, at);
        at += word.length;
      });
      return ERRNO_SUCCESS;
    },
    proc_exit: (status) => {
      throw new ProgramExit(status);
    },
  };
}

// A pass that nobody sees: a 10x10 pass of zeros, then 0x0, given to an
// instance of MODULE of its own, with a memory of its own, whose output
// goes nowhere and which never waits. An engine compiles WebAssembly first
// with a quick compiler and optimises the functions that run most, which
// it can switch to only between calls; the instances share the module's
// compiled code, so the program's first determinant runs optimised, as the
// later ones do. It takes a few milliseconds, and only saves time: a caller
// lets it fail without a word.
const WARM_UP_ROW = `${Array(10).fill('0').join(' ')}\n`;
const WARM_UP_PASS = `10x10\n${WARM_UP_ROW.repeat(20)}0x0\n`;

export async function warmUp(module) {
  let input = new TextEncoder().encode(WARM_UP_PASS);
  let warm = null;
  const memory = () => warm.exports.memory;
  const calls = {
    ...terminalCalls([], memory),
    fd_write: (fd, iovs, count, nwritten) => {
      const written = iovecs(memory(), iovs, count).reduce(
        (total, [, length]) => total + length,
        0,
      );
      new DataView(memory().buffer).setUint32(nwritten, written, true);
      return ERRNO_SUCCESS;
    },
    fd_read: (fd, iovs, count, nread) => {
      let total = 0;
      for (const [address, length] of iovecs(memory(), iovs, count)) {
        const part = input.subarray(0, length);
        new Uint8Array(memory().buffer).set(part, address);
        input = input.subarray(part.length);
        total += part.length;
      }
      new DataView(memory().buffer).setUint32(nread, total, true);
      return ERRNO_SUCCESS;
    },
  };
  warm = await WebAssembly.instantiate(module, { wasi_snapshot_preview1: calls });
  try {
    warm.exports._start();
  } catch (error) {
    if (!(error instanceof ProgramExit)) throw error;
  }
}
