// Adds a custom section to a WebAssembly module, NAME holding FILE's bytes;
// or, with --print, writes the bytes of the module's custom section NAME.
//   node scripts/wasm_section.mjs IN.wasm NAME FILE OUT.wasm
//   node scripts/wasm_section.mjs --print MODULE.wasm NAME
// Runtimes pass over custom sections. The release puts the notices of the
// libraries linked into its module in one named "notices". --print fails,
// with status 1, where the module has no such section.
import { readFileSync, writeFileSync } from 'node:fs';
import { argv, exit, stdout } from 'node:process';

const usage = () => {
  console.error(
    'usage: node scripts/wasm_section.mjs IN.wasm NAME FILE OUT.wasm\n' +
      '       node scripts/wasm_section.mjs --print MODULE.wasm NAME',
  );
  exit(2);
};
// An unsigned number as LEB128, the module's own encoding of sizes.
function leb128(value) {
  const bytes = [];
  do {
    let byte = value & 0x7f;
    value = Math.floor(value / 128);
    if (value > 0) byte |= 0x80;
    bytes.push(byte);
  } while (value > 0);
  return Buffer.from(bytes);
}
// The number encoded at OFFSET of BYTES, and the offset after it.
function readLeb128(bytes, offset) {
  let value = 0;
  let scale = 1;
  let byte;
  do {
    byte = bytes[offset++];
    value += (byte & 0x7f) * scale;
    scale *= 128;
  } while (byte & 0x80);
  return [value, offset];
}
function readModule(path) {
  const module = readFileSync(path);
  if (module.length < 8 || module.readUInt32LE(0) !== 0x6d736100) {
    console.error(`wasm_section.mjs: ${path} is not a WebAssembly module`);
    exit(1);
  }
  return module;
}

const args = argv.slice(2);
if (args[0] === '--print') {
  if (args.length !== 3) usage();
  const [, path, name] = args;
  const module = readModule(path);
  // After the magic number and the version, each section is its id, its
  // size, and its contents; a custom section's begin with its name.
  for (let offset = 8; offset < module.length;) {
    const id = module[offset];
    const [size, start] = readLeb128(module, offset + 1);
    offset = start + size;
    if (id !== 0) continue;
    const [length, nameStart] = readLeb128(module, start);
    if (module.toString('utf8', nameStart, nameStart + length) === name) {
      stdout.write(module.subarray(nameStart + length, offset));
      exit(0);
    }
  }
  console.error(`wasm_section.mjs: ${path} has no custom section "${name}"`);
  exit(1);
}
if (args.length !== 4) usage();
const [input, name, file, output] = args;
const module = readModule(input);
const nameBytes = Buffer.from(name, 'utf8');
const body = Buffer.concat([leb128(nameBytes.length), nameBytes, readFileSync(file)]);
// Section 0 is a custom section, which may stand after all the others.
writeFileSync(output, Buffer.concat([module, Buffer.from([0]), leb128(body.length), body]));
