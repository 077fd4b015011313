// detcheck's WebAssembly module run in a Web Worker, with the few WASI calls
// it makes answered here: its standard input comes from the page a line at
// a time, and its standard output and error go to the page.
//
// The page sends {start: module, args: [words]} once, with the program
// compiled (and checked to be built with Asyncify) and the words after its
// name (such as --terms), then {input: text} for each line the
// terminal sends (text is '' at end of input). This worker sends {started:
// true} once the program runs, {output: text} for what it writes, {waiting:
// lines} each time it waits for a line, with the number of lines it has
// been given, and {exit: status} when it ends, or {failure: message} if it
// cannot run.
//
// A read that has nothing to return must wait for the page, but WebAssembly
// cannot wait for a message: the module is built with Asyncify
// (wasm-opt --asyncify), which lets fd_read unwind the program's call stack
// into memory, return to this worker's event loop, and rewind it when the
// input comes, so that to the program the read simply returned.
'use strict';

// WASI's numbers, from its preview1 definition.
const ERRNO_SUCCESS = 0;
const ERRNO_BADF = 8;
const ERRNO_SPIPE = 70;
const FILETYPE_CHARACTER_DEVICE = 2;
const STDIN = 0;
const STDOUT = 1;
const STDERR = 2;
// Asyncify's states, from binaryen's asyncify pass.
const ASYNCIFY_NORMAL = 0;
const ASYNCIFY_UNWINDING = 1;
// Where Asyncify keeps the unwound call stack: a page of memory of its own,
// taken from the top when the program starts. Its first two words say
// where the saved stack starts and where the room for it ends.
const WASM_PAGE = 65536;
const ASYNCIFY_HEADER = 8;

// Thrown by proc_exit to leave the program from wherever it is.
class ProgramExit {
  constructor(status) {
    this.status = status;
  }
}

let instance = null;
// The module, until the pass that warms it up has been started.
let toWarmUp = null;
let asyncifyData = 0;
// Lines from the page not yet read (a '' is the end of input), and the
// function that wakes a read waiting for one.
const lines = [];
let linesGiven = 0;
let wakeReader = null;
// Set while fd_read waits: the rewind then makes the same call again.
let resuming = false;
const decoder = new TextDecoder();
const encoder = new TextEncoder();

function memory(program = instance) {
  return new DataView(program.exports.memory.buffer);
}

function bytes(program = instance) {
  return new Uint8Array(program.exports.memory.buffer);
}

// The iovec array at IOVS, COUNT entries: a list of [address, length].
function iovecs(iovs, count, program = instance) {
  const view = memory(program);
  const list = [];
  for (let i = 0; i < count; i++) {
    list.push([view.getUint32(iovs + 8 * i, true), view.getUint32(iovs + 8 * i + 4, true)]);
  }
  return list;
}

// Writes what the iovecs hold to the page, and their length at NWRITTEN.
function fdWrite(fd, iovs, count, nwritten) {
  if (fd !== STDOUT && fd !== STDERR) return ERRNO_BADF;
  let text = '';
  let total = 0;
  for (const [address, length] of iovecs(iovs, count)) {
    text += decoder.decode(bytes().subarray(address, address + length), { stream: true });
    total += length;
  }
  postMessage({ output: text });
  memory().setUint32(nwritten, total, true);
  return ERRNO_SUCCESS;
}

// Reads into the iovecs at most what is left of the oldest line, as a
// terminal in canonical mode gives it, and its length at NREAD; 0 at the end
// of input. With no line waiting, unwinds the program until one comes.
function fdRead(fd, iovs, count, nread) {
  if (fd !== STDIN) return ERRNO_BADF;
  if (resuming) {
    resuming = false;
    instance.exports.asyncify_stop_rewind();
  }
  if (lines.length === 0) {
    resuming = true;
    instance.exports.asyncify_start_unwind(asyncifyData);
    return ERRNO_SUCCESS;
  }
  let line = lines[0];
  let total = 0;
  for (const [address, length] of iovecs(iovs, count)) {
    const part = line.subarray(0, length);
    bytes().set(part, address);
    line = line.subarray(part.length);
    total += part.length;
    if (line.length === 0) break;
  }
  // A line read in part stays for the next read; an empty one (the end of
  // input) is taken by the read that returns 0 for it.
  if (line.length === 0) lines.shift();
  else lines[0] = line;
  memory().setUint32(nread, total, true);
  return ERRNO_SUCCESS;
}

// The standard streams are a terminal: a character device that cannot seek,
// so that the C library treats them as it would a terminal.
function fdFdstatGet(fd, stat, program = instance) {
  if (fd > STDERR) return ERRNO_BADF;
  const view = memory(program);
  for (let offset = 0; offset < 24; offset += 4) view.setUint32(stat + offset, 0, true);
  view.setUint8(stat, FILETYPE_CHARACTER_DEVICE);
  return ERRNO_SUCCESS;
}

