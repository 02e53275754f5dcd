#!/usr/bin/env python3
"""Holds every source file's project includes to the library layers.

The libraries, their folders, layers and dependencies are read from the vt_add_library calls
in CMakeLists.txt (and the program folders from vt_add_programs), so the table lives in one
place. A file of one library may include headers of its own library and of the libraries it
depends on (directly or through them); anything else is reported with the file, the line and
the include, and the exit status is 1.

Usage: check_layers.py [--root <checkout>]
"""
import argparse
import os
import re
import sys

CALL = re.compile(r"^\s*(vt_add_library|vt_add_programs)\s*\(([^)]*)\)", re.MULTILINE)
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
KEYWORDS = {"FLAT", "LAYER", "DEPS", "EXCLUDE"}


class Library:
    def __init__(self, name, folder, layer, flat, deps, excluded=()):
        self.name, self.folder, self.layer, self.flat, self.deps = name, folder, layer, flat, deps
        self.excluded = [e.rstrip("/") + "/" for e in excluded]


def parse_calls(cmake_text):
    """The libraries declared in a CMakeLists text, by name."""
    cmake_text = re.sub(r"#[^\n]*", "", cmake_text)
    libraries = {}
    for match in CALL.finditer(cmake_text):
        words = match.group(2).split()
        if match.group(1) == "vt_add_library":
            name, folder, rest = words[0], words[1], words[2:]
        else:
            name, folder, rest = None, None, words
        fields, key = {"FLAT": False, "LAYER": None, "DEPS": [], "EXCLUDE": [], "": []}, ""
        for word in rest:
            if word in KEYWORDS:
                key = word
                if word == "FLAT":
                    fields["FLAT"] = True
            elif key == "LAYER":
                fields["LAYER"] = int(word)
            else:
                fields[key].append(word)
        if fields["LAYER"] is None:
            raise SystemExit(f"CMakeLists.txt: {match.group(0).strip()} has no LAYER")
        if name is not None:
            libraries[name] = Library(name, folder, fields["LAYER"], fields["FLAT"], fields["DEPS"],
                                      fields["EXCLUDE"])
        else:
            for program_folder in fields[""]:
                program = "programs:" + program_folder
                libraries[program] = Library(program, program_folder, fields["LAYER"], False, ["*"])
    return libraries


def owner(libraries, path):
    """The library whose folder holds path (relative to the checkout): the deepest folder wins."""
    best = None
    for lib in libraries.values():
        folder = lib.folder.rstrip("/") + "/"
        if not path.startswith(folder):
            continue
        if lib.flat and "/" in path[len(folder):]:
            continue
        if any(path.startswith(excluded) for excluded in lib.excluded):
            continue
        if best is None or len(folder) > len(best.folder.rstrip("/") + "/"):
            best = lib
    return best


def reachable(libraries, name):
    """Every library name reachable from name through DEPS, name included."""
    seen, todo = set(), [name]
    while todo:
        current = todo.pop()
        if current in seen:
            continue
        seen.add(current)
        lib = libraries.get(current)
        if lib is None:
            continue
        if "*" in lib.deps:
            todo.extend(other for other in libraries if libraries[other].layer < lib.layer)
        todo.extend(lib.deps)
    return seen


def check(root):
    """The list of problems, one line each."""
    with open(os.path.join(root, "CMakeLists.txt"), encoding="utf-8") as f:
        libraries = parse_calls(f.read())
    problems = []
    for lib in libraries.values():
        for dep in lib.deps:
            if dep in libraries and libraries[dep].layer >= lib.layer:
                problems.append(f"CMakeLists.txt: {lib.name} (layer {lib.layer}) depends on "
                                f"{dep} (layer {libraries[dep].layer})")
    allowed = {name: reachable(libraries, name) for name in libraries}
    src = os.path.join(root, "src")
    for folder, _, files in sorted(os.walk(src)):
        for file_name in sorted(files):
            if not file_name.endswith((".h", ".hpp", ".cpp")):
                continue
            full = os.path.join(folder, file_name)
            path = os.path.relpath(full, root).replace(os.sep, "/")
            lib = owner(libraries, path)
            if lib is None:
                problems.append(f"{path}: in no library's folder")
                continue
            with open(full, encoding="utf-8", errors="replace") as f:
                lines = f.readlines()
            for number, line in enumerate(lines, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                included = match.group(1)
                beside = os.path.normpath(os.path.join(folder, included))
                if os.path.isfile(beside):
                    target_path = os.path.relpath(beside, root).replace(os.sep, "/")
                elif os.path.isfile(os.path.join(src, included)):
                    target_path = "src/" + included
                else:
                    continue  # generated or outside the tree
                target = owner(libraries, target_path)
                if target is None or target.name in allowed[lib.name]:
                    continue
                if target.layer > lib.layer:
                    how = f"{target.name} is layer {target.layer}, above {lib.name} at layer {lib.layer}"
                elif target.layer == lib.layer:
                    how = f"{target.name} is layer {target.layer}, beside {lib.name}"
                else:
                    how = f"{target.name} is not a dependency of {lib.name}"
                problems.append(f'{path}:{number}: includes "{included}" ({how})')
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    args = parser.parse_args()
    problems = check(os.path.abspath(args.root))
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} include(s) against the layers", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
