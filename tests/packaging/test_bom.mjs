#!/usr/bin/env node
// SPDX-FileCopyrightText: 2026 The quindarveltoska developers
// SPDX-License-Identifier: MIT

// node tests/packaging/test_bom.mjs NODE_MODULES: packaging/bom.mjs writes the bill of
// materials of a small made-up release (a file of each kind, each carrying a made-up program as
// the real one does, two .debs that dpkg-deb made, a library in each program, one of its files
// under a licence of its own) that packaging/check-bom.mjs passes; check-bom finds each fault
// made by hand in that document, one field of one component a row, as an auditor would meet
// it; and bom.mjs refuses records that disagree. NODE_MODULES holds the validators, as
// `npm ci` installs tools/npm/package-lock.json.
import { execFileSync, spawnSync } from "node:child_process";
import { createHash } from "node:crypto";
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { releaseNames } from "../../packaging/release-names.mjs";

const modules = resolve(process.argv[2] ?? "");
// The release's scripts, in packaging/ of the tree this test is in.
const here = join(dirname(fileURLToPath(import.meta.url)), "..", "..", "packaging");
// A snapshot's version, whose '+' a package URL must carry percent-encoded.
const version = "1.0.0+git.3.0123456789ab";
const names = releaseNames(version);

const scratch = mkdtempSync(join(tmpdir(), "test-bom-"));
process.on("exit", () => rmSync(scratch, { recursive: true, force: true }));
const release = join(scratch, "out");
mkdirSync(release);
const write = (path, contents) => {
    mkdirSync(dirname(path), { recursive: true });
    writeFileSync(path, contents);
};

// The library's two files on "this machine", as the linker took them.
const libraryFiles = join(scratch, "usr", "lib");
const linked = (name, licence) => {
    const path = join(libraryFiles, name);
    write(path, `the bytes of ${name}\n`);
    const bytes = readFileSync(path);
    return { licence, members: name.endsWith(".a") ? 2 : 0, name, path,
        sha256: createHash("sha256").update(bytes).digest("hex"),
        sha512: createHash("sha512").update(bytes).digest("hex") };
};
const exceptionRef = "LicenseRef-made-up-with-linking-exception";
const record = {
    libraries: [{
        architecture: "amd64", builtFrom: [["made-up-upstream", "2.0-1"]],
        copyright: "/usr/share/doc/libmade-up-dev/copyright", exception: false,
        files: [linked("crti.o", exceptionRef), linked("libmade.a", "LGPL-2.1-or-later")],
        licence: "LGPL-2.1-or-later", name: "glibc", package: "libmade-up-dev", relink: false,
        source: "made-up", sourceVersion: "2.0-1+deb12u1", texts: [],
        title: "the made-up library", version: "2.0-1+deb12u1",
    }],
    licenceRefs: { [exceptionRef]: { name: "made-up exception", text: "You may link it.\n" } },
    program: "quindarveltoska",
};
const writeRecords = (contents) => {
    for (const preset of ["release", "linux-arm64", "windows-x86", "portable-x86_64",
        "portable-aarch64", "web"]) {
        write(join(scratch, preset, "quindarveltoska.notices.json"), JSON.stringify(contents));
    }
};
writeRecords(record);

write(join(release, "BUILDINFO"), [
    `quindarveltoska-${version}, made by packaging/dist`,
    "commit: 0123456789abcdef0123456789abcdef01234567",
    "SOURCE_DATE_EPOCH: 1797595200",
    "Debian 12, from the package lists of:",
    "tools, each as the first line of its --version says:",
    "  node: v18.20.4",
    "Debian packages of every tool, header and library the builds used:",
    "  libc6:amd64 2.36-9+deb12u15",
    "  libc6:arm64 2.36-9+deb12u15",
    "  libmade-up-dev:amd64 2.0-1+deb12u1",
    "  nodejs 18.20.4+dfsg-1~deb12u1",
    "",
].join("\n"));

