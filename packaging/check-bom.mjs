#!/usr/bin/env node
// SPDX-FileCopyrightText: 2026 The quindarveltoska developers
// SPDX-License-Identifier: MIT

// packaging/check-bom.mjs BOM NODE_MODULES: checks the release's bill of materials, BOM, in the
// release's folder, against the official schema and against the release itself.
//
// Valid CycloneDX 1.6 twice over: by the validator of @cyclonedx/cyclonedx-library, and by a
// plain JSON-schema validator (ajv, formats checked) against the official schema that the same
// package ships, both in NODE_MODULES; and written in order, as packaging/bom.mjs writes it.
//
// Then each field that BSI TR-03183-2 requires, read on every component (the release's own,
// its files, the programs in them, the Debian packages and their files, what a .deb needs),
// each fault naming the component and the field: the document's creator and time stamp
// (BUILDINFO's SOURCE_DATE_EPOCH); each component's creator (with an e-mail address or a web
// address), name, version, licences (that parse, a licence of its own with its text), BSI's
// executable, archive and structured properties, a file's name and SHA-512, its entry in the
// dependency graph, its identifiers (a bom-ref and a package URL of its own, naming its
// version), and where its source is. And what the release itself says: every file of the
// folder but SHA256SUMS and BUILDINFO named, with its hashes; the program in each file that
// carries one, with the hashes of the program in the file; each linked file with the hashes
// of the file on this machine; each Debian package at BUILDINFO's version; each .deb needing
// what its Depends names; the compositions naming each assembly.
//
// Prints what each file's program holds, one "FILE PACKAGE VERSION" a line, for
// packaging/check-notices.
import { execFileSync } from "node:child_process";
import { createHash } from "node:crypto";
import { readFileSync, readdirSync } from "node:fs";
import { createRequire } from "node:module";
import { basename, dirname, join, resolve } from "node:path";
import { readBuildinfo } from "./buildinfo-record.mjs";
import { releaseFiles, releaseNames } from "./release-names.mjs";
import { programOf } from "./release-programs.mjs";

const [bomPath, modules] = process.argv.slice(2);
if (!modules) {
    console.error("usage: packaging/check-bom.mjs BOM NODE_MODULES");
    process.exit(2);
}
const require = createRequire(join(resolve(modules), "noop.js"));
// The official CycloneDX 1.6 JSON schema (draft-07), as the library ships it with the two it
// refers to: kept here in one name, for wherever the lockfile that pins it puts it.
const schemaFolder = join(resolve(modules), "@cyclonedx", "cyclonedx-library", "res", "schema");
const { Spec, Validation } = require("@cyclonedx/cyclonedx-library");
const { PackageURL } = require("packageurl-js");
const parseExpression = require("spdx-expression-parse");

const faults = [];
const fault = (message) => faults.push(message);
const text = readFileSync(bomPath, "utf8");
const bom = JSON.parse(text);
const folder = dirname(bomPath);
const buildinfo = readBuildinfo(join(folder, "BUILDINFO"));
const names = releaseNames(buildinfo.version);
const rows = releaseFiles(buildinfo.version);

const validator = new Validation.JsonStrictValidator(Spec.Version.v1dot6);
const errors = await validator.validate(text);
if (errors === null) {
    console.error(`check-bom: ${basename(bomPath)} is valid CycloneDX ${bom.specVersion} ` +
        "(JsonStrictValidator, Spec.Version.v1dot6)");
} else {
    fault(`the library's validator finds: ${JSON.stringify(errors, null, 2)}`);
}

