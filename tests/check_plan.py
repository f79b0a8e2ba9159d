#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The quindarveltoska developers
# SPDX-License-Identifier: MIT

"""What tools/check would do, as its --dry-run says, on a machine that has nothing installed
and on one that has everything: the stages each run runs, what each installs, the commands it
runs and how it installs; that a run does what its plan says and fails on what it must; and
the time limit of every test preset's tests.

    check_plan.py [-- UNITTEST-ARGUMENTS...]

The machine is simulated: for the dry run, a PATH that holds bash, dirname and a dpkg-query of
the test's own (tests/packaging/tools/), which says of every package that it is installed, or
of none; for a run, a copy of tools/check in a tree of its own, with every tool it runs made
by the test (each writes down how it was run), ahead of the machine's PATH.
"""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CHECK = os.path.join(SOURCE, "tools", "check")
TOOLS = os.path.join(SOURCE, "tests", "packaging", "tools")

# What `quick` must not install: the cross compilers, Wine, qemu, the browsers, npm and lintian.
NOT_QUICK = {"g++-mingw-w64-i686", "googletest", "g++-aarch64-linux-gnu", "npm", "wine",
             "qemu-user", "chromium", "firefox-esr", "lintian"}
# What the release's own workflows make, which tools/check-release builds in clones.
RELEASE_WORKFLOWS = {"release", "deb", "dist"}


def dry_run(*arguments, installed=False, node=False):
    """tools/check --dry-run ARGUMENTS on a machine with everything or nothing installed (and
    node and npm on PATH or not): its stages, each with what it installs and runs, the whole of
    what it would install, and the commands it would install with."""
    with tempfile.TemporaryDirectory() as folder:
        tools = {"dpkg-query": "dpkg-query-everything-installed" if installed
                 else "dpkg-query-nothing-installed"}
        if node:
            tools.update(node="succeeds", npm="succeeds")
        for name, tool in tools.items():
            os.symlink(os.path.join(TOOLS, tool), os.path.join(folder, name))
        for name in ["bash", "dirname"]:
            os.symlink(shutil.which(name), os.path.join(folder, name))
        result = subprocess.run([CHECK, "--dry-run", *arguments], capture_output=True,
                                text=True, env={"PATH": folder}, timeout=60, check=False)
    if result.returncode != 0:
        raise AssertionError(f"tools/check --dry-run failed ({result.returncode}):\n"
                             f"{result.stdout}{result.stderr}")
    stages, everything, installing = {}, None, []
    for line in result.stdout.splitlines():
        if match := re.fullmatch(r"stage (\S+): .+", line):
            stage = stages[match[1]] = {"installs": [], "runs": []}
        elif match := re.fullmatch(r"  installs: (.+)", line):
            stage["installs"] = [] if match[1] == "nothing" else match[1].split()
        elif match := re.fullmatch(r"  runs: (.+)", line):
            stage["runs"].append(match[1].split())
        elif match := re.fullmatch(r"check: would install: (.+)", line):
            everything = [] if match[1] == "nothing" else match[1].split()
        elif match := re.fullmatch(r"check: would run: (.+)", line):
            installing.append(match[1].split())
        else:
            raise AssertionError(f"tools/check --dry-run wrote a line it should not: {line!r}")
    if everything is None:
        raise AssertionError(f"tools/check --dry-run never said what it would install:\n"
                             f"{result.stdout}")
    return stages, everything, installing


def workflows(stages):
    return {run[-1] for stage in stages.values() for run in stage["runs"]
            if run[:3] == ["cmake", "--workflow", "--preset"]}


def presets():
    with open(os.path.join(SOURCE, "CMakePresets.json"), encoding="utf-8") as file:
        return json.load(file)


def programs(stage):
    return {run[0] for run in stage["runs"]}


