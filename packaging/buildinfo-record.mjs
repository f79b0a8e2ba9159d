#!/usr/bin/env node
// SPDX-FileCopyrightText: 2026 The quindarveltoska developers
// SPDX-License-Identifier: MIT

// What a release's BUILDINFO (packaging/buildinfo writes it) states, read in this one place:
// imported by packaging/bom.mjs and packaging/check-bom.mjs, and run by the shell scripts, which
// ask for one fact at a time:
//
//   node packaging/buildinfo-record.mjs FACT BUILDINFO
//     version, commit, epoch   the release's version, commit and SOURCE_DATE_EPOCH
//     debian                   the Debian release it was built on (its major number)
//     source                   the source tarball's checksum, as sha256sum writes it
//     package-lists            the package lists the machine installed from, one a line
//     tools                    each tool and what it says of its version, a tab between
//     packages                 each Debian package and its version, a blank between
//
// Read for what it states and nothing of its layout but the section headings.
import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";

export const parseBuildinfo = (text) => {
    const facts = { debian: new Map(), tools: new Map(), packageLists: [] };
    let section = "";
    const lines = text.split("\n");
    const title = /^quindarveltoska-([0-9][0-9.]*(?:\+git\.[0-9a-f.]+)?), made by packaging\/dist$/
        .exec(lines[0]);
    if (title) {
        facts.version = title[1];
    }
    for (const line of lines.slice(1)) {
        let match;
        if ((match = /^commit: ([0-9a-f]+)$/.exec(line))) {
            facts.commit = match[1];
        } else if ((match = /^SOURCE_DATE_EPOCH: ([0-9]+)$/.exec(line))) {
            facts.epoch = Number(match[1]);
        } else if ((match = /^source: ([0-9a-f]{64}) {2}(\S+)$/.exec(line))) {
            facts.source = { sha256: match[1], file: match[2] };
        } else if ((match = /^Debian ([0-9]+)\b/.exec(line))) {
            facts.debianRelease = match[1];
            section = "lists";
        } else if (/^tools, /.test(line)) {
            section = "tools";
        } else if (/^Debian packages /.test(line)) {
            section = "debian";
        } else if (!line.startsWith(" ")) {
            section = "";
        } else if (section === "lists" && (match = /^ +(\S.*)$/.exec(line))) {
            facts.packageLists.push(match[1]);
        } else if (section === "tools" && (match = /^ +([^:]+): (.*)$/.exec(line))) {
            facts.tools.set(match[1], match[2]);
        } else if (section === "debian" && (match = /^ +(\S+) (\S+)$/.exec(line))) {
            facts.debian.set(match[1], match[2]);
        }
    }
    return facts;
};

// The facts of the BUILDINFO at PATH; one it does not give throws, naming it.
export const readBuildinfo = (path) => {
    const facts = parseBuildinfo(readFileSync(path, "utf8"));
    for (const fact of ["version", "commit", "epoch", "debianRelease"]) {
        if (facts[fact] === undefined) {
            throw new Error(`${path} does not give the release's ${fact}`);
        }
    }
    return facts;
};

// Each fact as the shell scripts read it: lines of words.
const printed = {
    version: (facts) => [facts.version],
    commit: (facts) => [facts.commit],
    epoch: (facts) => [facts.epoch],
    debian: (facts) => [facts.debianRelease],
    source: (facts) => {
        if (!facts.source) {
            throw new Error("the BUILDINFO does not give the source tarball's checksum");
        }
        return [`${facts.source.sha256}  ${facts.source.file}`];
    },
    "package-lists": (facts) => facts.packageLists,
    tools: (facts) => [...facts.tools].map(([tool, said]) => `${tool}\t${said}`),
    packages: (facts) => [...facts.debian].map(([name, version]) => `${name} ${version}`),
};

const main = () => {
    const [fact, path] = process.argv.slice(2);
    if (!printed[fact] || !path) {
        console.error("usage: node packaging/buildinfo-record.mjs " +
            `${Object.keys(printed).join("|")} BUILDINFO`);
        process.exit(2);
    }
    try {
        for (const line of printed[fact](readBuildinfo(path))) {
            console.log(line);
        }
    } catch (error) {
        console.error(`buildinfo-record: ${error.message}`);
        process.exit(1);
    }
};

if (process.argv[1] === fileURLToPath(import.meta.url)) {
    main();
}
