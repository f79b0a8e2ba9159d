#!/usr/bin/env node
// SPDX-FileCopyrightText: 2026 The quindarveltoska developers
// SPDX-License-Identifier: MIT

// packaging/bom.mjs RELEASE NAME: the release's bill of materials, RELEASE/NAME, in CycloneDX
// 1.6 JSON: every file of the folder RELEASE (but SHA256SUMS and NAME) with its SHA-256, and what
// each holds: the game, under the MIT licence, and the libraries that the linker put into its
// program, by Debian package, version, package URL and SPDX licence (from the
// quindarveltoska.notices.json that cmake/Notices.cmake wrote in the build folder of that file's
// preset, which packaging/dist makes beside RELEASE); the page also the npm packages it inlines.
// The versions are BUILDINFO's: a library whose package BUILDINFO does not name at the record's
// version stops it, and so does a file whose build is unknown here. The lockfile of the tree
// this script is in, web/package-lock.json, gives the npm packages' licences.
//
// The same inputs give the same bytes: keys and lists in order, the time SOURCE_DATE_EPOCH's
// (from BUILDINFO), and the serial number made from the rest of the document.
import { createHash } from "node:crypto";
import { readFileSync, readdirSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const [release, bomName] = process.argv.slice(2);
if (!bomName) {
    console.error("usage: node packaging/bom.mjs RELEASE NAME");
    process.exit(2);
}
const fail = (message) => {
    console.error(`bom: ${message}`);
    process.exit(1);
};

// BUILDINFO, read for what it states and nothing of its layout but the section headings.
const parseBuildinfo = (text) => {
    const facts = { debian: new Map(), npm: new Map() };
    let section = "";
    for (const line of text.split("\n")) {
        let match;
        if ((match = /^quindarveltoska-(\S+?), /.exec(line))) {
            facts.version = match[1];
        } else if ((match = /^commit: ([0-9a-f]+)$/.exec(line))) {
            facts.commit = match[1];
        } else if ((match = /^SOURCE_DATE_EPOCH: ([0-9]+)$/.exec(line))) {
            facts.epoch = Number(match[1]);
        } else if ((match = /^Debian ([0-9]+)\b/.exec(line))) {
            facts.debianRelease = match[1];
        } else if (/^Debian packages /.test(line)) {
            section = "debian";
        } else if (/^npm packages /.test(line)) {
            section = "npm";
        } else if (!line.startsWith(" ")) {
            section = "";
        } else if (section === "debian" && (match = /^ +(\S+) (\S+)$/.exec(line))) {
            facts.debian.set(match[1], match[2]);
        } else if (section === "npm" && (match = /^ +(\S+) (\S+) (sha[0-9]+-\S+)$/.exec(line))) {
            facts.npm.set(match[1], { version: match[2], integrity: match[3] });
        }
    }
    for (const fact of ["version", "commit", "epoch", "debianRelease"]) {
        if (facts[fact] === undefined) {
            fail(`BUILDINFO does not give the ${fact}`);
        }
    }
    return facts;
};

const buildinfo = parseBuildinfo(readFileSync(join(release, "BUILDINFO"), "utf8"));
const lockfile = JSON.parse(readFileSync(
    join(dirname(fileURLToPath(import.meta.url)), "..", "web", "package-lock.json"), "utf8"));
const sha256 = (path) => createHash("sha256").update(readFileSync(path)).digest("hex");

// The preset whose build made each kind of release file, as packaging/dist builds them.
const presetOf = (name) => {
    const kinds = [
        [/_amd64\.deb$/, "release"],
        [/_arm64\.deb$/, "linux-arm64"],
        [/-windows-x86\.zip$/, "windows-x86"],
        [/-linux-(x86_64|aarch64)\.tar\.xz$/, (match) => `portable-${match[1]}`],
        [/-web\.html$/, "web"],
    ];
    for (const [pattern, preset] of kinds) {
        const match = pattern.exec(name);
        if (match) {
            return typeof preset === "function" ? preset(match) : preset;
        }
    }
    return null;
};

// A package URL of a Debian package, each part percent-encoded, so that a version's '+' and
// ':' (2.36-9+deb12u15, 1:2.0) reach a reader as they are.
const debianPurl = (library) =>
    `pkg:deb/debian/${encodeURIComponent(library.package)}@` +
    `${encodeURIComponent(library.version)}?arch=${encodeURIComponent(library.architecture)}` +
    `&distro=debian-${buildinfo.debianRelease}`;

// The version BUILDINFO gives the package: dpkg names a package of one architecture among
// several as PACKAGE:ARCH, one of architecture "all" by its name alone.
const buildinfoVersion = (library) =>
    buildinfo.debian.get(`${library.package}:${library.architecture}`) ??
    buildinfo.debian.get(library.package);

const game = (file) => ({
    "bom-ref": `${file}#quindarveltoska`,
    type: "application",
    name: "quindarveltoska",
    version: buildinfo.version,
    licenses: [{ license: { id: "MIT" } }],
});

const libraryComponent = (file, library) => {
    const version = buildinfoVersion(library);
    if (version !== library.version) {
        fail(`${file} holds ${library.package} ${library.version}, but BUILDINFO gives ` +
            (version ? `version ${version}` : "no such package"));
    }
    const purl = debianPurl(library);
    return {
        "bom-ref": `${file}#${purl}`,
        type: "library",
        name: library.package,
        version: library.version,
        description: library.title,
        purl,
        licenses: [{ expression: library.licence }],
        properties: [
            { name: "quindarveltoska:linked-in", value: library.files.map(
                (linked) => linked.name + (linked.members ? ` (${linked.members})` : "")).join(", ") },
            { name: "quindarveltoska:source", value: [[library.source, library.sourceVersion],
                ...library.builtFrom].map((pair) => pair.join(" ")).join(", ") },
        ],
    };
};

// The npm packages that the page inlines, as BUILDINFO names them and the lockfile licenses them.
const npmComponents = (file) => [...buildinfo.npm].map(([name, { version, integrity }]) => {
    const [group, bare] = name.startsWith("@") ? name.split("/") : [undefined, name];
    const locked = lockfile.packages[`node_modules/${name}`];
    if (!locked || locked.version !== version || locked.integrity !== integrity) {
        fail(`BUILDINFO's ${name} ${version} is not the lockfile's`);
    }
    const [algorithm, digest] = integrity.split(/-(.*)/s);
    const purl = `pkg:npm/${group ? `${encodeURIComponent(group)}/` : ""}${bare}@${version}`;
    return {
        "bom-ref": `${file}#${purl}`,
        type: "library",
        ...(group ? { group } : {}),
        name: bare,
        version,
        purl,
        hashes: [{ alg: algorithm.replace(/^sha/, "SHA-"),
            content: Buffer.from(digest, "base64").toString("hex") }],
        licenses: [{ license: { id: locked.license } }],
    };
});

const files = readdirSync(release)
    .filter((name) => name !== "SHA256SUMS" && name !== bomName)
    .sort();
const components = files.map((file) => {
    const component = { "bom-ref": file, type: "file", name: file, version: buildinfo.version };
    if (file === "BUILDINFO") {
        // The record of the machine that built the release, which another builder's may word
        // otherwise (the times of its package lists) while every other file is the same: its
        // checksum is in SHA256SUMS, and this document stays the same for both.
        component.description = "how the release was built: the commit, the time stamp, the " +
            "tools and the Debian packages used";
        return component;
    }
    component.hashes = [{ alg: "SHA-256", content: sha256(join(release, file)) }];
    const inside = [game(file)];
    const preset = presetOf(file);
    if (preset) {
        const record = JSON.parse(
            readFileSync(join(release, "..", preset, "quindarveltoska.notices.json"), "utf8"));
        inside.push(...record.libraries.map((library) => libraryComponent(file, library)));
        if (preset === "web") {
            inside.push(...npmComponents(file));
        }
    } else if (file !== `quindarveltoska-${buildinfo.version}.tar.xz`) {
        fail(`no build is known to have made ${file}`);
    }
    component.components = inside;
    return component;
});

// Objects with their keys in order, and lists of components in the order of their references.
const ordered = (value) => {
    if (Array.isArray(value)) {
        const items = value.map(ordered);
        return items.every((item) => item && item["bom-ref"])
            ? items.sort((a, b) => (a["bom-ref"] < b["bom-ref"] ? -1 : 1)) : items;
    }
    if (value && typeof value === "object") {
        return Object.fromEntries(Object.keys(value).sort().map((key) => [key, ordered(value[key])]));
    }
    return value;
};

const bom = {
    bomFormat: "CycloneDX",
    specVersion: "1.6",
    version: 1,
    metadata: {
        timestamp: new Date(buildinfo.epoch * 1000).toISOString().replace(/\.000Z$/, "Z"),
        lifecycles: [{ phase: "build" }],
        component: {
            "bom-ref": "quindarveltoska",
            type: "application",
            name: "quindarveltoska",
            version: buildinfo.version,
            description: "Find a number from 1 to 100 in ten tries",
            licenses: [{ license: { id: "MIT" } }],
            properties: [{ name: "quindarveltoska:commit", value: buildinfo.commit }],
        },
    },
    components,
};

// A name-based UUID (version 5, RFC 9562) of the document without it: the same release gives
// the same number, and another release another.
const serialOf = (document) => {
    const bytes = createHash("sha1")
        .update(Buffer.from("6ba7b8119dad11d180b400c04fd430c8", "hex"))  // the URL namespace
        .update(`quindarveltoska-bom:${JSON.stringify(document)}`)
        .digest()
        .subarray(0, 16);
    bytes[6] = (bytes[6] & 0x0f) | 0x50;
    bytes[8] = (bytes[8] & 0x3f) | 0x80;
    const hex = bytes.toString("hex");
    return `urn:uuid:${hex.slice(0, 8)}-${hex.slice(8, 12)}-${hex.slice(12, 16)}-` +
        `${hex.slice(16, 20)}-${hex.slice(20)}`;
};
const document = ordered(bom);
writeFileSync(join(release, bomName), `${JSON.stringify(ordered({ ...document, serialNumber: serialOf(document) }),
    null, 2)}\n`);