class DryRun(unittest.TestCase):
    def test_each_run_installs_what_a_fresh_machine_lacks_and_quick_no_more_than_it_runs(self):
        every, _, _ = dry_run()
        # (arguments, packages among those installed, packages not installed)
        cases = [
            ([], {"libgtest-dev", "strace", "tmux", "python3-pexpect", "clang-format",
                  "clang-tidy", "wine", "qemu-user", "chromium", "firefox-esr", "lintian",
                  "clang", "nodejs", "npm", "g++-mingw-w64-i686"}, set()),
            (["quick"], {"libgtest-dev", "strace", "tmux", "python3-pexpect", "clang-format",
                         "clang-tidy", "cppcheck", "nodejs"}, NOT_QUICK),
        ]
        for arguments, wanted, unwanted in cases:
            with self.subTest(arguments=arguments):
                stages, everything, _ = dry_run(*arguments)
                # quick runs some of the stages, in the same order
                names = [name for name in every if name in stages]
                self.assertEqual(list(stages), names)
                self.assertEqual(wanted - set(everything), set(), "not installed")
                self.assertEqual(unwanted & set(everything), set(), "installed")
                self.assertEqual(len(everything), len(set(everything)), everything)
                # The whole is what the stages install, each package named once.
                self.assertEqual(set(everything),
                                 {package for stage in stages.values()
                                  for package in stage["installs"]})

    def test_the_install_adds_the_architectures_it_needs_then_installs_everything(self):
        # (arguments, architectures added: amd64, the machine's own, for musl-dev:amd64, which
        # adding leaves as it was)
        for arguments, added in [([], {"i386", "arm64", "amd64"}), (["quick"], set())]:
            with self.subTest(arguments=arguments):
                _, everything, installing = dry_run(*arguments)
                self.assertEqual({run[-1] for run in installing if run[:2] == ["dpkg",
                                  "--add-architecture"]}, added)
                self.assertEqual(installing[-2][0::len(installing[-2]) - 1],
                                 ["apt-get", "-q"])
                self.assertEqual(installing[-2][-2:], ["update", "-q"])
                self.assertEqual(installing[-1][0], "apt-get")
                self.assertEqual(installing[-1][-len(everything):], everything)

    def test_the_tests_tools_are_installed_by_the_stage_that_runs_the_tests(self):
        stages, _, _ = dry_run()
        for package in ["libgtest-dev", "strace", "tmux", "python3-pexpect"]:
            with self.subTest(package=package):
                self.assertIn(package, stages["linux"]["installs"])
                self.assertIn(package, stages["asan"]["installs"])

    def test_a_machine_that_has_everything_installs_nothing(self):
        for arguments in [[], ["quick"]]:
            with self.subTest(arguments=arguments):
                stages, everything, installing = dry_run(*arguments, installed=True, node=True)
                self.assertEqual(everything, [])
                self.assertEqual(installing, [])
                self.assertEqual([stage["installs"] for stage in stages.values()],
                                 [[] for _ in stages])

    def test_a_node_that_came_otherwise_is_used_as_it_is(self):
        for arguments in [[], ["quick"]]:
            with self.subTest(arguments=arguments):
                _, everything, _ = dry_run(*arguments, node=True)
                self.assertIn("libgtest-dev", everything)
                self.assertEqual({"nodejs", "npm"} & set(everything), set())

    def test_the_full_run_runs_every_workflow_but_the_releases_which_it_builds_apart(self):
        stages, _, _ = dry_run()
        every = {workflow["name"] for workflow in presets()["workflowPresets"]}
        self.assertEqual(workflows(stages), every - RELEASE_WORKFLOWS)
        self.assertIn(["tools/check-release"], stages["release"]["runs"])
        quick, _, _ = dry_run("quick")
        self.assertEqual(workflows(quick), {"test", "asan"})

    def test_every_stage_says_each_command_it_runs(self):
        # (run, stage, the programs among those it says it runs)
        cases = [
            ([], "lint", {"clang-format", "shellcheck", "flake8", "reuse", "node"}),
            ([], "analysis", {"clang-tidy", "cppcheck"}),
            ([], "windows", {"cmake", "clang-tidy"}),
            ([], "web", {"cmake", "node"}),
            ([], "fuzz", {"cmake", "clang-tidy", "fuzz/run"}),
            (["quick"], "analysis", {"clang-tidy", "cppcheck"}),
        ]
        for arguments, name, expected in cases:
            with self.subTest(arguments=arguments, stage=name):
                self.assertEqual(expected - programs(dry_run(*arguments)[0][name]), set())
        for arguments in [[], ["quick"]]:
            with self.subTest(arguments=arguments):
                stages, _, _ = dry_run(*arguments)
                self.assertEqual([name for name, stage in stages.items() if not stage["runs"]],
                                 [])
                # ESLint and the npm packages' Node.js, once in a run
                said = [run for stage in stages.values() for run in stage["runs"]]
                self.assertEqual(len([run for run in said if "tools/npm-engines.mjs" in run]), 1)

    def test_the_format_and_lint_checks_fail_on_any_finding(self):
        runs = {run[0]: run for run in dry_run("quick")[0]["lint"]["runs"]}
        self.assertEqual(runs["clang-format"][:3], ["clang-format", "--dry-run", "--Werror"])
        self.assertIn("-x", runs["shellcheck"])  # follows the files that scripts source
        self.assertIn("flake8", runs)
        self.assertEqual(runs["reuse"], ["reuse", "lint", "--quiet"])
        cppcheck = {run[0]: run for run in dry_run("quick")[0]["analysis"]["runs"]}["cppcheck"]
        self.assertIn("--error-exitcode=1", cppcheck)


