#!/usr/bin/env node
// SPDX-FileCopyrightText: 2026 The quindarveltoska developers
// SPDX-License-Identifier: MIT

// packaging/bom.mjs RELEASE NAME: the release's bill of materials, RELEASE/NAME, in CycloneDX
// 1.6 JSON, with what BSI TR-03183-2 (and NTIA's minimum elements) ask of every entry: its
// creator, name, version, licences, package URL, the dependencies, and for a file its name,
// SHA-512 (and SHA-256) and whether it is executable, an archive and structured.
//
// Its entries:
//   - each file of the folder RELEASE but SHA256SUMS, BUILDINFO (see below) and NAME;
//   - the program inside each file that carries one (the .debs', the zip's, the portable
//     folders', the page's), read from the file itself, with its own hashes, so that an
//     installed program can be found here; its source is the release's source tarball;
//   - each Debian package whose files the linker put into a program, once, holding those
//     files, each with its path in the package, hashes and licence (as the
//     quindarveltoska.notices.json that cmake/Notices.cmake wrote in the build folder of the
//     program's preset, which packaging/dist makes beside RELEASE, records them), and where
//     its source is: Debian's snapshot archive and `apt-get source`;
//   - each package that a .deb needs where it is installed, as its Depends names it.
// The graph: the release depends on its files, a .deb on what it needs, a program on each file
// linked into it. The compositions say which of these lists are complete.
//
// The versions are BUILDINFO's: a library whose package BUILDINFO does not name at the
// record's version stops it, and so does a file whose build is unknown here.
//
// The same inputs give the same bytes: keys and lists in order, the time SOURCE_DATE_EPOCH's
// (from BUILDINFO), and the serial number made from the rest of the document.
import { execFileSync } from "node:child_process";
import { createHash } from "node:crypto";
import { readFileSync, readdirSync, writeFileSync } from "node:fs";
import { basename, dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { readBuildinfo } from "./buildinfo-record.mjs";
import { releaseFiles, releaseNames } from "./release-names.mjs";
import { programOf } from "./release-programs.mjs";

const [release, bomName] = process.argv.slice(2);
if (!bomName) {
    console.error("usage: node packaging/bom.mjs RELEASE NAME");
    process.exit(2);
}
const fail = (message) => {
    console.error(`bom: ${message}`);
    process.exit(1);
};
const attempt = (action) => {
    try {
        return action();
    } catch (error) {
        return fail(error.message);
    }
};

const buildinfo = attempt(() => readBuildinfo(join(release, "BUILDINFO")));
const { version } = buildinfo;
const names = releaseNames(version);
const rows = releaseFiles(version);
const rowOf = (file) => rows.find((row) => row.file === file) ??
    fail(`no build is known to have made ${file}`);

const hashesOf = (bytes) => [
    { alg: "SHA-512", content: createHash("sha512").update(bytes).digest("hex") },
    { alg: "SHA-256", content: createHash("sha256").update(bytes).digest("hex") },
];
// BSI's properties of a component: whether it is a file that runs, a file that holds others,
// and a file whose parts can be told apart.
const bsi = ({ filename, executable = false, archive = false, structured = true }) => [
    { name: "bsi:component:archive", value: archive ? "archive" : "no archive" },
    { name: "bsi:component:executable", value: executable ? "executable" : "non-executable" },
    ...filename ? [{ name: "bsi:component:filename", value: filename }] : [],
    { name: "bsi:component:structured", value: structured ? "structured" : "unstructured" },
];

// The creators: the project, as the .deb's Maintainer field names it (cmake/Packaging.cmake
// sets it); Debian, for its packages.
const debField = (path, field) =>
    execFileSync("dpkg-deb", ["-f", path, field], { encoding: "utf8" }).trim();
const entity = (text) => {
    const match = /^(.*?) <([^>]+)>$/.exec(text);
    return match ? { name: match[1], contact: [{ email: match[2] }] } : { name: text };
};
const project = entity(debField(join(release, names.deb.amd64), "Maintainer"));
const debian = { name: "Debian", url: ["https://www.debian.org/"] };
const madeBy = (maker) => ({ manufacturer: maker, supplier: maker });

// The game's own licence, for each of its files: the licences of the tree's LICENSES folder,
// which `reuse lint` keeps to those its files are under.
const sourceTree = join(dirname(fileURLToPath(import.meta.url)), "..");
const gameLicence = readdirSync(join(sourceTree, "LICENSES"))
    .map((name) => name.replace(/\.txt$/, "")).sort().join(" AND ");

// Package URLs, each part percent-encoded, so that a version's '+' and ':' (2.36-9+deb12u15,
// 1:2.0) reach a reader as they are. The game has no registry of its own: a generic one, each
// release file told apart by its name, and what a file holds by its path in it.
const encoded = encodeURIComponent;
const subpath = (path) => path.split("/").map(encoded).join("/");
const debianPurl = (name, packageVersion, architecture) =>
    `pkg:deb/debian/${encoded(name)}@${encoded(packageVersion)}?arch=${encoded(architecture)}` +
    `&distro=debian-${buildinfo.debianRelease}`;
const gamePurl = `pkg:generic/quindarveltoska@${encoded(version)}`;
const filePurl = (file) => `${gamePurl}?file_name=${encoded(file)}`;

// The version BUILDINFO gives the package: dpkg names a package of one architecture among
// several as PACKAGE:ARCH, one of architecture "all" by its name alone.
const buildinfoVersion = (name, architecture) =>
    buildinfo.debian.get(`${name}:${architecture}`) ?? buildinfo.debian.get(name);

// Where the game's source is: the release's source tarball, with its hashes.
const tarballReference = {
    type: "source-distribution",
    url: names.tarball,
    comment: "the game's source: the release's source tarball, beside this file",
    hashes: hashesOf(readFileSync(join(release, names.tarball))),
};

// Debian's packages, one entry each whatever the number of programs they went into, holding
// the files that went in; and the texts of the licences that no SPDX identifier names.
const packages = new Map();
const licenceTexts = new Map();
const refsOf = (expression) => expression.match(/LicenseRef-[A-Za-z0-9.-]+/g) ?? [];
// The licences its creators declare for a component: an SPDX identifier, an expression, or a
// licence of its own (a LicenseRef), which goes with its text. No licence concluded here
// differs from one declared: each file linked in is given the licence that its own sources
// state, and each package the one that Debian's copyright file gives the parts of it used.
const declared = (expression) => {
    const acknowledgement = "declared";
    if (/^LicenseRef-[A-Za-z0-9.-]+$/.test(expression)) {
        return [{ license: { name: expression, acknowledgement,
            text: { content: licenceTexts.get(expression), contentType: "text/plain" } } }];
    }
    return /\s/.test(expression) ? [{ expression, acknowledgement }]
        : [{ license: { id: expression, acknowledgement } }];
};
// What the evidence of a licence of its own is: its text, where an expression names it.
const evidenceOf = (expressions) => {
    const refs = [...new Set(expressions.filter((expression) => /\s/.test(expression))
        .flatMap(refsOf))].sort();
    return refs.length ? { evidence: { licenses: refs.map((ref) => ({ license: { name: ref,
        text: { content: licenceTexts.get(ref), contentType: "text/plain" } } })) } } : {};
};

const packageEntry = (library, preset) => {
    const key = `${library.package}:${library.architecture}`;
    if (buildinfoVersion(library.package, library.architecture) !== library.version) {
        const given = buildinfoVersion(library.package, library.architecture);
        fail(`the ${preset} build holds ${library.package} ${library.version}, but BUILDINFO ` +
            `gives ${given ? `version ${given}` : "no such package"}`);
    }
    const purl = debianPurl(library.package, library.version, library.architecture);
    const entry = packages.get(key) ?? { library, purl, files: new Map() };
    packages.set(key, entry);
    return entry;
};

const fileEntry = (entry, file) => {
    if (!file.path || !file.sha512 || !file.sha256 || !file.licence) {
        fail(`the notices record gives ${entry.library.package}'s ${file.name} no path, hashes ` +
            "or licence");
    }
    const ref = `${entry.purl}#${subpath(file.path.replace(/^\//, ""))}`;
    const known = entry.files.get(ref);
    if (known && known.hashes[0].content !== file.sha512) {
        fail(`two builds linked ${file.path} of ${entry.library.package} with other bytes`);
    }
    entry.files.set(ref, {
        "bom-ref": ref,
        type: "file",
        ...madeBy(debian),
        name: file.name,
        version: entry.library.version,
        purl: ref,
        hashes: [{ alg: "SHA-512", content: file.sha512 }, { alg: "SHA-256", content: file.sha256 }],
        licenses: declared(file.licence),
        ...evidenceOf([file.licence]),
        properties: [
            ...bsi({ filename: file.name, archive: file.name.endsWith(".a") }),
            { name: "quindarveltoska:path", value: file.path },
        ],
    });
    return ref;
};

const packageComponent = ({ library, purl, files }) => {
    const held = [...files.values()];
    const sources = [[library.source, library.sourceVersion], ...library.builtFrom]
        .filter((pair, index, all) => all.findIndex((other) => other.join() === pair.join()) === index);
    return {
        "bom-ref": purl,
        type: "library",
        ...madeBy(debian),
        name: library.package,
        version: library.version,
        description: library.title,
        purl,
        licenses: declared(library.licence),
        ...evidenceOf([library.licence]),
        externalReferences: sources.map(([name, sourceVersion]) => ({
            type: "source-distribution",
            url: `https://snapshot.debian.org/package/${encoded(name)}/${encoded(sourceVersion)}/`,
            comment: `Debian's source package ${name} ${sourceVersion}, also by ` +
                `apt-get source ${name}=${sourceVersion}`,
        })),
        properties: bsi({}),
        components: held,
    };
};

// What a .deb needs on the machine it is installed on, as its Depends names it, and its
// licence: that of the library's own code linked into the program, as the notices record of
// the .deb's build gives it (libc6 is glibc's, whose start files the program holds).
// CycloneDX 1.6 has no range of versions for a component (1.7 brings versionRange): the
// version is the one that BUILDINFO gives, which the program was linked against, and the
// range that Depends accepts, in vers' words, is a property.
const LIBRARY_OF_NEEDED = { libc6: "glibc" };
const debRequirements = (file, record) => {
    const path = join(release, file);
    const architecture = debField(path, "Architecture");
    return debField(path, "Depends").split(/, */).filter(Boolean).map((dependency) => {
        const match = /^([a-z0-9][a-z0-9+.-]*)(?: \((<<|<=|=|>=|>>) ([^)\s]+)\))?$/.exec(dependency);
        if (!match) {
            return fail(`${file} depends on "${dependency}", which is no single package`);
        }
        const [, name, relation, least] = match;
        const built = buildinfoVersion(name, architecture) ??
            fail(`${file} depends on ${name}, which BUILDINFO does not name`);
        const purl = debianPurl(name, built, architecture);
        return {
            "bom-ref": purl,
            type: "library",
            scope: "required",
            ...madeBy(debian),
            name,
            version: built,
            description: `needed where ${file} is installed: Depends: ${dependency}`,
            purl,
            licenses: declared(record.libraries.find(
                (library) => library.name === LIBRARY_OF_NEEDED[name])?.licence ??
                fail(`${file} depends on ${name}, whose licence its notices record does not give`)),
            properties: [
                ...bsi({}),
                { name: "quindarveltoska:accepted-versions",
                    value: relation ? `vers:deb/${{ "<<": "<", ">>": ">" }[relation] ?? relation}` +
                        `${least}` : "vers:deb/*" },
            ],
        };
    });
};

