#!/usr/bin/env python3
"""Tests put windows on the desktop only through tests/support/DesktopWindows.h (showOnDesktop,
after VT_SKIP_WITHOUT_DESKTOP), so that every one of them skips where no display can be
reached instead of crashing in the framework. This lists the places in tests/ that open a window
themselves: an addToDesktop call, or a framework window made with its desktop flag left on.

Run with no argument it checks its own cases, then the tests folder; with folders, only those."""
import os
import re
import sys
import unittest

TESTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
HELPER = os.path.join("support", "DesktopWindows.h")

ADD_TO_DESKTOP = re.compile(r"\baddToDesktop\s*\(")
# A window class, then a variable name or a template's closing bracket, then its arguments.
WINDOW = re.compile(r"\b(DocumentWindow|ResizableWindow|TopLevelWindow|DialogWindow|StandaloneFilterWindow)\s*>?\s*(\w+\s*)?[({]")


def arguments(text, start):
    """The top-level arguments of the call whose bracket opens at text[start]."""
    closing = {"(": ")", "{": "}"}[text[start]]
    depth, args, current = 0, [], []
    for ch in text[start + 1:]:
        if ch in "([{":
            depth += 1
        elif ch in ")]}":
            if depth == 0 and ch == closing:
                args.append("".join(current).strip())
                return [a for a in args if a]
            depth -= 1
        if ch == "," and depth == 0:
            args.append("".join(current).strip())
            current = []
        else:
            current.append(ch)
    return []


def problems(text):
    """(line number, what) for each window the text opens outside the helper."""
    found = []
    lines = text.split("\n")

    def line_of(offset):
        return text.count("\n", 0, offset) + 1

    def commented(offset):
        line = lines[line_of(offset) - 1]
        return line.lstrip().startswith(("//", "*", "/*"))

    for m in ADD_TO_DESKTOP.finditer(text):
        if not commented(m.start()):
            found.append((line_of(m.start()), "addToDesktop: open the window with vt::test::showOnDesktop"))
    for m in WINDOW.finditer(text):
        if commented(m.start()):
            continue
        args = arguments(text, m.end() - 1)
        if m.group(1) == "StandaloneFilterWindow" or not args or args[-1] != "false":
            found.append((line_of(m.start()), m.group(1) + " made on the desktop: pass false and use vt::test::showOnDesktop"))
    return found


def check(folders):
    bad = 0
    for folder in folders:
        for root, _, files in os.walk(folder):
            for name in sorted(files):
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(root, name)
                if os.path.normpath(path).endswith(HELPER):
                    continue
                with open(path, encoding="utf-8", errors="replace") as f:
                    for line, what in problems(f.read()):
                        print(f"{os.path.relpath(path)}:{line}: {what}")
                        bad += 1
    return bad


class Cases(unittest.TestCase):
    def test_windows_made_off_the_desktop_pass(self):
        text = """
        juce::DocumentWindow frame ("t", juce::Colours::black, juce::DocumentWindow::closeButton, false);
        auto w = std::make_unique<juce::DocumentWindow> ("t", juce::Colour (0xff15171c), juce::DocumentWindow::allButtons,
                                                         false);
        juce::ResizableWindow window ("window", false);
        std::unique_ptr<juce::DocumentWindow> frame;
        auto* r = dynamic_cast<juce::ResizableWindow*> (top);
        // top.addToDesktop (0); in a comment
        ASSERT_TRUE (vt::test::showOnDesktop (frame));
        """
        self.assertEqual(problems(text), [])

    def test_windows_opened_directly_are_listed(self):
        text = """
        top.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        juce::DocumentWindow frame ("t", juce::Colours::black, juce::DocumentWindow::closeButton, true);
        auto w = std::make_unique<juce::DocumentWindow> ("t", juce::Colour (0xff15171c), juce::DocumentWindow::allButtons);
        juce::StandaloneFilterWindow app ("t", juce::Colours::black, nullptr, false);
        """
        self.assertEqual([line for line, _ in problems(text)], [2, 3, 4, 5])


if __name__ == "__main__":
    if len(sys.argv) > 1:
        sys.exit(1 if check(sys.argv[1:]) else 0)
    result = unittest.main(argv=[sys.argv[0]], exit=False).result
    if not result.wasSuccessful():
        sys.exit(1)
    if check([TESTS]):
        print("Tests open windows on the desktop only through tests/support/DesktopWindows.h")
        sys.exit(1)