// Each file carries a program as the real ones do: an ELF program (a PE one in the zip) in
// the .debs and the portable folders, the WebAssembly in base64 in the page.
const elf = Buffer.concat([Buffer.from("\x7fELF", "latin1"), Buffer.from(" a made-up program\n")]);
write(join(release, names.tarball), "the bytes of the source\n");
const pack = (name, top, members) => {
    const folder = join(scratch, "packing", top);
    for (const [path, contents] of Object.entries(members)) {
        write(join(folder, path), contents);
    }
    execFileSync("cmake", ["-E", "tar", "cf", join(release, name),
        ...name.endsWith(".zip") ? ["--format=zip"] : [], top], { cwd: join(scratch, "packing") });
};
pack(names.zip, "windows", { "quindarveltoska.exe": "MZ a made-up program\n", "LICENSE.txt": "MIT\n" });
for (const [processor, name] of Object.entries(names.portable)) {
    pack(name.replace(/\.tar\.xz$/, ".tar"), processor, { quindarveltoska: elf, LICENSE: "MIT\n" });
    execFileSync("xz", ["-z", join(release, name.replace(/\.tar\.xz$/, ".tar"))]);
}
const wasm = Buffer.from("\0asm a made-up program");
write(join(release, names.page), "<!DOCTYPE html>\n<script type=\"application/wasm-base64\" " +
    `id="program">\n${wasm.toString("base64")}\n</script>\n`);
// What each .deb needs, in Debian's words for "less" and "more" too, which vers says otherwise.
const depends = { amd64: "libc6 (<< 3)", arm64: "libc6 (>> 2.33)" };
for (const [architecture, name] of Object.entries(names.deb)) {
    const root = join(scratch, `deb-${architecture}`);
    write(join(root, "usr", "games", "quindarveltoska"), elf);
    write(join(root, "usr", "share", "lintian", "overrides", "quindarveltoska"), "an override\n");
    write(join(root, "DEBIAN", "control"), [
        "Package: quindarveltoska", `Version: ${version}`, `Architecture: ${architecture}`,
        "Maintainer: The quindarveltoska developers <quindarveltoska@example.org>",
        `Depends: ${depends[architecture]}`, "Description: a made-up package", " for the test", "",
    ].join("\n"));
    execFileSync("dpkg-deb", ["--root-owner-group", "-Zxz", "--build", root, join(release, name)],
        { stdio: "ignore" });
}

const bomPath = join(release, names.bom);
const run = (script, ...args) => spawnSync(process.execPath, [join(here, script), ...args],
    { encoding: "utf8" });
const made = run("bom.mjs", release, names.bom);
if (made.status !== 0) {
    console.error(`bom.mjs failed: ${made.stderr}`);
    process.exit(1);
}
const written = readFileSync(bomPath, "utf8");
let failures = 0;
const expect = (what, condition, output) => {
    if (!condition) {
        failures += 1;
        console.error(`FAIL: ${what}\n${output}`);
    }
};
const passed = run("check-bom.mjs", bomPath, modules);
expect("check-bom passes the document bom.mjs wrote", passed.status === 0, passed.stderr);
expect("check-bom names what each file's program holds",
    passed.stdout.includes(`${names.portable.x86_64} libmade-up-dev 2.0-1+deb12u1\n`), passed.stdout);

// The components a row spoils, by kind.
const top = (bom, name) => bom.components.find((component) => component.name === name);
const programIn = (bom, name) => top(bom, name).components[0];
const library = (bom) => top(bom, "libmade-up-dev");
const linkedFile = (bom, name) => library(bom).components.find((file) => file.name === name);
const need = (bom) => top(bom, "libc6");
const dropProperty = (component, name) => {
    component.properties = component.properties.filter((given) => given.name !== name);
};
const entryOf = (bom, ref) => bom.dependencies.find((found) => found.ref === ref);