const files = readdirSync(release)
    .filter((name) => !["SHA256SUMS", "BUILDINFO", bomName].includes(name))
    .sort();
const components = [];
const dependencies = [];
const programs = [];
// The notices record of the build that made a file. A licence reference's text may say which
// parts of the record's packages it covers (the public domain's does): the document's text is
// each record's paragraphs, each once, gathered before any component is written.
const recordOf = (row) => JSON.parse(
    readFileSync(join(release, "..", row.build, "quindarveltoska.notices.json"), "utf8"));
for (const row of rows.filter((found) => files.includes(found.file) && found.build !== "-")) {
    for (const [ref, { text }] of Object.entries(recordOf(row).licenceRefs ?? {})) {
        const paragraphs = (licenceTexts.get(ref) ?? "").split("\n\n").filter(Boolean);
        for (const paragraph of text.split("\n\n")) {
            if (!paragraphs.includes(paragraph)) {
                paragraphs.push(paragraph);
            }
        }
        licenceTexts.set(ref, paragraphs.join("\n\n"));
    }
}
for (const file of files) {
    const row = rowOf(file);
    const program = attempt(() => programOf(release, file, row.made));
    const component = {
        "bom-ref": file,
        type: "file",
        ...madeBy(project),
        name: file,
        version,
        description: `${row.holds}, for ${row.goes}`,
        purl: filePurl(file),
        hashes: hashesOf(readFileSync(join(release, file))),
        licenses: declared(gameLicence),
        properties: bsi({ filename: file, archive: row.made !== "page",
            executable: row.made === "page" }),
    };
    components.push(component);
    const needed = row.made === "deb" ? debRequirements(file, recordOf(row)) : [];
    components.push(...needed);
    dependencies.push({ ref: file, dependsOn: needed.map((need) => need["bom-ref"]) });
    for (const need of needed) {
        dependencies.push({ ref: need["bom-ref"], dependsOn: [] });
    }
    if (!program) {
        continue;
    }
    const record = recordOf(row);
    const linked = record.libraries.flatMap((library) => {
        const entry = packageEntry(library, row.build);
        return library.files.map((linkedFile) => fileEntry(entry, linkedFile));
    });
    const programRef = `${file}#${program.path}`;
    component.components = [{
        "bom-ref": programRef,
        type: "application",
        ...madeBy(project),
        name: "quindarveltoska",
        version,
        description: `the game's program${row.for === "-" ? "" : ` for ${row.for}`}, at ` +
            `${program.path} in ${file}`,
        purl: `${filePurl(file)}#${subpath(program.path)}`,
        hashes: hashesOf(program.bytes),
        licenses: declared(gameLicence),
        externalReferences: [tarballReference],
        properties: bsi({ filename: basename(program.path), executable: true }),
    }];
    programs.push(programRef);
    // A .deb's program needs at run time what the .deb needs; the others hold all they need
    // but the Windows program, which calls Windows' own DLLs, which are not listed here.
    dependencies.push({ ref: programRef,
        dependsOn: [...linked, ...needed.map((need) => need["bom-ref"])].sort() });
}
for (const entry of packages.values()) {
    const component = packageComponent(entry);
    components.push(component);
    dependencies.push({ ref: component["bom-ref"], dependsOn: [] });
    for (const held of component.components) {
        dependencies.push({ ref: held["bom-ref"], dependsOn: [] });
    }
}
dependencies.push({ ref: "quindarveltoska", dependsOn: files });
const known = new Set(licenceTexts.keys());
const textless = [...new Set(JSON.stringify(components).match(/LicenseRef-[A-Za-z0-9.-]+/g) ?? [])]
    .filter((ref) => !known.has(ref));