// The program's name and the words after it, as WASI gives them: each
// ends in a NUL, one after another in the program's memory, with a pointer
// to each.
function argumentCalls(words, program) {
  const encoded = ['detcheck', ...words].map((word) => encoder.encode(`${word}\0`));
  return {
    args_sizes_get: (countAt, sizeAt) => {
      memory(program()).setUint32(countAt, encoded.length, true);
      memory(program()).setUint32(
        sizeAt,
        encoded.reduce((total, word) => total + word.length, 0),
        true,
      );
      return ERRNO_SUCCESS;
    },
    args_get: (pointersAt, textAt) => {
      let at = textAt;
      encoded.forEach((word, i) => {
        memory(program()).setUint32(pointersAt + 4 * i, at, true);
        bytes(program()).set(word, at);
        at += word.length;
      });
      return ERRNO_SUCCESS;
    },
  };
}

const wasi = {
  fd_write: fdWrite,
  fd_read: fdRead,
  fd_fdstat_get: fdFdstatGet,
  fd_seek: (fd) => (fd > STDERR ? ERRNO_BADF : ERRNO_SPIPE),
  fd_close: (fd) => (fd > STDERR ? ERRNO_BADF : ERRNO_SUCCESS),
  proc_exit: (status) => {
    throw new ProgramExit(status);
  },
};

// A pass that nobody sees, run once the program first waits for a line: a
// 10x10 pass of zeros, then 0x0, given to a second instance of the module
// whose output goes nowhere. The engine compiles WebAssembly first with a
// quick compiler and optimises the functions that run most, which it can
// switch to only between calls; the instances share the module's compiled
// code, so the learner's first pass runs optimised, as the later ones do.
// The second instance has a memory of its own, and never waits.
const WARM_UP_ROW = `${Array(10).fill('0').join(' ')}\n`;
const WARM_UP_PASS = `10x10\n${WARM_UP_ROW.repeat(20)}0x0\n`;

async function warmUp(module) {
  let input = encoder.encode(WARM_UP_PASS);
  let warm = null;
  const quiet = {
    ...wasi,
    fd_write: (fd, iovs, count, nwritten) => {
      const written = iovecs(iovs, count, warm).reduce((total, [, length]) => total + length, 0);
      memory(warm).setUint32(nwritten, written, true);
      return ERRNO_SUCCESS;
    },
    fd_read: (fd, iovs, count, nread) => {
      let total = 0;
      for (const [address, length] of iovecs(iovs, count, warm)) {
        const part = input.subarray(0, length);
        bytes(warm).set(part, address);
        input = input.subarray(part.length);
        total += part.length;
      }
      memory(warm).setUint32(nread, total, true);
      return ERRNO_SUCCESS;
    },
    fd_fdstat_get: (fd, stat) => fdFdstatGet(fd, stat, warm),
    ...argumentCalls([], () => warm),
  };
  warm = await WebAssembly.instantiate(module, { wasi_snapshot_preview1: quiet });
  try {
    warm.exports._start();
  } catch (error) {
    if (!(error instanceof ProgramExit)) throw error;
  }
}

// Runs the program from the start, or on from where a read unwound it, until
// it ends (and says so to the page) or waits for input (and waits here).
async function run() {
  for (;;) {
    try {
      instance.exports._start();
    } catch (error) {
      if (!(error instanceof ProgramExit)) throw error;
      postMessage({ exit: error.status });
      return;
    }
    if (instance.exports.asyncify_get_state() !== ASYNCIFY_UNWINDING) {
      // _start returned without proc_exit: main returned 0.
      postMessage({ exit: 0 });
      return;
    }
    instance.exports.asyncify_stop_unwind();
    if (lines.length === 0) {
      postMessage({ waiting: linesGiven });
      if (toWarmUp) {
        // The pass only saves time: should it fail, nothing else changes.
        warmUp(toWarmUp).catch(() => {});
        toWarmUp = null;
      }
      await new Promise((resolve) => (wakeReader = resolve));
    }
    instance.exports.asyncify_start_rewind(asyncifyData);
  }
}

async function start(module, words) {
  const calls = { ...wasi, ...argumentCalls(words, () => instance) };
  instance = await WebAssembly.instantiate(module, { wasi_snapshot_preview1: calls });
  if (instance.exports.asyncify_get_state() !== ASYNCIFY_NORMAL) {
    throw new Error("the program does not start in Asyncify's normal state");
  }
  // One more page of memory, Asyncify's: the C library's allocator asks for
  // memory by growing it too, and so never takes this page.
  asyncifyData = instance.exports.memory.grow(1) * WASM_PAGE;
  const view = memory();
  view.setUint32(asyncifyData, asyncifyData + ASYNCIFY_HEADER, true);
  view.setUint32(asyncifyData + 4, asyncifyData + WASM_PAGE, true);
  postMessage({ started: true });
  toWarmUp = module;
  await run();
}

onmessage = (event) => {
  const message = event.data;
  if ('start' in message) {
    start(message.start, message.args ?? []).catch((error) => {
      postMessage({ failure: error instanceof Error ? error.message : String(error) });
    });
  } else if ('input' in message) {
    lines.push(encoder.encode(message.input));
    linesGiven += 1;
    if (wakeReader) {
      const wake = wakeReader;
      wakeReader = null;
      wake();
    }
  }
};