// Each fault, as a change of the document, and what check-bom must say of it: first the
// fields BSI TR-03183-2 requires, each on a component of another kind, then what the release
// says against the document.
const faults = [
    ["an author without an e-mail address", (bom) => {
        delete bom.metadata.authors[0].email;
    }, "it names no author with an e-mail address"],
    ["a document whose creator cannot be reached", (bom) => {
        delete bom.metadata.manufacturer.contact;
    }, "it names no creator (metadata.manufacturer) with an e-mail or web address"],
    ["dated 1970", (bom) => {
        bom.metadata.timestamp = "1970-01-01T00:00:00Z";
    }, "it is dated 1970-01-01T00:00:00Z, not 2026-12-18T12:00:00Z"],
    ["no tools", (bom) => {
        delete bom.metadata.tools;
    }, "it names no tools"],
    ["a linked file without its creator", (bom) => {
        delete linkedFile(bom, "crti.o").manufacturer;
    }, "usr/lib/crti.o has no creator (manufacturer)"],
    ["a program without its name", (bom) => {
        delete programIn(bom, names.zip).name;
    }, `${names.zip}#windows/quindarveltoska.exe has no name`],
    ["a package without its version", (bom) => {
        delete library(bom).version;
    }, "distro=debian-12 has no version"],
    ["a program without its file name", (bom) => {
        dropProperty(programIn(bom, names.deb.arm64), "bsi:component:filename");
    }, `${names.deb.arm64}#usr/games/quindarveltoska: its bsi:component:filename is []`],
    ["a linked file without its SHA-512", (bom) => {
        const file = linkedFile(bom, "libmade.a");
        file.hashes = file.hashes.filter((hash) => hash.alg !== "SHA-512");
    }, "usr/lib/libmade.a has no SHA-512"],
    ["a package without its executable property", (bom) => {
        dropProperty(library(bom), "bsi:component:executable");
    }, "its bsi:component:executable is [], not one of executable, non-executable"],
    ["a release file whose archive property is no value of BSI's", (bom) => {
        top(bom, names.tarball).properties.find((given) => given.name === "bsi:component:archive")
            .value = "tarball";
    }, `${names.tarball}: its bsi:component:archive is ["tarball"]`],
    ["the release without its structured property", (bom) => {
        dropProperty(bom.metadata.component, "bsi:component:structured");
    }, "quindarveltoska: its bsi:component:structured is []"],
    ["what a .deb needs without its licence", (bom) => {
        delete need(bom).licenses;
    }, "arch=amd64&distro=debian-12 has no declared licence"],
    ["a licence of its own without its text", (bom) => {
        delete linkedFile(bom, "crti.o").licenses[0].license.text;
    }, `its licence ${exceptionRef} comes without its text`],
    ["a licence that is no SPDX expression", (bom) => {
        top(bom, names.page).licenses = [{ expression: "MIT AND", acknowledgement: "declared" }];
    }, "its licence MIT AND does not parse"],
    ["a component left out of the dependency graph", (bom) => {
        bom.dependencies = bom.dependencies.filter((entry) => entry.ref !== library(bom)["bom-ref"]);
    }, "distro=debian-12 is not in the dependency graph"],
    ["the release's own component without its files", (bom) => {
        entryOf(bom, "quindarveltoska").dependsOn = [];
    }, "the release's own component does not depend on each of its files"],
    ["a program without its source", (bom) => {
        delete programIn(bom, names.portable.aarch64).externalReferences;
    }, `does not name its source, ${names.tarball}, with its SHA-512`],
    ["a package without its snapshot address", (bom) => {
        delete library(bom).externalReferences;
    }, "does not name its source by Debian's snapshot address and apt-get"],
    ["no compositions", (bom) => {
        delete bom.compositions;
    }, `no composition says whether ${names.deb.amd64} lists all it holds`],
    ["two components with one package URL", (bom) => {
        programIn(bom, names.deb.arm64).purl = programIn(bom, names.deb.amd64).purl;
    }, "has the package URL of"],
    ["a package URL whose version is not percent-encoded", (bom) => {
        library(bom).purl = library(bom).purl.replace("%2B", "+");
    }, "does not percent-encode its version"],
    ["a package URL naming another version", (bom) => {
        library(bom).purl = library(bom).purl.replace("@2.0-1", "@2.0-2");
    }, "names another version than 2.0-1+deb12u1"],
    ["Debian's >> copied into vers", (bom) => {
        need(bom).properties.find((given) => given.name === "quindarveltoska:accepted-versions")
            .value = "vers:deb/<<3";
    }, "accepts \"vers:deb/<<3\", which is no range of versions in vers' words"],
    ["a package at a version BUILDINFO does not give", (bom) => {
        const component = library(bom);
        component.version = "2.0-2";
        component.purl = component.purl.replace("2.0-1%2Bdeb12u1", "2.0-2");
    }, "libmade-up-dev 2.0-2, but BUILDINFO gives version 2.0-1+deb12u1"],
    ["a file with another file's SHA-256", (bom) => {
        top(bom, names.page).hashes = top(bom, names.zip).hashes;
    }, `it gives ${names.page} the SHA-256`],
    ["a program with the hash of another", (bom) => {
        programIn(bom, names.portable.x86_64).hashes = programIn(bom, names.page).hashes;
    }, `not that of the program in ${names.portable.x86_64}`],
    ["a linked file with the hash of another", (bom) => {
        linkedFile(bom, "crti.o").hashes = linkedFile(bom, "libmade.a").hashes;
    }, "usr/lib/crti.o: its SHA-512 is not that of"],
    ["a program without the files linked into it", (bom) => {
        const ref = programIn(bom, names.page)["bom-ref"];
        entryOf(bom, ref).dependsOn = [];
    }, `${names.page}#quindarveltoska.wasm depends on no file linked into it`],
    ["a .deb's Depends at another version", (bom) => {
        need(bom).description = need(bom).description.replace("<< 3", "<< 4");
    }, `${names.deb.amd64} depends on libc6 (<< 3), but it says libc6 (<< 4)`],
    ["a .deb's program without what the .deb needs", (bom) => {
        const entry = entryOf(bom, programIn(bom, names.deb.amd64)["bom-ref"]);
        entry.dependsOn = entry.dependsOn.filter((ref) => !ref.includes("/libc6@"));
    }, `${names.deb.amd64}#usr/games/quindarveltoska does not depend on what`],
    ["a file of the release left out", (bom) => {
        bom.components = bom.components.filter((component) => component.name !== names.page);
    }, "not the release's"],
    ["its keys out of order", (bom) => {
        const { bomFormat, ...rest } = bom;
        return { ...rest, bomFormat };
    }, "its keys are not in order"],
    ["the release without a package URL", (bom) => {
        delete bom.metadata.component.purl;
    }, "quindarveltoska has no package URL"],
    ["a package URL that is none", (bom) => {
        need(bom).purl = "pkg:deb";
    }, "pkg:deb is no package URL"],
    ["a package URL naming another package", (bom) => {
        library(bom).purl = library(bom).purl.replace("libmade-up-dev", "libother-dev");
    }, "names another package"],
    ["a linked file without its bom-ref", (bom) => {
        delete linkedFile(bom, "libmade.a")["bom-ref"];
    }, "libmade.a has no bom-ref"],
    ["two components with one bom-ref", (bom) => {
        top(bom, names.tarball)["bom-ref"] = top(bom, names.page)["bom-ref"];
    }, `${names.page}: its bom-ref is another component's`],
    ["a package without its supplier", (bom) => {
        delete library(bom).supplier;
    }, "distro=debian-12 has no supplier"],
    ["a file's program named at another path", (bom) => {
        programIn(bom, names.zip)["bom-ref"] = `${names.zip}#windows/other.exe`;
    }, `${names.zip} holds the program windows/quindarveltoska.exe, which it does not name`],
    ["a program in the source tarball, which carries none", (bom) => {
        top(bom, names.tarball).components = [programIn(bom, names.page)];
    }, `${names.tarball} carries no program, but names 1`],
    ["a linked file from a path this machine lacks", (bom) => {
        linkedFile(bom, "crti.o").properties.find((given) => given.name === "quindarveltoska:path")
            .value = join(libraryFiles, "gone.o");
    }, "gone.o is not on this machine"],
    ["a dependency on no component", (bom) => {
        entryOf(bom, names.tarball).dependsOn = ["nothing-here"];
    }, "the dependency graph names nothing-here, which is no component"],
    ["a composition naming no component", (bom) => {
        bom.compositions[1].assemblies.push("nothing-here");
    }, "a composition names nothing-here, which is no component"],
    ["the release's files not said complete", (bom) => {
        bom.compositions[0].dependencies = bom.compositions[0].dependencies
            .filter((ref) => ref !== "quindarveltoska");
    }, "no composition says that the release's own list of files is complete"],
    ["an author's address that is no e-mail address, which only the schema checks", (bom) => {
        bom.metadata.authors[0].email = "the developers";
    }, "the schema finds: data/metadata/authors/0/email must match format \"idn-email\""],
];
const ordered = (value) => Array.isArray(value) ? value.map(ordered)
    : value && typeof value === "object"
        ? Object.fromEntries(Object.keys(value).sort().map((key) => [key, ordered(value[key])]))
        : value;