if (textless.length) {
    fail(`the notices records give no text of ${textless.join(", ")}`);
}

// What is complete: what the release and each .deb depend on, and each program's links (the
// linker's map names every file it took), but for the Windows program, which also calls the
// DLLs of Windows. What is not: a file holds more than its program (its manual, licence,
// notices, read-me: packaging/release-files.tsv), and a package more than the files of it
// that were linked.
const windowsPrograms = programs.filter((ref) => ref.endsWith(".exe"));
const compositions = [
    { "bom-ref": "composition:complete", aggregate: "complete",
        dependencies: ["quindarveltoska", ...Object.values(names.deb),
            ...programs.filter((ref) => !windowsPrograms.includes(ref))].sort() },
    { "bom-ref": "composition:incomplete", aggregate: "incomplete",
        assemblies: components.filter((component) => component.components)
            .map((component) => component["bom-ref"]).sort(),
        dependencies: windowsPrograms },
];

// The tools that made this document: this script and the one that read the links, of the
// release's own tree, and the Node.js that ran it, as BUILDINFO names it and its package.
const ownTool = (path, description) => ({
    "bom-ref": `tool:${path}`,
    type: "application",
    ...madeBy(project),
    group: "quindarveltoska",
    name: path,
    version,
    description,
    purl: `${filePurl(names.tarball)}#${subpath(path)}`,
});
const nodePackage = buildinfo.debian.get("nodejs:amd64") ?? buildinfo.debian.get("nodejs") ??
    fail("BUILDINFO does not name the package nodejs");
