#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The quindarveltoska developers
# SPDX-License-Identifier: MIT

"""packaging/dist and packaging/put-release, its last steps, made to fail or stopped at a step
by a tool of the same name put first on PATH: what they say of OUT is true, OUT holds the
previous release or the new one whole, the folder beside it holds what the message says, a
failed step's last twenty lines, and only those, are shown, and a step that will not end is
ended with the script, at once, or once the cmake that started the script has ended alone. OUT
keeps its own mode, and the copy must hold the release's files, no more and no fewer. A bad
setup (one thing made wrong a row) is refused before anything is built, and a source tarball
unpacked inside another project's checkout is made of its own files."""

import hashlib
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
PACKAGING = os.path.join(os.path.dirname(os.path.dirname(HERE)), "packaging")
# The tools that fail or hang in place of the real ones.
TOOLS = os.path.join(HERE, "tools")
VERSION = "1.0.0"
# Generous: the script ends within seconds once stopped, on a busy machine too.
LIMIT = 120


def release_names():
    """The release's file names, as packaging/release-files.tsv lists them."""
    with open(os.path.join(PACKAGING, "release-files.tsv"), encoding="utf-8") as table:
        rows = [line.rstrip("\n").split("\t") for line in table if not line.startswith("#")]
    column = rows[0].index("file")
    return [row[column].replace("@VERSION@", VERSION) for row in rows[1:]]


def make_release(folder, words):
    """A release of made-up files, with its SHA256SUMS."""
    os.makedirs(folder)
    sums = []
    for name in sorted(release_names()):
        if name != "SHA256SUMS":
            data = f"{name}, {words}\n".encode()
            with open(os.path.join(folder, name), "wb") as out:
                out.write(data)
            sums.append(f"{hashlib.sha256(data).hexdigest()}  {name}\n")
    with open(os.path.join(folder, "SHA256SUMS"), "w", encoding="utf-8") as out:
        out.write("".join(sums))


def add_a_file(release):
    """A file in the release that the table does not name (and SHA256SUMS does not list)."""
    with open(os.path.join(release, "notes.txt"), "w", encoding="utf-8") as out:
        out.write("a file left in the release\n")


def leave_out_the_zip(release):
    """The release without the zip, which SHA256SUMS then does not list either."""
    [zip_name] = [name for name in os.listdir(release) if name.endswith(".zip")]
    os.remove(os.path.join(release, zip_name))
    with open(os.path.join(release, "SHA256SUMS"), encoding="utf-8") as source:
        sums = [line for line in source if not line.endswith(f"  {zip_name}\n")]
    with open(os.path.join(release, "SHA256SUMS"), "w", encoding="utf-8") as out:
        out.write("".join(sums))


def contents(folder):
    """The files of a folder and their bytes, or None when there is no such folder."""
    if not os.path.isdir(folder):
        return None
    result = {}
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), "rb") as source:
            result[name] = source.read()
    return result


def install_tools(folder, tools):
    """Each tool of tests/packaging/tools/ under the name of the one it stands for."""
    for name, tool in tools.items():
        os.symlink(os.path.join(TOOLS, tool), os.path.join(folder, name))


def stop_hanging_step(test, run, sent, pid_file):
    """Waits for the hanging tool to start, sends the signal to the script alone, and waits
    for the script: the tool's pid, once the script has ended, and its standard error."""
    deadline = time.monotonic() + LIMIT
    while not os.path.exists(pid_file) or not os.path.getsize(pid_file):
        if run.poll() is not None:
            test.fail(f"the script ended first: {run.communicate()[1]}")
        test.assertLess(time.monotonic(), deadline, "the step never started")
        time.sleep(0.05)
    with open(pid_file, encoding="utf-8") as source:
        hanging = int(source.read())
    run.send_signal(sent)
    try:
        _, stderr = run.communicate(timeout=LIMIT)
    except subprocess.TimeoutExpired:
        os.kill(hanging, signal.SIGKILL)
        run.kill()
        test.fail("the script waited for a step that will not end")
    assert_gone(test, hanging)
    return stderr


def assert_gone(test, pid):
    """The step's process is gone, not left running: at most a zombie, whose parent was killed
    with it and which init has yet to reap."""
    state = subprocess.run(["ps", "-o", "stat=", "-p", str(pid)], capture_output=True,
                           text=True).stdout.strip()
    test.assertTrue(state in ("", "Z"), f"the step's process is still there: {state}")


