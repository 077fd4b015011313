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
// The part of the host it shares with scripts/wasi_run.mjs, wasi_host.js,
// stands before this script in the page (bundle.mjs).
/* global ERRNO_SUCCESS, ERRNO_BADF, STDIN, STDOUT, STDERR, ProgramExit, iovecs, terminalCalls, warmUp */
'use strict';

// Asyncify's states, from binaryen's asyncify pass.
const ASYNCIFY_NORMAL = 0;
const ASYNCIFY_UNWINDING = 1;
// Where Asyncify keeps the unwound call stack: a page of memory of its own,
// taken from the top when the program starts. Its first two words say
// where the saved stack starts and where the room for it ends.
const WASM_PAGE = 65536;
const ASYNCIFY_HEADER = 8;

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

function memory() {
  return new DataView(instance.exports.memory.buffer);
}

function bytes() {
  return new Uint8Array(instance.exports.memory.buffer);
}

// Writes what the iovecs hold to the page, and their length at NWRITTEN.
function fdWrite(fd, iovs, count, nwritten) {
  if (fd !== STDOUT && fd !== STDERR) return ERRNO_BADF;
  let text = '';
  let total = 0;
  for (const [address, length] of iovecs(instance.exports.memory, iovs, count)) {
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
  for (const [address, length] of iovecs(instance.exports.memory, iovs, count)) {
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

const wasi = {
  fd_write: fdWrite,
  fd_read: fdRead,
};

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
  const calls = { ...terminalCalls(words, () => instance.exports.memory), ...wasi };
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