# The tools that a run of tools/check runs, each a shell script that writes its name and
# arguments, one line, to $CHECK_CALLS, then does what it stands for.
RECORD = 'printf "%s" "${0##*/}" >>"$CHECK_CALLS"; printf " %s" "$@" >>"$CHECK_CALLS"; ' \
    'echo >>"$CHECK_CALLS"\n'
TOOLS_OF_A_RUN = {
    "dpkg-query": 'echo "install ok installed"\n',
    # Node.js runs a script that is there, and fails, as it does, on one that is not.
    "node": 'for argument in "$@"; do case $argument in --check) exit 0 ;; -*) ;; *)\n'
            '  [ -f "$argument" ] && exit 0\n'
            '  echo "Error: Cannot find module \'$argument\'" >&2; exit 1 ;; esac; done\n',
    # cppcheck with one finding, which fails the run only with --error-exitcode, as cppcheck.
    "cppcheck": 'echo "src/round.cpp:1:1: style: a finding [finding]" >&2\n'
                'for argument in "$@"; do case $argument in\n'
                '  --error-exitcode=*) exit "${argument#*=}" ;; esac; done\n',
    # The workflows: the web one installs the tools' npm packages where its build keeps them
    # (unless $WEB_MAKES_NO_MODULES), the Windows one leaves a build that names its compiler.
    "cmake": 'case $* in\n'
             '*"--preset web") [ -n "${WEB_MAKES_NO_MODULES:-}" ] || {\n'
             '  mkdir -p build/web/tools-npm/node_modules/eslint/bin\n'
             '  touch build/web/tools-npm/node_modules/.package-lock.json \\\n'
             '    build/web/tools-npm/node_modules/eslint/bin/eslint.js; } ;;\n'
             '*"--preset windows-x86") mkdir -p build/windows-x86/CMakeFiles/3\n'
             '  echo "set(CMAKE_CXX_COMPILER \\"$(dirname "$0")/mingw-g++\\")" \\\n'
             '    >build/windows-x86/CMakeFiles/3/CMakeCXXCompiler.cmake ;;\n'
             'esac\n',
    # The MinGW compiler: its triple, and its one folder of headers, as GCC lists them.
    "mingw-g++": 'case $1 in -dumpmachine) echo i686-w64-mingw32 ;;\n'
                 '-E) printf "%s\\n" "#include <...> search starts here:" " /usr/include" \\\n'
                 '  "End of search list." >&2 ;; esac\n',
}
for tool in ["clang-format", "shellcheck", "flake8", "reuse", "clang-tidy"]:
    TOOLS_OF_A_RUN[tool] = ""


def run(*arguments, finds=False, web_makes_modules=True):
    """tools/check ARGUMENTS, run from a tree of its own that holds it, the files it reads and
    no sources, with the tools of TOOLS_OF_A_RUN (cppcheck finding something only with
    `finds`): its status, its output, and the commands the tools were run with, each split."""
    with tempfile.TemporaryDirectory() as folder:
        tree, tools = os.path.join(folder, "tree"), os.path.join(folder, "tools")
        for name in ["tools/check", "tools/preset-field", "CMakePresets.json"]:
            os.makedirs(os.path.dirname(os.path.join(tree, name)), exist_ok=True)
            shutil.copy2(os.path.join(SOURCE, name), os.path.join(tree, name))
        for name in ["tools/check-release", "fuzz/run", "tools/npm-engines.mjs"]:
            os.makedirs(os.path.dirname(os.path.join(tree, name)), exist_ok=True)
            with open(os.path.join(tree, name), "w", encoding="utf-8") as out:
                out.write("#!/bin/sh\n" + RECORD)
            os.chmod(os.path.join(tree, name), 0o755)
        os.mkdir(tools)
        for name, body in TOOLS_OF_A_RUN.items():
            if name == "cppcheck" and not finds:
                body = ""
            with open(os.path.join(tools, name), "w", encoding="utf-8") as out:
                out.write("#!/bin/sh\n" + RECORD + body)
            os.chmod(os.path.join(tools, name), 0o755)
        subprocess.run(["git", "init", "-q", tree], check=True, timeout=60)
        calls = os.path.join(folder, "calls")
        environment = {"PATH": tools + os.pathsep + os.environ["PATH"], "CHECK_CALLS": calls,
                       "HOME": folder}
        if not web_makes_modules:
            environment["WEB_MAKES_NO_MODULES"] = "1"
        result = subprocess.run(["bash", os.path.join(tree, "tools", "check"), *arguments],
                                capture_output=True, text=True, env=environment, timeout=300,
                                check=False)
        with open(calls, encoding="utf-8") as file:
            ran = [line.replace(tree + "/", "").split() for line in file]
    return result, ran


