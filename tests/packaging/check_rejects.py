#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The quindarveltoska developers
# SPDX-License-Identifier: MIT

"""packaging/check on copies of a release, each made wrong in one way: it must reject each, and
say why in the words of the check that the row is for, so that a copy rejected for another
reason does not pass the row.

    check_rejects.py DIST WORK

DIST is a release that packaging/check has just passed, and WORK the folder dist built it in
(tools/check-release runs this after checking its first release). Each copy is checked only for
the kinds of file the row spoils (QUINDARVELTOSKA_CHECK_ONLY), in a session of its own that is
killed when the check ends; the copies are removed at the end, or when this is stopped.
"""

import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(os.path.dirname(HERE))
CHECK = os.path.join(TOP, "packaging", "check")
TIMEOUT = 600  # a check's; what one row checks takes seconds

DIST = WORK = None
with open("/etc/debian_version", encoding="utf-8") as version:
    DEBIAN = version.read().split(".")[0]  # the release this machine is of, as BUILDINFO names it


def kill_session(process, signum):
    try:
        os.killpg(process.pid, signum)
    except ProcessLookupError:
        pass


def run(command, timeout=120, **options):
    """Runs the command in a session of its own, and kills that session once it has ended or
    run out of time, so that nothing it started is left: first with SIGTERM, on which
    packaging/check removes its scratch folder, then with SIGKILL."""
    process = subprocess.Popen(command, start_new_session=True, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, text=True, **options)
    try:
        out, err = process.communicate(timeout=timeout)
    except BaseException:
        kill_session(process, signal.SIGTERM)
        try:
            process.communicate(timeout=10)
        except subprocess.TimeoutExpired:
            pass
        raise
    finally:
        kill_session(process, signal.SIGKILL)
        process.wait()
    return subprocess.CompletedProcess(command, process.returncode, out, err)


def must(command, **options):
    done = run(command, **options)
    if done.returncode != 0:
        raise AssertionError(f"{command} failed: {done.stderr}")
    return done.stdout


def the_file(release, pattern):
    """The one file of the release whose name matches the pattern."""
    found = [name for name in os.listdir(release) if re.fullmatch(pattern, name)]
    if len(found) != 1:
        raise AssertionError(f"{release} has {found} for {pattern}")
    return os.path.join(release, found[0])


def edit_buildinfo(release, change):
    path = os.path.join(release, "BUILDINFO")
    with open(path, encoding="utf-8") as file:
        lines = file.read().split("\n")
    changed = change(lines)
    if changed == lines:
        raise AssertionError("the row's change leaves BUILDINFO as it was")
    with open(path, "w", encoding="utf-8") as file:
        file.write("\n".join(changed))


def without_lines(pattern):
    return lambda lines: [line for line in lines if not re.fullmatch(pattern, line)]


def another_commit(lines):
    """The commit line naming another commit: its last digit changed."""
    def changed(line):
        if not line.startswith("commit: "):
            return line
        return line[:-1] + ("0" if line[-1] != "0" else "1")
    return [changed(line) for line in lines]


def deb_for_another_processor(release, scratch):
    """The amd64 .deb, its control saying arm64, packed again by dpkg-deb."""
    deb = the_file(release, r"quindarveltoska_.*_amd64\.deb")
    tree = os.path.join(scratch, "deb")
    must(["dpkg-deb", "-R", deb, tree])
    control = os.path.join(tree, "DEBIAN", "control")
    with open(control, encoding="utf-8") as file:
        text = file.read()
    with open(control, "w", encoding="utf-8") as file:
        file.write(text.replace("Architecture: amd64\n", "Architecture: arm64\n"))
    must(["dpkg-deb", "--root-owner-group", "-b", tree, deb])


def portable_with(program_change):
    """The x86-64 portable tarball, its program changed, packed again as dist packs it."""
    def spoil(release, scratch):
        portable = the_file(release, r"quindarveltoska-.*-linux-x86_64\.tar\.xz")
        folder = os.path.basename(portable)[:-len(".tar.xz")]
        must(["tar", "-xJf", portable, "-C", scratch])
        program_change(os.path.join(scratch, folder, "quindarveltoska"), scratch)
        must(["tar", "-C", scratch, "--create", "--format=gnu", "--sort=name", "--owner=0",
              "--group=0", "--numeric-owner", "--mode=a=rX,u+w", "-f", portable + ".tar",
              folder])
        must(["xz", "-f", "--threads=1", "-6", "--check=crc64", portable + ".tar"])
        os.replace(portable + ".tar.xz", portable)
    return spoil


def unstripped(program, _scratch):
    """The program as the build linked it, before the install stripped it."""
    shutil.copyfile(os.path.join(WORK, "portable-x86_64", "quindarveltoska"), program)


def with_comment(program, scratch):
    """The stripped program with the compiler's name in a .comment, as GCC writes one."""
    comment = os.path.join(scratch, "comment")
    with open(comment, "wb") as file:
        file.write(b"GCC: (Debian 12.2.0-14) 12.2.0\0")
    must(["objcopy", "--add-section", f".comment={comment}", program])