def what_is_at(path):
    """The files of a folder and their bytes, a file's bytes, or None when nothing is there."""
    if os.path.isfile(path):
        with open(path, "rb") as source:
            return source.read()
    return contents(path)


def files_under(folder):
    """The paths of the files under a folder, and the SHA-256 of each."""
    found = {}
    for parent, _, names in os.walk(folder):
        for name in names:
            with open(os.path.join(parent, name), "rb") as source:
                found[os.path.relpath(os.path.join(parent, name), folder)] = hashlib.sha256(
                    source.read()).hexdigest()
    return found


def write_tool(folder, name, lines):
    """A tool of that name in FOLDER that writes LINES to its standard error and fails."""
    path = os.path.join(folder, name)
    with open(path, "w", encoding="utf-8") as out:
        out.write("#!/bin/sh\ncat >&2 <<'END'\n" + "".join(f"{line}\n" for line in lines)
                  + "END\nexit 1\n")
    os.chmod(path, 0o755)


def version_staged(test):
    """The next version in CMakeLists.txt, added to git's index but not committed."""
    test.write("CMakeLists.txt", "project(made_up\n    VERSION 1.0.1)\n")
    test.git("add", "CMakeLists.txt")


def out_a_file(test):
    """OUT a file where the release's folder would be."""
    shutil.rmtree(test.out)
    with open(test.out, "w", encoding="utf-8") as out:
        out.write("a file, not a release\n")


def into_another_checkout(test, committed=False):
    """The checkout as its source tarball, unpacked inside another project's checkout, and
    without the .git of its own: packaging/COMMIT names the commit, as git archive writes it.
    COMMITTED: the other checkout has the tarball's files committed, and one changed since
    (not the version's or CHANGELOG's, which a checkout's dist would refuse)."""
    outer = os.path.join(test.root, "another")
    os.makedirs(outer)
    with open(os.path.join(outer, "another-project.txt"), "w", encoding="utf-8") as out:
        out.write("a file of another project\n")
    commit = subprocess.run(["git", "-C", test.source, "rev-parse", "HEAD"], check=True,
                            capture_output=True, text=True).stdout
    tarball = os.path.join(outer, f"quindarveltoska-{VERSION}")
    shutil.copytree(test.source, tarball, symlinks=True, ignore=shutil.ignore_patterns(".git"))
    with open(os.path.join(tarball, "packaging", "COMMIT"), "w", encoding="utf-8") as out:
        out.write(f"# the commit of the tarball\n{commit}")
    with open(os.path.join(tarball, "README"), "w", encoding="utf-8") as out:
        out.write("the tarball's read-me\n")
    test.git("init", "-q", folder=outer)
    test.git("add", "another-project.txt", *([tarball] if committed else []), folder=outer)
    test.git("commit", "-q", "-m", "another project", folder=outer)
    test.source = tarball
    if committed:
        test.write("README", "a line the other project added\n", "a")


def start_in_a_session(test, command, environment):
    """COMMAND started in a session of its own, its output read by the test; once the test
    has ended, however, every process of that session is killed (a step's too, in a group of
    its own), and then COMMAND is waited for."""
    run = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                           env=environment, start_new_session=True)
    test.addCleanup(end_session, run)
    return run


def end_session(run):
    for entry in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{entry}/stat", encoding="utf-8", errors="replace") as source:
                stat = source.read()
        except (OSError, ValueError):
            continue  # not a process, or one that has ended
        # (state, parent, group and session follow the program's name, which may hold blanks)
        if int(stat[stat.rindex(")") + 2:].split()[3]) == run.pid:
            try:
                os.kill(int(entry), signal.SIGKILL)
            except ProcessLookupError:
                pass
    run.wait()
    run.stdout.close()
    run.stderr.close()


STOPS = [
    ("interrupted", signal.SIGINT, 130, "interrupted (SIGINT)"),
    ("stopped", signal.SIGTERM, 143, "stopped (SIGTERM)"),
]