const tools = [
    ownTool("packaging/bom.mjs", "writes this bill of materials"),
    ownTool("packaging/notices", "reads from each link what the linker put into the program"),
    {
        "bom-ref": "tool:node",
        type: "application",
        ...madeBy(debian),
        name: "node",
        version: buildinfo.tools.get("node") ?? fail("BUILDINFO does not name node's version"),
        description: "Node.js, which ran packaging/bom.mjs",
        purl: debianPurl("nodejs", nodePackage, "amd64"),
    },
];

// Objects with their keys in order, and lists of components in the order of their references.
const ordered = (value) => {
    if (Array.isArray(value)) {
        const items = value.map(ordered);
        const key = items.every((item) => item?.["bom-ref"]) ? "bom-ref"
            : items.every((item) => item?.ref) ? "ref" : null;
        return key ? items.sort((a, b) => (a[key] < b[key] ? -1 : 1)) : items;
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
        authors: project.contact.map((contact) => ({ name: project.name, ...contact })),
        manufacturer: project,
        supplier: project,
        tools: { components: tools },
        component: {
            "bom-ref": "quindarveltoska",
            type: "application",
            ...madeBy(project),
            name: "quindarveltoska",
            version,
            description: "Find a number from 1 to 100 in ten tries",
            purl: gamePurl,
            licenses: declared(gameLicence),
            externalReferences: [tarballReference, {
                type: "build-meta",
                url: "BUILDINFO",
                comment: "how the release was built: the commit, the time stamp, the tools and " +
                    "the Debian packages used; a rebuild on another machine may word it " +
                    "otherwise, so its checksum is in SHA256SUMS alone",
            }],
            properties: [...bsi({}), { name: "quindarveltoska:commit", value: buildinfo.commit }],
        },
    },
    components,
    dependencies,
    compositions,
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
