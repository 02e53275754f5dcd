#!/usr/bin/env python3
"""The layer check on small trees of its own: each case writes a CMakeLists.txt and a few
sources, runs tools/check_layers.py on them and looks at its exit status and report."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "check_layers.py")

LIBRARIES = """
vt_add_library(vt_low    src/low         LAYER 0 DEPS vt_juce)
vt_add_library(vt_side   src/side        LAYER 0 DEPS vt_juce)
vt_add_library(vt_mid    src/mid FLAT    LAYER 1 DEPS vt_low)
vt_add_library(vt_inner  src/mid/inner   LAYER 0 DEPS vt_juce)
# vt_add_library(vt_gone src/gone LAYER 9 DEPS vt_low)
vt_add_library(vt_high   src/high        LAYER 2 DEPS vt_mid
               EXCLUDE src/high/sub)
vt_add_programs(src/app LAYER 3)
"""

CLEAN = {
    "src/low/Low.h": "#pragma once\n",
    "src/low/Low.cpp": '#include "low/Low.h"\n#include "Generated.h"\n#include <vector>\n',
    "src/side/Side.h": "#pragma once\n",
    "src/mid/Mid.h": '#pragma once\n#include "low/Low.h"\n',
    "src/mid/Mid.cpp": '#include "Mid.h"\n',
    "src/mid/inner/Inner.h": "#pragma once\n",
    "src/high/High.cpp": '#include "mid/Mid.h"\n#include "low/Low.h"\n',
    "src/app/Main.cpp": '#include "high/High.h"\n#include "side/Side.h"\n#include "mid/inner/Inner.h"\n',
    "src/high/High.h": "#pragma once\n",
}


def run(files, libraries=LIBRARIES):
    with tempfile.TemporaryDirectory() as root:
        with open(os.path.join(root, "CMakeLists.txt"), "w") as f:
            f.write(libraries)
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.write(text)
        done = subprocess.run([sys.executable, SCRIPT, "--root", root], capture_output=True, text=True)
        return done.returncode, done.stdout


class CheckLayers(unittest.TestCase):
    def test_a_tree_whose_includes_point_down_passes(self):
        status, report = run(CLEAN)
        self.assertEqual((status, report), (0, ""))

    def test_includes_against_the_layers_fail_with_file_line_and_include(self):
        cases = [
            # (file, its text, what the report must say)
            ("src/low/Low.cpp", '#include "low/Low.h"\n#include "high/High.h"\n',
             'src/low/Low.cpp:2: includes "high/High.h" (vt_high is layer 2, above vt_low at layer 0)'),
            ("src/mid/Mid.h", '#pragma once\n  #  include "../high/High.h"\n',
             'src/mid/Mid.h:2: includes "../high/High.h" (vt_high is layer 2, above vt_mid at layer 1)'),
            ("src/low/Low.h", '#include "side/Side.h"\n',
             'src/low/Low.h:1: includes "side/Side.h" (vt_side is layer 0, beside vt_low)'),
            ("src/high/High.h", '#include "side/Side.h"\n',
             'src/high/High.h:1: includes "side/Side.h" (vt_side is not a dependency of vt_high)'),
            ("src/mid/Mid.cpp", '#include "mid/inner/Inner.h"\n',
             'src/mid/Mid.cpp:1: includes "mid/inner/Inner.h" (vt_inner is not a dependency of vt_mid)'),
            ("src/mid/inner/Inner.h", '#include "mid/Mid.h"\n',
             'src/mid/inner/Inner.h:1: includes "mid/Mid.h" (vt_mid is layer 1, above vt_inner at layer 0)'),
            ("src/low/Low.h", '#include "app/Main.cpp"\n',
             'src/low/Low.h:1: includes "app/Main.cpp" (programs:src/app is layer 3, above vt_low at layer 0)'),
        ]
        for path, text, expected in cases:
            with self.subTest(path=path, text=text):
                status, report = run({**CLEAN, path: text})
                self.assertEqual(status, 1)
                self.assertEqual(report.splitlines(), [expected])

    def test_a_file_outside_every_library_fails(self):
        # A FLAT library's folder does not take in its subfolders, nor a library its EXCLUDEs.
        for path in ["src/mid/loose/Loose.cpp", "src/high/sub/Sub.h", "src/other/Other.h"]:
            with self.subTest(path=path):
                status, report = run({**CLEAN, path: ""})
                self.assertEqual(status, 1)
                self.assertEqual(report.splitlines(), [f"{path}: in no library's folder"])

    def test_a_dependency_declared_on_a_higher_library_fails(self):
        libraries = LIBRARIES.replace("LAYER 0 DEPS vt_juce)\nvt_add_library(vt_side",
                                      "LAYER 0 DEPS vt_juce vt_mid)\nvt_add_library(vt_side")
        status, report = run(CLEAN, libraries)
        self.assertEqual(status, 1)
        self.assertEqual(report.splitlines(), ["CMakeLists.txt: vt_low (layer 0) depends on vt_mid (layer 1)"])

    def test_the_checkout_passes(self):
        done = subprocess.run([sys.executable, SCRIPT], capture_output=True, text=True)
        self.assertEqual((done.returncode, done.stdout), (0, ""))


if __name__ == "__main__":
    unittest.main()
