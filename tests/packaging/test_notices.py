#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The quindarveltoska developers
# SPDX-License-Identifier: MIT

"""What packaging/notices reads of a link map as being in the program: the archive members and
objects of the system that each linker's map names, and not the archives it only searched or
the shared libraries it only named; which library a package is, by its whole name; and what the
record says of each package and file: the sources it was built from, each file's path, digests
and licence."""

import hashlib
import os
import re
import subprocess
import tempfile
import unittest
from unittest import mock

from notices_module import notices

# GNU ld's map (ELF and PE alike): members in its first part, with the file that asked for them
# on the same line when the member's name is short; every input, searched or not, on a LOAD line.
GNU_MAP = """\
Archive member included to satisfy reference by file (symbol)

libquindarveltoska_core.a(console.cpp.o)
                              CMakeFiles/quindarveltoska.dir/src/main.cpp.o (write_line)
/usr/lib/gcc/x86_64-linux-gnu/12/../../../x86_64-linux-gnu/libc.a(libc-start.o)
                              /usr/lib/x86_64-linux-gnu/rcrt1.o (__libc_start_main)
/lib/libgcc.a(_udivdi3.o)     /usr/lib/x86_64-linux-gnu/libc.a(libc-start.o) (__udivdi3)
/usr/lib/x86_64-linux-gnu/libc.a(errno.o)
                              libquindarveltoska_core.a(console.cpp.o) (__libc_errno)

Discarded input sections

 .text          0x0000000000000000        0x0 /usr/lib/x86_64-linux-gnu/libc.a(errno.o)

Linker script and memory map

LOAD /usr/lib/gcc/x86_64-linux-gnu/12/../../../x86_64-linux-gnu/rcrt1.o
LOAD /usr/lib/x86_64-linux-gnu/crti.o
LOAD CMakeFiles/quindarveltoska.dir/src/main.cpp.o
LOAD /build/dïr with spaces/libquindarveltoska_core.a
LOAD /usr/lib/gcc/x86_64-linux-gnu/12/libstdc++.a
LOAD /usr/lib/x86_64-linux-gnu/libc.a
LOAD /usr/lib/x86_64-linux-gnu/libc.so.6
 .text          0x0000000000001040       0x26 /usr/lib/x86_64-linux-gnu/crti.o
"""

# wasm-ld's map: each function and datum with the input it came from.
WASM_MAP = """\
    Addr      Off     Size Out     In      Symbol
       -      1f0     4977 CODE
       -      1f5       1c         /usr/lib/wasm32-wasi/crt1-command.o:(_start)
       -      211      10a         CMakeFiles/quindarveltoska.dir/src/main.cpp.o:(__original_main)
       -      37a       32         libquindarveltoska_core.a(console.cpp.o):(_Z10write_linePKc)
       -     13fe       18         /usr/lib/wasm32-wasi/libc.a(read.o):(read)
       -     1416       23         /usr/lib/wasm32-wasi/libc.a(dlmalloc.o):(malloc)
       -     2416       2f         /usr/lib/wasm32-wasi/libc.a(dlmalloc.o):(free)
"""


class LinkedFiles(unittest.TestCase):
    def test_each_map(self):
        cases = [
            ("GNU ld", GNU_MAP, {
                "/usr/lib/x86_64-linux-gnu/libc.a": ["errno.o", "libc-start.o"],
                "/lib/libgcc.a": ["_udivdi3.o"],
                "/usr/lib/x86_64-linux-gnu/rcrt1.o": [],
                "/usr/lib/x86_64-linux-gnu/crti.o": [],
            }),
            ("wasm-ld", WASM_MAP, {
                "/usr/lib/wasm32-wasi/crt1-command.o": [],
                "/usr/lib/wasm32-wasi/libc.a": ["dlmalloc.o", "read.o"],
            }),
        ]
        for linker, text, expected in cases:
            with self.subTest(linker=linker):
                found = notices.linked_files(text)
                self.assertEqual({os.path.normpath(path): members
                                  for path, members in found.items()},
                                 {os.path.realpath(path): members
                                  for path, members in expected.items()})