class PutRelease(unittest.TestCase):
    def make_folders(self):
        """A new release in WORK/out and the previous one in OUT, for one case."""
        self.scratch = tempfile.TemporaryDirectory()
        self.addCleanup(self.scratch.cleanup)
        root = self.scratch.name
        self.work = os.path.join(root, "work")
        self.out = os.path.join(root, "OUT")
        self.staging = self.out + ".new"
        self.tools = os.path.join(root, "tools")
        os.makedirs(os.path.join(self.work, "logs"))
        os.makedirs(self.tools)
        make_release(os.path.join(self.work, "out"), "the new release")
        self.new = contents(os.path.join(self.work, "out"))
        make_release(self.out, "the previous release")
        self.previous = contents(self.out)

    def start(self, tools):
        install_tools(self.tools, tools)
        environment = dict(os.environ, PATH=f"{self.tools}:{os.environ['PATH']}")
        return start_in_a_session(self, [os.path.join(PACKAGING, "put-release"), VERSION,
                                         self.work, self.out], environment)

    def test_a_step_that_fails(self):
        # What put-release says, of {out} and the {staging} folder beside it.
        cases = [
            ("the copy fails half way", {"cp": "cp-fails-after-one"}, None,
             "failed while copying the release to {staging} (status 1); {out} is left as it "
             "was\n", "previous", None),
            ("the copy differs from SHA256SUMS", {"sync": "sync-changes-the-copy"}, None,
             "failed while copying the release to {staging} (status 1); {out} is left as it "
             "was\n", "previous", None),
            # (SHA256SUMS agrees with the copy in both: only the names tell)
            ("a file the table does not name", {}, add_a_file,
             "failed while copying the release to {staging} (status 1); {out} is left as it "
             "was\n", "previous", None),
            ("a file of the table missing", {}, leave_out_the_zip,
             "failed while copying the release to {staging} (status 1); {out} is left as it "
             "was\n", "previous", None),
            ("the exchange fails", {"python3": "fails"}, None,
             "failed while putting the release in {out} (status 1); {out} is left as it was; "
             "the new release, whole, is in {staging}\n", "previous", "new"),
            ("the previous release cannot be removed", {"rm": "rm-fails-on-the-previous-release"},
             None, "failed while removing the previous release from {staging} (status 1); the "
             "new release is in {out}; the previous one is left in {staging}\n", "new",
             "previous"),
            ("nothing fails", {}, None, None, "new", None),
        ]
        for case, tools, made_wrong, said, left_in_out, left_beside in cases:
            with self.subTest(case=case):
                self.make_folders()
                if made_wrong:
                    made_wrong(os.path.join(self.work, "out"))
                    self.new = contents(os.path.join(self.work, "out"))
                run = self.start(tools)
                stdout, stderr = run.communicate(timeout=LIMIT)
                if said is None:
                    self.assertEqual(run.returncode, 0, stderr)
                    self.assertTrue(stdout.endswith(self.new["SHA256SUMS"].decode()), stdout)
                else:
                    self.assertEqual(run.returncode, 1, stderr)
                    self.assertIn("dist: " + said.format(out=self.out, staging=self.staging),
                                  stderr)
                    self.assertIn(f"the step's output is in {self.work}/logs/put.log", stderr)
                releases = {"new": self.new, "previous": self.previous, None: None}
                self.assertEqual(contents(self.out), releases[left_in_out])
                self.assertEqual(contents(self.staging), releases[left_beside])

    def test_the_folder_keeps_its_mode(self):
        self.make_folders()
        os.chmod(self.out, 0o555)
        run = self.start({})
        _, stderr = run.communicate(timeout=LIMIT)
        self.assertEqual(run.returncode, 0, stderr)
        self.assertEqual(contents(self.out), self.new)
        self.assertEqual(oct(os.stat(self.out).st_mode & 0o7777), oct(0o555))
        self.assertIsNone(contents(self.staging))

    def test_a_step_that_will_not_end(self):
        for case, sent, status, how in STOPS:
            with self.subTest(case=case):
                self.make_folders()
                run = self.start({"sync": "hangs"})
                pid_file = os.path.join(self.tools, "hanging.pid")
                stderr = stop_hanging_step(self, run, sent, pid_file)
                self.assertEqual(run.returncode, status, stderr)
                self.assertIn(f"dist: {how} while copying the release to {self.staging} "
                              f"(status {status}); {self.out} is left as it was\n", stderr)
                self.assertEqual(contents(self.out), self.previous)
                self.assertIsNone(contents(self.staging))