// A row changes the document in place, or returns one to be written as it is, unordered.
for (const [fault, change, said] of faults) {
    const bom = JSON.parse(written);
    const raw = change(bom);
    writeFileSync(bomPath, `${JSON.stringify(raw ?? ordered(bom), null, 2)}\n`);
    const checked = run("check-bom.mjs", bomPath, modules);
    expect(`check-bom finds ${fault}`, checked.status === 1 && checked.stderr.includes(said),
        `expected "${said}" in:\n${checked.stderr}`);
}
writeFileSync(bomPath, written);

// A release file that carries no program where its kind does: the page without its block.
const page = readFileSync(join(release, names.page));
writeFileSync(join(release, names.page), "<!DOCTYPE html>\n");
const programless = run("check-bom.mjs", bomPath, modules);
expect("check-bom finds a page that carries no program", programless.status === 1 &&
    programless.stderr.includes(`${names.page}: holds 0 programs, not one`), programless.stderr);
writeFileSync(join(release, names.page), page);

// Records that bom.mjs must refuse, each a change of the notices records.
const refusals = [
    ["a library at a version BUILDINFO does not give", (changed) => {
        changed.libraries[0].version = "2.0-2";
    }, "holds libmade-up-dev 2.0-2, but BUILDINFO gives version 2.0-1+deb12u1"],
    ["a linked file without its hashes", (changed) => {
        delete changed.libraries[0].files[0].sha512;
    }, "gives libmade-up-dev's crti.o no path, hashes or licence"],
    ["a licence of its own without its text", (changed) => {
        delete changed.licenceRefs;
    }, `the notices records give no text of ${exceptionRef}`],
    ["a .deb's build without the library that the .deb needs", (changed) => {
        changed.libraries[0].name = "made-up";
    }, "depends on libc6, whose licence its notices record does not give"],
];
for (const [fault, change, said] of refusals) {
    const changed = structuredClone(record);
    change(changed);
    writeRecords(changed);
    const refused = run("bom.mjs", release, "refused.cdx.json");
    expect(`bom.mjs refuses ${fault}`, refused.status === 1 && refused.stderr.includes(said),
        `expected "${said}" in:\n${refused.stderr}`);
    rmSync(join(release, "refused.cdx.json"), { force: true });
}
writeRecords(record);
if (failures) {
    process.exit(1);
}
console.log("bom.mjs's document passes check-bom, which finds each fault made in it, and bom.mjs " +
    "refuses each record made wrong");