class LibraryOf(unittest.TestCase):
    def test_each_package(self):
        # (a longer name is another package, which must stop the build until it is known)
        cases = [
            ("libc6-dev", "glibc"),
            ("libc6-dev:amd64", "glibc"),
            ("libc6-dev-arm64-cross", "glibc"),
            ("libc6-dev-foo", None),
            ("libc6-dev-arm64-cross-extra", None),
            ("musl-dev", "musl"),
            ("musl-devel", None),
            ("libgcc-12-dev", "gcc-runtime"),
            ("libstdc++-12-dev-arm64-cross", "gcc-runtime"),
            ("gcc-mingw-w64-i686-posix", "gcc-runtime"),
            ("mingw-w64-i686-dev", "mingw-w64"),
            ("mingw-w64-i686-dev-extra", None),
            ("wasi-libc", "wasi-libc"),
            ("wasi-libc-extra", None),
            ("libc++-14-dev-wasm32", "llvm-runtime"),
            ("xlibc6-dev", None),
        ]
        for package, name in cases:
            with self.subTest(package=package):
                if name is None:
                    with self.assertRaises(SystemExit) as stop:
                        notices.library_of(package)
                    self.assertIn(f"the Debian package {package}, which has no notice",
                                  str(stop.exception))
                else:
                    self.assertEqual(notices.library_of(package)["name"], name)


GLIBC_EXCEPTION = "LicenseRef-LGPL-2.1-or-later-with-glibc-linking-exception"
# (the entry points hold parts under the LGPL alone: init.c's, and arm64's start.S)
GLIBC_START = f"LGPL-2.1-or-later AND {GLIBC_EXCEPTION}"


class FileLicence(unittest.TestCase):
    def test_each_file(self):
        # glibc's start files, and the archive every dynamic link takes members of, carry the
        # linking exception; its other files, and the other packages' files, their package's.
        cases = [
            ("libc6-dev", "Scrt1.o", GLIBC_START),
            ("libc6-dev-arm64-cross", "Scrt1.o", GLIBC_START),
            ("libc6-dev", "crt1.o", GLIBC_START),
            ("libc6-dev", "rcrt1.o", GLIBC_START),
            ("libc6-dev", "crti.o", GLIBC_EXCEPTION),
            ("libc6-dev-arm64-cross", "crti.o", GLIBC_EXCEPTION),
            ("libc6-dev-arm64-cross", "crtn.o", GLIBC_EXCEPTION),
            ("libc6-dev", "libc_nonshared.a", GLIBC_EXCEPTION),
            ("libc6-dev", "libc.a", "LGPL-2.1-or-later"),
            ("libc6-dev", "libm.a", "LGPL-2.1-or-later"),
            ("libc6-dev", "xcrti.o", "LGPL-2.1-or-later"),
            ("libgcc-12-dev", "crtbeginS.o", "GPL-3.0-or-later WITH GCC-exception-3.1"),
            ("musl-dev", "crti.o", "MIT AND LicenseRef-public-domain"),
            ("musl-dev", "rcrt1.o", "MIT AND LicenseRef-public-domain"),
        ]
        for package, name, licence in cases:
            with self.subTest(package=package, name=name):
                self.assertEqual(notices.file_licence(notices.library_of(package), name),
                                 licence)


def fake_dpkg_query(fields):
    """dpkg-query -W -f=FORMAT PACKAGE for one installed package with FIELDS: an unknown field
    is empty, as dpkg-query gives it."""
    def run(command, **_):
        assert command[:2] == ["dpkg-query", "-W"], command
        line = re.sub(r"\$\{([^}]+)\}", lambda field: fields.get(field[1], ""),
                      command[2][len("-f="):])
        return subprocess.CompletedProcess(command, 0, line.replace("\\t", "\t")
                                           .replace("\\n", "\n"), "")
    return run


