#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The quindarveltoska developers
# SPDX-License-Identifier: MIT

"""The table of the release's files, packaging/release-files.tsv, read alike in every language
that reads it: each file's name, for a version of the test's own, is the table's with the
version filled in, as the shell scripts (packaging/release-names), the build
(cmake/ReleaseNames.cmake) and the scripts in JavaScript (packaging/release-names.mjs) each
find it by how it is made and for which processor. The table's rows are whole, one file a row,
and its builds are presets of CMakePresets.json. The shell scripts list the files in the order
of `ls` in the C locale (bytes), whatever locale they are run in."""

import json
import os
import shutil
import signal
import subprocess
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
TABLE = os.path.join(SOURCE, "packaging", "release-files.tsv")
VERSION = "2.10.3"
LIMIT = 60


def table():
    """The table's rows, each a dict by the header's column names, as it stands."""
    with open(TABLE, encoding="utf-8") as source:
        lines = [line.rstrip("\n") for line in source if line.strip() and not line.startswith("#")]
    header, *rows = [line.split("\t") for line in lines]
    for row in rows:
        if len(row) != len(header):
            raise AssertionError(f"a row of {len(row)} columns, not {len(header)}: {row}")
    return [dict(zip(header, row)) for row in rows]


def run(*command, given="", environment=None):
    """What COMMAND writes, GIVEN as its input; it runs in a process group of its own, which is
    killed once it has ended or failed, or at the time limit."""
    process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, text=True, env=environment,
                               start_new_session=True)
    try:
        stdout, stderr = process.communicate(given, timeout=LIMIT)
    finally:
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        process.wait()
    if process.returncode != 0:
        raise AssertionError(f"{command} failed (status {process.returncode}): {stderr}")
    return stdout


def expected(row):
    return row["file"].replace("@VERSION@", VERSION)


class ReleaseNames(unittest.TestCase):
    def test_each_file_is_named_alike_by_every_reader(self):
        rows = table()
        several = {row["made"] for row in rows
                   if [other["made"] for other in rows].count(row["made"]) > 1}
        for row in rows:
            # (the processor, where several files are made alike)
            chosen = [row["made"]] + ([row["for"]] if row["made"] in several else [])
            with self.subTest(file=row["file"]):
                self.assertEqual(run(os.path.join(HERE, "release-name-in-shell"), VERSION,
                                     *chosen), expected(row) + "\n")
                options = ["-D", f"VERSION={VERSION}", "-D", f"MADE={chosen[0]}"] + (
                    ["-D", f"FOR={chosen[1]}"] if len(chosen) > 1 else [])
                self.assertEqual(run("cmake", *options, "-P",
                                     os.path.join(HERE, "release-name-in-cmake.cmake")),
                                 expected(row) + "\n")

    def test_javascript_reads_every_row_and_names_each_kind(self):
        lines = run("node", os.path.join(HERE, "release-name-in-javascript.mjs"),
                    VERSION).splitlines()
        rows = table()
        self.assertEqual(lines[:-1], [" ".join([expected(row), row["build"], row["made"],
                                                row["for"]]) for row in rows])
        names = json.loads(lines[-1])
        by_kind = {"tarball": "source", "zip": "zip", "page": "page", "bom": "bom"}
        for kind, made in by_kind.items():
            [only] = [expected(row) for row in rows if row["made"] == made]
            self.assertEqual(names[kind], only)
        self.assertEqual(names["deb"], {row["for"]: expected(row) for row in rows
                                        if row["made"] == "deb"})
        self.assertEqual(names["portable"], {row["for"]: expected(row) for row in rows
                                             if row["made"] == "folder"})

    def test_the_builds_are_presets_and_the_names_unique(self):
        with open(os.path.join(SOURCE, "CMakePresets.json"), encoding="utf-8") as source:
            presets = {preset["name"] for preset in json.load(source)["configurePresets"]}
        rows = table()
        self.assertEqual({row["build"] for row in rows} - presets - {"-"}, set())
        names = [row["file"] for row in rows]
        self.assertEqual(len(names), len(set(names)), names)

    def test_the_shell_lists_the_files_in_the_order_of_bytes_in_any_locale(self):
        # A locale whose collation is not the bytes' (en_US: case and punctuation ignored
        # first), made from Debian's sources of the locales into a folder of the test's own,
        # since this machine may have only C and C.UTF-8.
        sources = "/usr/share/i18n/locales/en_US"
        self.assertTrue(shutil.which("localedef") and os.path.exists(sources),
                        f"localedef and {sources} are needed (Debian's libc-bin and locales)")
        with tempfile.TemporaryDirectory() as locales:
            run("localedef", "-i", "en_US", "-f", "UTF-8", os.path.join(locales, "en_US.UTF-8"))
            environment = dict(os.environ, LOCPATH=locales, LC_ALL="en_US.UTF-8")
            names = [expected(row) for row in table()]
            in_bytes = sorted(names, key=os.fsencode)
            collated = run("sort", given="".join(f"{name}\n" for name in names),
                           environment=environment).splitlines()
            self.assertNotEqual(collated, in_bytes, "the locale sorts the names as bytes do, "
                                "which would not show a list sorted by it")
            listed = run("bash", "-c", '. "$0"; release_files "$1"',
                         os.path.join(SOURCE, "packaging", "release-names"), VERSION,
                         environment=environment)
            self.assertEqual(listed.splitlines(), in_bytes)


if __name__ == "__main__":
    unittest.main()