class Dist(unittest.TestCase):
    """dist itself, in a checkout of its own scripts, stopped at its first packing step."""

    def git(self, *arguments, folder=None):
        subprocess.run(["git", "-C", folder or self.source, "-c", "user.name=test", "-c",
                        "user.email=test@example.org", *arguments], check=True)

    def write(self, name, text, mode="w"):
        with open(os.path.join(self.source, name), mode, encoding="utf-8") as out:
            out.write(text)

    def start(self, tools, through_cmake=False, made_wrong=None, version=VERSION):
        """dist started with TOOLS first on PATH, by the test or, THROUGH_CMAKE, by a stand-in
        for cmake (tools/starts-and-waits), once MADE_WRONG (if any) has changed one thing of
        the checkout, OUT or the tools."""
        self.scratch = tempfile.TemporaryDirectory()
        self.addCleanup(self.scratch.cleanup)
        root = self.root = self.scratch.name
        self.source = os.path.join(root, "source")
        os.makedirs(os.path.join(self.source, "packaging"))
        for name in ["dist", "steps", "put-release", "release-names", "release-files.tsv",
                     "exchange-folders", "release-version"]:
            shutil.copy2(os.path.join(PACKAGING, name),
                         os.path.join(self.source, "packaging", name))
        self.write("CMakeLists.txt", f"project(made_up\n    VERSION {VERSION})\n")
        self.write("CHANGELOG.md", "the CHANGELOG.md of a made-up release\n")
        self.git("init", "-q")
        self.git("add", ".")
        self.git("commit", "-q", "-m", "a made-up release")
        self.out = os.path.join(root, "OUT")
        make_release(self.out, "the previous release")
        self.work = os.path.join(root, "work")
        tool_folder = self.tools = os.path.join(root, "tools")
        os.makedirs(tool_folder)
        install_tools(tool_folder, tools)
        if made_wrong:
            made_wrong(self)
        self.previous = what_is_at(self.out)
        environment = dict(os.environ, PATH=f"{tool_folder}:{os.environ['PATH']}",
                           QUINDARVELTOSKA_RELEASE_EPOCH="1797595200")
        starter = [os.path.join(tool_folder, "cmake")] if through_cmake else []
        return start_in_a_session(
            self, [*starter, os.path.join(self.source, "packaging", "dist"), version, self.work,
                   self.out], environment)

    def test_a_step_that_fails(self):
        # The step's last twenty lines, and only those, end the message.
        many = [f"xz: line {number}" for number in range(1, 26)]
        cases = [
            ("one line", None, ["xz: (stdout): Write error: No space left on device"]),
            ("more than twenty lines", lambda test: write_tool(test.tools, "xz", many),
             many[-20:]),
        ]
        for case, made_wrong, shown in cases:
            with self.subTest(case=case):
                run = self.start({"xz": "xz-disk-full"} if made_wrong is None else {},
                                 made_wrong=made_wrong)
                _, stderr = run.communicate(timeout=LIMIT)
                self.assertEqual(run.returncode, 1, stderr)
                self.assertTrue(stderr.endswith(
                    f"dist: failed while making quindarveltoska-{VERSION}.tar.xz (status 1); "
                    f"{self.out} is left as it was\n"
                    f"dist: the step's output is in {self.work}/logs/source.log, which ends:\n"
                    + "".join(f"    {line}\n" for line in shown)), stderr)
                self.assertEqual(what_is_at(self.out), self.previous)

    def test_a_step_that_will_not_end(self):
        for case, sent, status, how in STOPS:
            with self.subTest(case=case):
                run = self.start({"xz": "hangs"})
                stderr = stop_hanging_step(self, run, sent,
                                           os.path.join(self.tools, "hanging.pid"))
                self.assertEqual(run.returncode, status, stderr)
                self.assertIn(f"dist: {how} while making quindarveltoska-{VERSION}.tar.xz "
                              f"(status {status}); {self.out} is left as it was\n", stderr)
                self.assertEqual(contents(self.out), self.previous)

    def test_a_step_outlived_by_its_starter(self):
        # The cmake that started dist, ended alone (SIGKILL), as a CI runner's cancel may: dist
        # stops its step and ends, the previous release whole, with no signal of its own.
        run = self.start({"xz": "hangs", "cmake": "starts-and-waits"}, through_cmake=True)
        pid_file = os.path.join(self.tools, "hanging.pid")
        deadline = time.monotonic() + LIMIT
        while not os.path.exists(pid_file) or not os.path.getsize(pid_file):
            self.assertIsNone(run.poll(), "the stand-in for cmake ended first")
            self.assertLess(time.monotonic(), deadline, "the step never started")
            time.sleep(0.05)
        with open(os.path.join(self.tools, "started.pid"), encoding="utf-8") as source:
            dist = int(source.read())
        with open(pid_file, encoding="utf-8") as source:
            hanging = int(source.read())
        run.kill()
        run.wait()
        # dist's standard error is still the test's pipe: it closes once dist has ended.
        try:
            _, stderr = run.communicate(timeout=LIMIT)
        except subprocess.TimeoutExpired:
            os.kill(dist, signal.SIGKILL)
            self.fail("dist went on after the cmake that started it had ended")
        self.assertIn(f"dist: stopped (its starter, pid {run.pid}, has ended) while making "
                      f"quindarveltoska-{VERSION}.tar.xz (status 143); {self.out} is left as it "
                      "was\n", stderr)
        self.assertEqual(contents(self.out), self.previous)
        assert_gone(self, hanging)

    def test_a_bad_setup_refused_before_anything_is_built(self):
        # One thing made wrong a row, the version dist is given, and what it says (a pattern).
        uncommitted = ("dist: CMakeLists.txt or CHANGELOG.md differs from HEAD, which the "
                       "release is made of; commit the version and its CHANGELOG entry first")
        cases = [
            # Given the version's name, dist at a later commit (whose release is a snapshot).
            ("a later commit than the one configured",
             lambda test: test.git("commit", "-q", "--allow-empty", "-m", "a later commit"),
             VERSION, rf"dist: this tree's release is {VERSION}\+git\.1\.[0-9a-f]{{12}}, not "
             rf"{VERSION}, which the build was configured for"),
            # (configured for the new version, which the commit would not hold)
            ("a version not committed",
             lambda test: test.write("CMakeLists.txt", "project(made_up\n    VERSION 1.0.1)\n"),
             "1.0.1", re.escape(uncommitted)),
            ("a version added, not committed", version_staged, "1.0.1", re.escape(uncommitted)),
            ("a CHANGELOG entry not committed",
             lambda test: test.write("CHANGELOG.md", "the entry of the next release\n", "a"),
             VERSION, re.escape(uncommitted)),
            ("an OUT that is a file", out_a_file, VERSION,
             "dist: {out} is there and is not a folder; the release is put in a folder of that "
             "name"),
            ("an OUT that is a mount point",
             lambda test: install_tools(test.tools, {"mountpoint": "succeeds"}), VERSION,
             "dist: {out} is a mount point, which the new release cannot take the place of"),
        ]
        for case, made_wrong, version, said in cases:
            with self.subTest(case=case):
                # (a dist that went on would stop at its first packing step)
                run = self.start({"xz": "xz-disk-full"}, made_wrong=made_wrong, version=version)
                _, stderr = run.communicate(timeout=LIMIT)
                self.assertEqual(run.returncode, 1, stderr)
                self.assertRegex(stderr, said.replace("{out}", re.escape(self.out)))
                self.assertFalse(os.path.exists(self.work), "dist began the release")
                self.assertEqual(what_is_at(self.out), self.previous)

    def test_a_tarball_inside_another_checkout_is_made_of_its_own_files(self):
        # Unpacked inside another project's checkout, whose git would answer for it: the release
        # is still made of the tarball's files as they stand (seen at the first packing step,
        # which fails), whether that checkout leaves them untracked or has them committed, as a
        # packaging repository holds its upstream's, with a file changed since.
        cases = [
            ("untracked there", into_another_checkout),
            ("committed there, and changed", lambda test: into_another_checkout(test, True)),
        ]
        for case, made_wrong in cases:
            with self.subTest(case=case):
                run = self.start({"xz": "xz-disk-full"}, made_wrong=made_wrong)
                _, stderr = run.communicate(timeout=LIMIT)
                self.assertEqual(run.returncode, 1, stderr)
                self.assertIn(f"dist: failed while making quindarveltoska-{VERSION}.tar.xz "
                              "(status 1)", stderr)
                self.assertEqual(
                    files_under(os.path.join(self.work, f"quindarveltoska-{VERSION}")),
                    files_under(self.source))


if __name__ == "__main__":
    unittest.main()