# A word of the plan that stands for what only the run knows: files, folders, a target.
PLACEHOLDER = re.compile(r"[A-Z][A-Z0-9+]*(?:-[A-Z0-9+]+)+|[A-Z]{4,}")


def as_pattern(planned):
    """The calls that a planned command stands for: each word as it is, but its placeholders,
    a word of them standing for any number of words (a run has no files in its tree), a part
    of a word for a part of one. A tool is named as the run's tools name themselves, without
    their folder."""
    pattern = re.escape(os.path.basename(planned[0]))
    for word in planned[1:]:
        if word == "(each)":
            continue
        if PLACEHOLDER.fullmatch(word):
            pattern += r"(?: \S+)*"
            continue
        pattern += " " + "".join(re.escape(part) if index % 2 == 0 else r"\S+"
                                 for index, part in enumerate(
                                     re.split(f"({PLACEHOLDER.pattern})", word)))
    return re.compile(pattern)


class Run(unittest.TestCase):
    def test_a_full_run_runs_each_command_as_its_plan_says(self):
        result, ran = run()
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        planned = [run for stage in dry_run(installed=True, node=True)[0].values()
                   for run in stage["runs"]]
        patterns = [(run, as_pattern(run)) for run in planned]
        # The tools the plan names; the others are the test's machine.
        named = {os.path.basename(run[0]) for run in planned}
        for call in ran:
            if call[0] not in named:
                continue
            with self.subTest(call=" ".join(call)):
                self.assertTrue(any(pattern.fullmatch(" ".join(call)) for _, pattern in patterns),
                                f"{' '.join(call)} is run, but the plan says none such")
        for run_planned, pattern in patterns:
            with self.subTest(planned=" ".join(run_planned)):
                self.assertTrue(any(pattern.fullmatch(" ".join(call)) for call in ran),
                                f"the plan says {' '.join(run_planned)}, which is not run")

    def test_a_run_runs_the_analysers_as_its_plan_says(self):
        result, ran = run("quick")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("stages: 4 passed, 0 failed", result.stdout)
        planned = {run[0]: run for run in dry_run("quick", installed=True, node=True)[0]
                   ["analysis"]["runs"]}
        self.assertEqual([call for call in ran if call[0] == "cppcheck"],
                         [planned["cppcheck"]])
        self.assertIn("clang-tidy", [call[0] for call in ran])

    def test_a_finding_of_cppcheck_fails_the_analysis(self):
        result, _ = run("quick", finds=True)
        self.assertNotEqual(result.returncode, 0, result.stdout)
        self.assertIn('check: failed in the stage "Static analysis', result.stderr)

    def test_the_full_run_runs_eslint_and_the_npm_engines_check_once(self):
        result, ran = run()
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("stages: 10 passed, 0 failed", result.stdout)
        self.assertIn("\nESLint: ", result.stdout)
        scripts = [call[1] for call in ran if call[0] == "node" and call[1] != "--check"]
        self.assertEqual(scripts, ["build/web/tools-npm/node_modules/eslint/bin/eslint.js",
                                   "tools/npm-engines.mjs"])

    def test_the_full_run_fails_where_the_web_workflow_left_no_npm_packages(self):
        result, _ = run(web_makes_modules=False)
        self.assertNotEqual(result.returncode, 0, result.stdout)
        self.assertIn('check: failed in the stage "The game in a browser', result.stderr)
        self.assertIn("ESLint and the npm packages' Node.js cannot be checked", result.stderr)


class TestPresets(unittest.TestCase):
    def test_every_test_preset_stops_a_test_that_hangs_within_minutes(self):
        test_presets = {preset["name"]: preset for preset in presets()["testPresets"]}

        def timeout(name):
            preset = test_presets[name]
            if "timeout" in preset.get("execution", {}):
                return preset["execution"]["timeout"]
            parents = preset.get("inherits", [])
            for parent in [parents] if isinstance(parents, str) else parents:
                if (found := timeout(parent)) is not None:
                    return found
            return None

        for name, preset in test_presets.items():
            if not preset.get("hidden"):
                with self.subTest(preset=name):
                    self.assertIsNotNone(timeout(name), "no time limit")
                    self.assertTrue(0 < timeout(name) <= 600, timeout(name))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1] + sys.argv[sys.argv.index("--") + 1:]
                  if "--" in sys.argv else sys.argv[:1])
