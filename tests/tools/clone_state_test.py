#!/usr/bin/env python3
"""The test command's check that a run leaves the checkout as it found it: clone_files_state
(tools/common.sh) in a small git checkout of its own must tell apart the states before and after
each kind of change a run could make, and must not see what goes into a build folder."""
import os
import shutil
import subprocess
import tempfile
import unittest

COMMON = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "common.sh")


def git(repo, *args):
    subprocess.run(["git", "-C", repo, *args], check=True, capture_output=True,
                   env={**os.environ, "GIT_AUTHOR_NAME": "t", "GIT_AUTHOR_EMAIL": "t@t",
                        "GIT_COMMITTER_NAME": "t", "GIT_COMMITTER_EMAIL": "t@t",
                        "GIT_CONFIG_GLOBAL": os.devnull, "GIT_CONFIG_NOSYSTEM": "1"})


class CloneState(unittest.TestCase):
    def setUp(self):
        self.repo = tempfile.mkdtemp()
        os.makedirs(os.path.join(self.repo, "tools"))
        os.makedirs(os.path.join(self.repo, "tests", "app"))
        shutil.copy(COMMON, os.path.join(self.repo, "tools", "common.sh"))
        self.write("tests/app/a.py", "print(1)\n")
        self.write(".gitignore", "build*/\n__pycache__/\n")
        git(self.repo, "init", "-q")
        git(self.repo, "add", "-A")
        git(self.repo, "commit", "-q", "-m", "start")

    def tearDown(self):
        shutil.rmtree(self.repo)

    def write(self, path, text):
        full = os.path.join(self.repo, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(text)

    def state(self):
        out = subprocess.run(["bash", "-c", 'source tools/common.sh && clone_files_state'], cwd=self.repo,
                             check=True, capture_output=True, text=True,
                             env={**os.environ, "GIT_CONFIG_GLOBAL": os.devnull, "GIT_CONFIG_NOSYSTEM": "1"})
        return out.stdout

    def test_each_change_a_run_could_make_is_seen_and_a_build_folder_is_not(self):
        cases = [
            ("a tracked file rewritten", lambda: self.write("tests/app/a.py", "print(2)\n"), "tests/app/a.py"),
            ("a new untracked file", lambda: self.write("notes.txt", "x"), "notes.txt"),
            ("a file git ignores, outside the build folders",
             lambda: self.write("tests/app/__pycache__/a.cpython-311.pyc", "x"), "tests/app/__pycache__/a.cpython-311.pyc"),
            ("a tracked file removed", lambda: os.remove(os.path.join(self.repo, "tests/app/a.py")), "tests/app/a.py"),
        ]
        for name, change, path in cases:
            with self.subTest(name):
                git(self.repo, "reset", "-q", "--hard")
                git(self.repo, "clean", "-q", "-fdx")
                before = self.state()
                change()
                after = self.state()
                self.assertNotEqual(before, after)
                self.assertIn(path, after)
        git(self.repo, "reset", "-q", "--hard")
        git(self.repo, "clean", "-q", "-fdx")
        before = self.state()
        self.write("build/test/out.o", "x")
        self.write("build-asan/home/x", "x")
        self.assertEqual(before, self.state())

    def test_a_file_changed_before_the_run_and_again_during_it_is_seen(self):
        self.write("tests/app/a.py", "print(2)\n")
        before = self.state()
        self.assertEqual(before, self.state())
        self.write("tests/app/a.py", "print(3)\n")
        self.assertNotEqual(before, self.state())


if __name__ == "__main__":
    unittest.main()
