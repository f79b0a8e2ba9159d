// SPDX-FileCopyrightText: 2026 The quindarveltoska developers
// SPDX-License-Identifier: MIT

// The program that each release file carries, read from the file itself, for the bill of
// materials and its check: programOf(FOLDER, FILE, MADE) gives { path, bytes } of the one
// program in the file, MADE being how packaging/release-files.tsv says it is made (deb, zip,
// folder, page), or null for a file that carries none. Throws when the file does not hold
// exactly one program.
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, relative, resolve } from "node:path";

// The game's program, on Linux and on Windows (a file of that name that is an ELF or a PE
// program: a .deb also has lintian's overrides by that name), and as the page carries it.
const PROGRAM = /^quindarveltoska(\.exe)?$/;
const isProgram = (bytes) => bytes.subarray(0, 4).equals(Buffer.from("\x7fELF", "latin1")) ||
    bytes.subarray(0, 2).toString("latin1") === "MZ";
const PAGE_PROGRAM = "quindarveltoska.wasm";

const filesUnder = (top) => readdirSync(top, { recursive: true, withFileTypes: true })
    .filter((entry) => entry.isFile())
    .map((entry) => relative(top, join(entry.parentPath ?? entry.path, entry.name)));

// Unpacked in a scratch folder by the tools that make these files: dpkg-deb for a .deb, and
// CMake's tar (libarchive) for the zip and the tarballs, as CPack made them.
const unpacked = (path, made) => {
    const scratch = mkdtempSync(join(tmpdir(), "release-program-"));
    try {
        if (made === "deb") {
            execFileSync("dpkg-deb", ["-x", path, scratch]);
        } else {
            execFileSync("cmake", ["-E", "tar", "xf", path], { cwd: scratch });
        }
        const programs = filesUnder(scratch)
            .filter((name) => PROGRAM.test(name.split("/").pop()))
            .map((name) => ({ path: name, bytes: readFileSync(join(scratch, name)) }))
            .filter((found) => isProgram(found.bytes));
        if (programs.length !== 1) {
            throw new Error(`holds ${programs.length} programs ` +
                `(${programs.map((found) => found.path).join(", ")}), not one`);
        }
        return programs[0];
    } finally {
        rmSync(scratch, { recursive: true, force: true });
    }
};

// The page carries the program in base64 in a script block of its own (web/page.html).
const inPage = (path) => {
    const found = [...readFileSync(path, "utf8").matchAll(
        /<script type="application\/wasm-base64" id="program">\s*([A-Za-z0-9+/=]+)\s*<\/script>/g)];
    if (found.length !== 1) {
        throw new Error(`holds ${found.length} programs, not one`);
    }
    return { path: PAGE_PROGRAM, bytes: Buffer.from(found[0][1], "base64") };
};

export const programOf = (folder, file, made) => {
    const path = resolve(folder, file);
    try {
        if (made === "page") {
            return inPage(path);
        }
        return ["deb", "zip", "folder"].includes(made) ? unpacked(path, made) : null;
    } catch (error) {
        throw new Error(`${file}: ${error.message}`);
    }
};