def exe_naming_compilers(release, scratch):
    """The zip's program with the compilers' names in a section of their own, as GCC writes
    .rdata$zzz, zipped again entry for entry."""
    zipped = the_file(release, r"quindarveltoska-.*-windows-x86\.zip")
    names = os.path.join(scratch, "names")
    with open(names, "wb") as file:
        file.write(b"GCC: (GNU) 12-posix\0")
    with zipfile.ZipFile(zipped) as old:
        entries = [(info, old.read(info)) for info in old.infolist()]
    with zipfile.ZipFile(zipped, "w") as new:
        for info, data in entries:
            if info.filename.endswith(".exe"):
                exe = os.path.join(scratch, "quindarveltoska.exe")
                with open(exe, "wb") as file:
                    file.write(data)
                must(["i686-w64-mingw32-objcopy", "--add-section", f".rdata$zzz={names}",
                      "--set-section-flags", ".rdata$zzz=contents,alloc,load,readonly,data",
                      exe])
                with open(exe, "rb") as file:
                    data = file.read()
            new.writestr(info, data)


def buildinfo_row(change):
    return lambda release, _scratch: edit_buildinfo(release, change)


# (row, the kinds of file checked, how the copy is spoilt, what the check must say)
ROWS = [
    ("BUILDINFO names another commit", "buildinfo", buildinfo_row(another_commit),
     "check: BUILDINFO names another commit"),
    ("BUILDINFO without its Debian line", "buildinfo",
     buildinfo_row(without_lines(r"Debian [0-9]+, from the package lists of:")),
     "BUILDINFO does not give the release's debianRelease"),
    ("BUILDINFO naming another Debian release", "buildinfo",
     buildinfo_row(lambda lines: [re.sub(r"^Debian [0-9]+,", f"Debian {int(DEBIAN) - 1},", line)
                                  for line in lines]),
     f"check: BUILDINFO names another Debian release than this machine's, {DEBIAN}"),
    # What BUILDINFO would be had packaging/buildinfo left out a package: the same again
    # from the builds, so the check must know each from a record of the builds' own (the
    # programs dist runs, the files the page's link was handed, the headers, the notices).
    ("BUILDINFO without strip-nondeterminism", "buildinfo",
     buildinfo_row(without_lines(r"  strip-nondeterminism[: ].*")),
     "check: BUILDINFO leaves out strip-nondeterminism, whose program packaging/dist runs"),
    ("BUILDINFO without libc++abi-14-dev-wasm32", "buildinfo",
     buildinfo_row(without_lines(r"  libc\+\+abi-14-dev-wasm32 .*")),
     "check: BUILDINFO leaves out libc++abi-14-dev-wasm32, of the files the web build's link"
     " was handed"),
    ("BUILDINFO without libstdc++-12-dev-arm64-cross", "buildinfo",
     buildinfo_row(without_lines(r"  libstdc\+\+-12-dev-arm64-cross .*")),
     "check: BUILDINFO leaves out libstdc++-12-dev-arm64-cross, of the headers used"),
    ("BUILDINFO without mingw-w64-i686-dev", "buildinfo",
     buildinfo_row(without_lines(r"  mingw-w64-i686-dev .*")),
     "check: BUILDINFO leaves out mingw-w64-i686-dev, whose code the windows-x86 build linked"),
    ("the amd64 .deb made for arm64", "deb", deb_for_another_processor,
     "_amd64.deb is not for amd64: arm64"),
    ("the portable program not stripped", "folder", portable_with(unstripped),
     "/quindarveltoska keeps its symbols or .comment: ELF 64-bit LSB pie executable"),
    ("the portable program with a .comment", "folder", portable_with(with_comment),
     "/quindarveltoska keeps its symbols or .comment: ELF 64-bit LSB pie executable"),
    ("the Windows program naming its compilers", "zip", exe_naming_compilers,
     "check: the Windows program names its compilers"),
]


class CheckRejects(unittest.TestCase):
    def test_each_bad_release(self):
        with tempfile.TemporaryDirectory() as scratch:
            for number, (case, kinds, spoil, said) in enumerate(ROWS):
                with self.subTest(case=case):
                    row_scratch = os.path.join(scratch, str(number))
                    release = os.path.join(row_scratch, "release")
                    shutil.copytree(DIST, release)
                    spoil(release, row_scratch)
                    checked = run([CHECK, release, WORK], timeout=TIMEOUT, cwd=TOP,
                                  env={**os.environ, "QUINDARVELTOSKA_CHECK_ONLY": kinds})
                    self.assertNotEqual(checked.returncode, 0, f"{case}: passed")
                    self.assertIn(said, checked.stderr, checked.stdout[-3000:])
                    print(f"{case}: {said}")
                    shutil.rmtree(row_scratch)


def stopped(signum, _frame):
    raise SystemExit(128 + signum)  # so that the scratch folders go on the way out


def main():
    global DIST, WORK
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("dist")
    parser.add_argument("work")
    args = parser.parse_args()
    DIST, WORK = os.path.abspath(args.dist), os.path.abspath(args.work)
    for signum in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
        signal.signal(signum, stopped)
    unittest.main(argv=[sys.argv[0], "-v"])


if __name__ == "__main__":
    main()