// The plain validator: the schema as it stands, every format checked (idn-email and
// iri-reference are draft 2019's, which ajv-formats-draft2019 adds), in ajv's strict mode but
// for what the schema does on purpose: its "meta:enum" notes, properties required in a branch
// of a oneOf, and types left to a branch.
const Ajv = require("ajv");
const ajv = new Ajv({ allErrors: true, strict: true, strictRequired: false, strictTypes: false });
ajv.addKeyword("meta:enum");
require("ajv-formats")(ajv);
require("ajv-formats-draft2019")(ajv);
const schema = JSON.parse(readFileSync(join(schemaFolder, "bom-1.6.SNAPSHOT.schema.json"), "utf8"));
// The two it refers to, by the addresses its $id makes of their names.
for (const referred of ["spdx.SNAPSHOT.schema.json", "jsf-0.82.SNAPSHOT.schema.json"]) {
    ajv.addSchema(JSON.parse(readFileSync(join(schemaFolder, referred), "utf8")),
        new URL(referred, schema.$id).href);
}
if (ajv.validate(schema, bom)) {
    console.error(`check-bom: ${basename(bomPath)} is valid against ${schema.$id} ` +
        `(ajv ${require("ajv/package.json").version}, draft-07, formats checked)`);
} else {
    fault(`the schema finds: ${ajv.errorsText(ajv.errors, { separator: "; " })}`);
}

// The same document, its keys in order, as packaging/bom.mjs writes it.
const ordered = (value) => Array.isArray(value) ? value.map(ordered)
    : value && typeof value === "object"
        ? Object.fromEntries(Object.keys(value).sort().map((key) => [key, ordered(value[key])]))
        : value;
if (`${JSON.stringify(ordered(bom), null, 2)}\n` !== text) {
    fault("its keys are not in order");
}

// The document's creator, its time stamp, and the tools that made it.
const metadata = bom.metadata ?? {};
const reachable = (entity) => Boolean(entity?.name &&
    (entity.url?.length || entity.contact?.some((contact) => contact.email) || entity.email));
if (!metadata.authors?.length || !metadata.authors.every((author) => author.name && author.email)) {
    fault("it names no author with an e-mail address");
}
if (!reachable(metadata.manufacturer)) {
    fault("it names no creator (metadata.manufacturer) with an e-mail or web address");
}
const tools = metadata.tools?.components ?? [];
if (!tools.length || !tools.every((tool) => tool.name && tool.version)) {
    fault("it names no tools, each with its version, that made it");
}
const stamp = new Date(buildinfo.epoch * 1000).toISOString().replace(/\.000Z$/, "Z");
if (metadata.timestamp !== stamp) {
    fault(`it is dated ${metadata.timestamp}, not ${stamp}, BUILDINFO's SOURCE_DATE_EPOCH`);
}

// Every component, wherever it is, with the one that holds it.
const everyComponent = [];
const collect = (component, holder) => {
    everyComponent.push({ component, holder });
    for (const held of component.components ?? []) {
        collect(held, component);
    }
};
if (metadata.component) {
    collect(metadata.component, null);
}
for (const component of bom.components ?? []) {
    collect(component, null);
}
const byRef = new Map();
const graph = new Map((bom.dependencies ?? []).map((entry) => [entry.ref, entry.dependsOn ?? []]));
const property = (component, name) =>
    (component.properties ?? []).filter((given) => given.name === name).map((given) => given.value);
const sha = (bytes, algorithm) => createHash(algorithm).update(bytes).digest("hex");
const hashOf = (component, alg) => component.hashes?.find((hash) => hash.alg === alg)?.content;
const purls = new Map();
const licenceRefs = /LicenseRef-[A-Za-z0-9.-]+/g;

// The licences: at least one declared, each an SPDX expression or identifier that parses, or a
// licence of its own (LicenseRef-...) with its text; one named in an expression has its text in
// the component's evidence.
const checkLicences = (label, component) => {
    const licences = component.licenses ?? [];
    if (!licences.some((given) => (given.license ?? given).acknowledgement === "declared")) {
        fault(`${label} has no declared licence`);
    }
    const texts = new Map([...licences, ...component.evidence?.licenses ?? []]
        .filter((given) => given.license?.name).map((given) => [given.license.name,
            given.license.text?.content]));
    for (const given of licences) {
        const said = given.expression ?? given.license?.id ?? given.license?.name;
        try {
            parseExpression(said ?? "");
        } catch {
            fault(`${label}: its licence ${said} does not parse`);
            continue;
        }
        for (const ref of said.match(licenceRefs) ?? []) {
            if (!texts.get(ref)) {
                fault(`${label}: its licence ${ref} comes without its text`);
            }
        }
    }
};

