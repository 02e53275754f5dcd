#!/usr/bin/env python3
"""What the two commands show of their build: show_build_progress (tools/common.sh) fed ninja's
output as cmake --build writes it into a pipe. A build says how far it is every tenth of the way,
keeps every warning and error, stops a script when it fails, and says nothing when there is
nothing to build."""
import os
import subprocess
import unittest

COMMON = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "common.sh")


def steps(total, first=1, last=None, what="Building CXX object CMakeFiles/x.dir/a{}.cpp.o"):
    return [f"[{i}/{total}] " + what.format(i) for i in range(first, (last or total) + 1)]


def run(lines, build_status=0, after="echo after"):
    """The transcript piped through the filter as the scripts do, under set -euo pipefail."""
    script = (f'set -euo pipefail; source "{COMMON}"; '
              f'{{ cat; exit {build_status}; }} | show_build_progress "Building the thing"; {after}')
    done = subprocess.run(["bash", "-c", script], input="".join(line + "\n" for line in lines),
                          capture_output=True, text=True, timeout=60)
    return done.returncode, done.stdout.splitlines()


class BuildProgress(unittest.TestCase):
    def test_nothing_to_build_says_nothing(self):
        cases = {
            "ninja alone": ["ninja: no work to do."],
            "after the glob check": ["[0/2] Re-checking globbed directories...", "ninja: no work to do."],
        }
        for name, lines in cases.items():
            with self.subTest(name):
                self.assertEqual(run(lines, after="true"), (0, []))

    def test_a_line_at_the_first_step_and_every_tenth(self):
        status, out = run(["[0/2] Re-checking globbed directories..."] + steps(323))
        self.assertEqual(status, 0)
        self.assertEqual(out[0], "Building the thing: 1 of 323 steps (0 %)")
        self.assertEqual(out[-2], "Building the thing: 323 of 323 steps (100 %)")
        self.assertEqual(out[-1], "after")
        percents = [int(line.split("(")[1].split(" ")[0]) for line in out[:-1]]
        self.assertEqual([p // 10 for p in percents], list(range(11)), out)
        self.assertFalse([line for line in out if line.startswith("[")], "ninja's own step lines are not shown")

    def test_warnings_stay_in_place(self):
        warning = ["src/a.cpp:3:9: warning: unused variable 'x' [-Wunused-variable]", "    int x;", "        ^",
                   "1 warning generated."]
        status, out = run(steps(40, last=3) + warning + steps(40, first=4))
        self.assertEqual(status, 0)
        self.assertEqual(out[1:5], warning, out)
        self.assertEqual(out[0], "Building the thing: 1 of 40 steps (2 %)")
        self.assertEqual(out[5], "Building the thing: 4 of 40 steps (10 %)")

    def test_a_failed_build_shows_its_error_and_stops_the_script(self):
        failure = ["FAILED: CMakeFiles/x.dir/a5.cpp.o", "/usr/bin/clang++ -c src/a5.cpp -o a5.cpp.o",
                   "src/a5.cpp:1:1: error: unknown type name 'nope'", "nope x;", "^", "1 error generated.",
                   "ninja: build stopped: subcommand failed."]
        status, out = run(steps(40, last=5) + failure, build_status=1)
        self.assertNotEqual(status, 0)
        self.assertNotIn("after", out, "the script goes on after a failed build")
        self.assertEqual(out, ["Building the thing: 1 of 40 steps (2 %)", "Building the thing: 4 of 40 steps (10 %)"]
                         + failure)

    def test_cmake_run_again_counts_the_build_that_follows(self):
        rerun = ["[0/2] Re-checking globbed directories...", "[1/2] Re-checking globbed directories...",
                 "[2/2] Re-running CMake...", "-- Configuring done", "-- Generating done",
                 "-- Build files have been written to: /x/build"]
        status, out = run(rerun + steps(20))
        self.assertEqual(status, 0)
        self.assertEqual(out[0], "Building the thing: 1 of 20 steps (5 %)", out)
        self.assertEqual(len(out), 12, out)


if __name__ == "__main__":
    unittest.main()
