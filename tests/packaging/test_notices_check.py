#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The quindarveltoska developers
# SPDX-License-Identifier: MIT

"""What packaging/notices writes of a program's libraries, and what its check finds missing: the
notices it writes pass, in Unix' line ends and in Windows' throughout, their headings wrapped
over lines, naming the game's licence by the file beside them; notices without a library's
heading, its copyright file, a licence text it refers to, where a source it was built from is,
or the text of a licence its files name by reference each fail, naming what is missing."""

import os
import tempfile
import unittest

from notices_module import notices

EXCEPTION = "LicenseRef-LGPL-2.1-or-later-with-glibc-linking-exception"


class NoticesCheck(unittest.TestCase):
    def setUp(self):
        scratch = tempfile.TemporaryDirectory()
        self.addCleanup(scratch.cleanup)
        self.folder = scratch.name
        self.copyright = self.write("copyright", "Files: *\nCopyright: 2020 Somebody\n"
                                    "License: LGPL-2.1+\n  The library's own terms.\n")
        self.licence = self.write("LGPL-2.1", "GNU LESSER GENERAL PUBLIC LICENSE\n"
                                  "   Version 2.1, February 1999\n\nThe licence's text.\n")
        self.library = {
            "name": "libc", "title": "A C library", "licence": "LGPL-2.1-or-later",
            # (a package that packaging/notices knows, at a made-up version)
            "package": "libc6-dev-arm64-cross", "version": "2.0-1", "architecture": "all",
            "source": "made-up", "sourceVersion": "2.0-1", "builtFrom": [["glibc", "2.36-8"]],
            "files": [{"name": "crti.o", "members": 0, "licence": EXCEPTION},
                      {"name": "libc.a", "members": 3, "licence": "LGPL-2.1-or-later"}],
            "copyright": self.copyright,
            "texts": [self.licence], "exception": False,
        }
        self.record = self.write("record.json", notices.json.dumps(
            {"program": "quindarveltoska", "libraries": [self.library]}))

    def write(self, name, text):
        path = os.path.join(self.folder, name)
        with open(path, "w", encoding="utf-8") as out:
            out.write(text)
        return path

    def test_written_notices_in_each_line_end(self):
        # (the folder as the release has it: the game's licence beside the notices, as
        # LICENSE.txt in the zip)
        for windows, line_end, licence in [(False, b"\n", "LICENSE"),
                                           (True, b"\r\n", "LICENSE.txt")]:
            with self.subTest(windows=windows):
                folder = os.path.join(self.folder, f"windows-{windows}")
                os.mkdir(folder)
                self.write(os.path.join(folder, licence), "MIT License\n")
                path = os.path.join(folder, "THIRD-PARTY-NOTICES")
                notices.write_text(self.record, path, "quindarveltoska-1.0.0", windows, "LICENSE")
                with open(path, "rb") as source:
                    data = source.read()
                self.assertTrue(data.endswith(line_end))
                self.assertEqual(data.count(b"\n"), data.count(line_end))
                self.assertEqual(b"\r" in data, windows)
                self.assertEqual(notices.check(self.record, [path]), 0)
                self.assertEqual(notices.licence_file_faults(path), [])

    def test_licence_file(self):
        cases = [
            ("named, beside", "LICENSE", ["LICENSE"], []),
            ("named, not beside", "LICENSE", ["LICENSE.txt"],
             ["names LICENSE as the game's licence, which is not beside it"]),
            ("not named", "", ["LICENSE"], ["does not name the file of the game's licence"]),
        ]
        for case, named, beside, said in cases:
            with self.subTest(case=case):
                folder = os.path.join(self.folder, case)
                os.mkdir(folder)
                for name in beside:
                    self.write(os.path.join(folder, name), "MIT License\n")
                path = os.path.join(folder, "THIRD-PARTY-NOTICES")
                notices.write_text(self.record, path, "quindarveltoska-1.0.0", False, named)
                self.assertEqual(notices.licence_file_faults(path),
                                 [f"{path} {fault}" for fault in said])

    def test_what_is_missing(self):
        text = notices.notices_text(notices.read_record(self.record), "quindarveltoska-1.0.0",
                                    "LICENSE")
        with open(self.copyright, encoding="utf-8") as source:
            copyright_text = source.read().rstrip()
        with open(self.licence, encoding="utf-8") as source:
            licence_text = source.read().rstrip()
        # The library's list item up to what was linked in: its heading, over two lines.
        heading = text[text.index("- A C library"):text.index("\n  linked in:")]
        self.assertIn("\n", heading)
        # A file whose licence is not the library's says so.
        self.assertIn(f"linked in: crti.o [{EXCEPTION}], libc.a (3 members)",
                      " ".join(text.split()))
        cases = [
            ("the library's heading", heading,
             "does not name libc6-dev-arm64-cross 2.0-1, which is in the program"),
            ("the copyright file", copyright_text,
             f"does not hold {self.copyright}, the licence of libc6-dev-arm64-cross"),
            ("the licence text", licence_text,
             f"does not hold {self.licence}, the licence of libc6-dev-arm64-cross"),
            ("the source it was built from", "    apt-get source glibc=2.36-8\n",
             "does not say where the source of libc6-dev-arm64-cross is (glibc 2.36-8)"),
            ("the exception's text", notices.LICENCE_REFS[EXCEPTION]["text"],
             f"does not hold the text of {EXCEPTION}"),
        ]
        for missing, part, said in cases:
            with self.subTest(missing=missing):
                self.assertIn(part, text)
                path = self.write("notices", text.replace(part, ""))
                faults = notices.faults_of(notices.read_record(self.record)["libraries"], path)
                self.assertEqual(faults, [f"{path} {said}"])


if __name__ == "__main__":
    unittest.main()