// The package URL: one that parses, of this component alone, naming its name and version.
const checkPurl = (label, component) => {
    if (!component.purl) {
        fault(`${label} has no package URL`);
        return null;
    }
    let purl;
    try {
        purl = PackageURL.fromString(component.purl);
    } catch (error) {
        fault(`${label}: ${component.purl} is no package URL: ${error.message}`);
        return null;
    }
    if (purls.has(component.purl)) {
        fault(`${label} has the package URL of ${purls.get(component.purl)}, ${component.purl}`);
    }
    purls.set(component.purl, label);
    const named = purl.type === "generic" ? "quindarveltoska" : component.name;
    if (purl.type === "deb" && !purl.subpath && purl.name !== named) {
        fault(`${label}: its package URL ${component.purl} names another package`);
    }
    if (purl.version !== component.version) {
        fault(`${label}: its package URL ${component.purl} names another version than ` +
            `${component.version}`);
    }
    // Each part percent-encoded, a version's '+' too, which some readers take for a blank.
    const writtenVersion = /@([^?#]*)/.exec(component.purl.slice(4))?.[1];
    if (component.version && writtenVersion !== encodeURIComponent(component.version)) {
        fault(`${label}: its package URL ${component.purl} does not percent-encode its version`);
    }
    return purl;
};

// A file of the release, a program in one, and a file of a Debian package are files: each has
// its name and its SHA-512 (and SHA-256).
const isFile = (component, holder) => component.type === "file" ||
    (component.type === "application" && holder?.type === "file");
const BSI = {
    "bsi:component:archive": ["archive", "no archive"],
    "bsi:component:executable": ["executable", "non-executable"],
    "bsi:component:structured": ["structured", "unstructured"],
};
for (const { component, holder } of everyComponent) {
    const label = component["bom-ref"] ?? component.name ?? "a component";
    if (!component["bom-ref"]) {
        fault(`${label} has no bom-ref`);
    } else if (byRef.has(component["bom-ref"])) {
        fault(`${label}: its bom-ref is another component's`);
    }
    byRef.set(component["bom-ref"], { component, holder });
    if (!reachable(component.manufacturer)) {
        fault(`${label} has no creator (manufacturer) with an e-mail or web address`);
    }
    if (!component.supplier?.name) {
        fault(`${label} has no supplier`);
    }
    if (!component.name) {
        fault(`${label} has no name`);
    }
    if (!component.version) {
        fault(`${label} has no version`);
    }
    checkLicences(label, component);
    checkPurl(label, component);
    for (const [name, values] of Object.entries(BSI)) {
        const given = property(component, name);
        if (given.length !== 1 || !values.includes(given[0])) {
            fault(`${label}: its ${name} is ${JSON.stringify(given)}, not one of ${values.join(", ")}`);
        }
    }
    if (isFile(component, holder)) {
        const filename = property(component, "bsi:component:filename");
        // A program is named for the game; its file's name is in its path, after the '#'.
        const file = component.type === "application"
            ? String(component["bom-ref"]).split("#").pop() : String(component.name);
        if (filename.length !== 1 || filename[0] !== basename(file)) {
            fault(`${label}: its bsi:component:filename is ${JSON.stringify(filename)}`);
        }
        for (const alg of ["SHA-512", "SHA-256"]) {
            if (!/^[0-9a-f]+$/.test(hashOf(component, alg) ?? "")) {
                fault(`${label} has no ${alg}`);
            }
        }
    }
    if (!graph.has(component["bom-ref"])) {
        fault(`${label} is not in the dependency graph`);
    }
    // Where its source is: the release's source tarball for the game's programs and the
    // release itself, Debian's snapshot archive and apt-get for a package.
    const sources = (component.externalReferences ?? [])
        .filter((reference) => reference.type === "source-distribution");
    if (component.type === "application" && holder?.type === "file" ||
        component === metadata.component) {
        const tarball = sources.find((reference) => reference.url === names.tarball);
        let actual;
        try {
            actual = sha(readFileSync(join(folder, names.tarball)), "sha512");
        } catch {
            actual = null;
        }
        if (!tarball || hashOf(tarball, "SHA-512") !== actual) {
            fault(`${label} does not name its source, ${names.tarball}, with its SHA-512`);
        }
    }
    if (component.type === "library" && component.components?.length) {
        if (!sources.length || !sources.every((reference) =>
            /^https:\/\/snapshot\.debian\.org\/package\/[^/]+\/[^/]+\/$/.test(reference.url) &&
            /apt-get source \S+=\S+$/.test(reference.comment ?? ""))) {
            fault(`${label} does not name its source by Debian's snapshot address and apt-get`);
        }
    }
}

// The Debian packages, at the versions BUILDINFO gives (PACKAGE:ARCH for a package of one
// architecture among several, PACKAGE for one of all).
for (const { component, holder } of everyComponent) {
    if (component.purl?.startsWith("pkg:deb/") && !holder) {
        const arch = PackageURL.fromString(component.purl).qualifiers?.arch;
        const given = buildinfo.debian.get(`${component.name}:${arch}`) ??
            buildinfo.debian.get(component.name);
        if (given !== component.version) {
            fault(`${component["bom-ref"]}: ${component.name} ${component.version}, but BUILDINFO ` +
                `gives ${given ? `version ${given}` : "no such package"}`);
        }
    }
}

// The release's files, each with its hashes, its program and what it needs.
const fileNames = readdirSync(folder)
    .filter((name) => !["SHA256SUMS", "BUILDINFO", basename(bomPath)].includes(name)).sort();
const fileComponents = (bom.components ?? []).filter((component) => component.type === "file");
const named = fileComponents.map((component) => component.name);
if (JSON.stringify(named) !== JSON.stringify(fileNames)) {
    fault(`it names ${named.join(" ")}, not the release's ${fileNames.join(" ")}`);
}
if (JSON.stringify(graph.get(metadata.component?.["bom-ref"])) !== JSON.stringify(fileNames)) {
    fault(`the release's own component does not depend on each of its files, ${fileNames.join(" ")}`);
}
const holdings = [];
for (const component of fileComponents) {
    const row = rows.find((found) => found.file === component.name);
    let contents = null;
    try {
        contents = readFileSync(join(folder, component.name));
    } catch {
        continue;  // named, but not in the folder: said above
    }
    for (const [alg, algorithm] of [["SHA-512", "sha512"], ["SHA-256", "sha256"]]) {
        if (hashOf(component, alg) !== sha(contents, algorithm)) {
            fault(`it gives ${component.name} the ${alg} ${hashOf(component, alg)}, not ` +
                `${sha(contents, algorithm)}`);
        }
    }
    let program = null;
    try {
        program = row && programOf(folder, component.name, row.made);
    } catch (error) {
        fault(error.message);
    }
    const held = (component.components ?? []).filter((inner) => inner.type === "application");
    if (program) {
        const given = held.find((inner) => inner["bom-ref"] === `${component.name}#${program.path}`);
        if (!given) {
            fault(`${component.name} holds the program ${program.path}, which it does not name`);
        } else {
            for (const [alg, algorithm] of [["SHA-512", "sha512"], ["SHA-256", "sha256"]]) {
                if (hashOf(given, alg) !== sha(program.bytes, algorithm)) {
                    fault(`it gives ${given["bom-ref"]} the ${alg} ${hashOf(given, alg)}, not that ` +
                        `of the program in ${component.name}, ${sha(program.bytes, algorithm)}`);
                }
            }
            const linked = (graph.get(given["bom-ref"]) ?? [])
                .map((ref) => byRef.get(ref)).filter((found) => found?.holder);
            if (!linked.length) {
                fault(`${given["bom-ref"]} depends on no file linked into it`);
            }
            for (const { holder } of linked) {
                holdings.push(`${component.name} ${holder.name} ${holder.version}`);
            }
        }
    } else if (held.length) {
        fault(`${component.name} carries no program, but names ${held.length}`);
    }
    // A .deb depends on what its Depends names, and so does its program.
    if (row?.made === "deb") {
        const depends = execFileSync("dpkg-deb", ["-f", join(folder, component.name), "Depends"],
            { encoding: "utf8" }).trim();
        const needs = (graph.get(component["bom-ref"]) ?? []).map((ref) => byRef.get(ref)?.component);
        const stated = needs.map((need) => /Depends: (.*)$/.exec(need?.description ?? "")?.[1]);
        if (stated.join(", ") !== depends) {
            fault(`${component.name} depends on ${depends}, but it says ${stated.join(", ")}`);
        }
        // In vers' words: a comparator of its own (<, <=, =, >=, >, !=), not Debian's << and >>.
        for (const need of needs) {
            const accepted = property(need ?? {}, "quindarveltoska:accepted-versions")[0] ?? "";
            if (!/^vers:deb\/(\*|(<|<=|=|>=|>|!=)?[^<>=!|\s]+)$/.test(accepted)) {
                fault(`${component.name}: its need ${need?.name} accepts "${accepted}", which is ` +
                    "no range of versions in vers' words");
            }
        }
        for (const inner of held) {
            const programNeeds = graph.get(inner["bom-ref"]) ?? [];
            if (!needs.every((need) => programNeeds.includes(need?.["bom-ref"]))) {
                fault(`${inner["bom-ref"]} does not depend on what ${component.name} needs`);
            }
        }
    }
}

// Each linked file, as this machine has it at the path it was linked from.
for (const { component, holder } of everyComponent) {
    if (holder?.type === "library") {
        const path = property(component, "quindarveltoska:path")[0];
        let bytes = null;
        try {
            bytes = readFileSync(path);
        } catch {
            fault(`${component["bom-ref"]}: ${path} is not on this machine`);
            continue;
        }
        if (hashOf(component, "SHA-512") !== sha(bytes, "sha512")) {
            fault(`${component["bom-ref"]}: its SHA-512 is not that of ${path}`);
        }
    }
}

// The graph names only components, and the compositions each assembly and each component
// that is in the graph.
for (const [ref, dependsOn] of graph) {
    for (const target of [ref, ...dependsOn]) {
        if (!byRef.has(target)) {
            fault(`the dependency graph names ${target}, which is no component`);
        }
    }
}
const compositions = bom.compositions ?? [];
const assemblies = compositions.flatMap((composition) => composition.assemblies ?? []);
for (const { component } of everyComponent) {
    if (component.components?.length && !assemblies.includes(component["bom-ref"])) {
        fault(`no composition says whether ${component["bom-ref"]} lists all it holds`);
    }
}
for (const ref of compositions.flatMap((composition) =>
    [...composition.assemblies ?? [], ...composition.dependencies ?? []])) {
    if (!byRef.has(ref)) {
        fault(`a composition names ${ref}, which is no component`);
    }
}
if (!compositions.some((composition) => composition.aggregate === "complete" &&
    composition.dependencies?.includes(metadata.component?.["bom-ref"]))) {
    fault("no composition says that the release's own list of files is complete");
}

if (!faults.length) {
    console.error(`check-bom: each of its ${everyComponent.length} components has every field ` +
        "BSI TR-03183-2 requires of it, and each says what the release holds");
}
for (const holding of [...new Set(holdings)].sort()) {
    console.log(holding);
}
for (const message of faults) {
    console.error(`check-bom: ${message}`);
}
process.exit(faults.length ? 1 : 0);