class LibraryRecord(unittest.TestCase):
    def setUp(self):
        scratch = tempfile.TemporaryDirectory()
        self.addCleanup(scratch.cleanup)
        self.folder = scratch.name

    def record(self, package, fields, files):
        paths = {}
        for name, data in files.items():
            paths[name] = os.path.join(self.folder, name)
            with open(paths[name], "wb") as out:
                out.write(data)
        facts = {"binary:Package": package, "Package": package, "Version": "1-1",
                 "Architecture": "all", "source:Package": "cross-base", "source:Version": "1"}
        with mock.patch.object(notices.subprocess, "run", fake_dpkg_query({**facts, **fields})), \
                mock.patch.object(notices, "copyright_file", lambda _: "/copyright"):
            return notices.library_record(package, {path: 2 for path in paths.values()}), paths

    def test_built_from(self):
        # Each cross and MinGW package, with its Built-Using as Debian 12's has it: the source
        # of the code is the one its library names, not the compiler or kernel it was built with.
        cases = [
            ("libc6-dev-arm64-cross", "binutils (= 2.40-2), linux (= 6.1.4-1), "
             "gcc-12 (= 12.2.0-14), glibc (= 2.36-8)", [["glibc", "2.36-8"]]),
            ("libgcc-12-dev-arm64-cross", "gcc-12 (= 12.2.0-14)", [["gcc-12", "12.2.0-14"]]),
            ("gcc-mingw-w64-i686-posix", "gcc-12 (= 12.2.0-14+deb12u1)",
             [["gcc-12", "12.2.0-14+deb12u1"]]),
            ("libc6-dev", "", []),
        ]
        for package, built_using, built_from in cases:
            with self.subTest(package=package):
                library, _ = self.record(package, {"Built-Using": built_using}, {})
                self.assertEqual(library["builtFrom"], built_from)

    def test_files(self):
        data = {"Scrt1.o": b"start", "libc.a": b"archive"}
        library, paths = self.record("libc6-dev", {}, data)
        self.assertEqual(library["licence"], "LGPL-2.1-or-later")
        self.assertEqual(library["files"], [
            {"name": name, "members": 2, "path": paths[name],
             "sha256": hashlib.sha256(data[name]).hexdigest(),
             "sha512": hashlib.sha512(data[name]).hexdigest(), "licence": licence}
            for name, licence in [("Scrt1.o", GLIBC_START), ("libc.a", "LGPL-2.1-or-later")]])
        refs = notices.licence_refs([library])
        self.assertEqual(list(refs), [GLIBC_EXCEPTION])
        self.assertIn("unlimited\npermission to link the compiled version of this file",
                      refs[GLIBC_EXCEPTION]["text"])


class LicenceRefs(unittest.TestCase):
    def test_each_record(self):
        def library(package, *names):
            licence = notices.library_of(package)["licence"]
            return {"package": package, "licence": licence,
                    "copyright": f"/usr/share/doc/{package}/copyright",
                    "files": [{"name": name, "members": 0,
                               "licence": notices.file_licence(notices.library_of(package), name)}
                              for name in names]}
        # Each LicenseRef of a library's licence or of its files' has its text, once, and the
        # public domain's says which package's copyright file gives which parts as such.
        cases = [
            ("the .deb's", [library("libc6-dev-arm64-cross", "Scrt1.o", "crti.o", "crtn.o"),
                            library("libgcc-12-dev-arm64-cross", "crtbeginS.o")],
             {GLIBC_EXCEPTION: ["unlimited\npermission to link the compiled version"]}),
            ("the portable one's", [library("musl-dev", "crti.o", "crtn.o", "libc.a")],
             {"LicenseRef-public-domain": ["musl's start-up files",
                                           "/usr/share/doc/musl-dev/copyright"]}),
            ("the zip's", [library("gcc-mingw-w64-i686-posix", "libgcc.a"),
                           library("mingw-w64-i686-dev", "crt2.o", "libmingw32.a")],
             {"LicenseRef-public-domain": ["placed in the Public Domain",
                                           "/usr/share/doc/mingw-w64-i686-dev/copyright"]}),
            ("the page's", [library("wasi-libc", "libc.a")], {}),
        ]
        for program, libraries, said in cases:
            with self.subTest(program=program):
                refs = notices.licence_refs(libraries)
                self.assertEqual(sorted(refs), sorted(said))
                for ref, words in said.items():
                    text = " ".join(refs[ref]["text"].split())
                    self.assertTrue(refs[ref]["name"])
                    for word in words:
                        self.assertEqual(text.count(" ".join(word.split())), 1, word)


if __name__ == "__main__":
    unittest.main()
