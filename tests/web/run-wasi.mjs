// SPDX-FileCopyrightText: 2026 The quindarveltoska developers
// SPDX-License-Identifier: MIT

// node run-wasi.mjs PROGRAM.wasm: runs the game's WebAssembly program under Node's WASI, with
// this process's standard input, output and error and environment, and exits with its status:
// the program as the end-to-end tests run a native one.
import { readFileSync } from "node:fs";
import { WASI } from "node:wasi";

const wasi = new WASI({ version: "preview1", args: process.argv.slice(2), env: process.env });
const module = await WebAssembly.compile(readFileSync(process.argv[2]));
// The imports as Node.js 18 names them too (getImportObject() came in Node.js 19.8).
const instance = await WebAssembly.instantiate(module,
    { wasi_snapshot_preview1: wasi.wasiImport });
process.exitCode = wasi.start(instance);
