#!/usr/bin/env python3
"""Checks the project's includes: every include names its path from an include root, and no
layer of the program includes a layer above it.

    scripts/check-layers.py [ROOT]     checks the tree at ROOT (the project by default)
    scripts/check-layers.py --self-test

Include roots: src/ for everything; tests/ for the tests, tools/ for the demo builder (and its
tests) and bench/ for the benchmarks. Generated headers (ui_*.h, *.moc) are left alone; the custom widgets' headers of Designer forms
(.ui) are checked as includes.

Layers of src/, lowest first; a file may include its own layer and those below it:
    controls -> core/dbf, core/settings -> the rest of core -> core/ui -> audio
    -> words, study, languages, maintenance, update, updater -> app
Prints file:line: reason for every fault and exits 1 when there is one.
"""

import os
import re
import shutil
import sys
import tempfile

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".ui")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
# A Designer form's custom widget, which the generated ui_*.h includes.
FORM_HEADER = re.compile(r'<header[^>]*>\s*([^<\s]+)\s*</header>')

# (folder prefix under src/, rank, name); the longest matching prefix wins.
LAYERS = [
    ("controls/", 0, "controls"),
    ("core/dbf/", 1, "core/dbf"),
    ("core/settings/", 1, "core/settings"),
    ("core/", 2, "core"),
    ("core/ui/", 3, "core/ui"),
    ("audio/", 4, "audio"),
    ("words/", 5, "words"),
    ("study/", 5, "study"),
    ("languages/", 5, "languages"),
    ("maintenance/", 5, "maintenance"),
    ("update/", 5, "update"),
    ("updater/", 5, "updater"),
    ("app/", 6, "app"),
]

# The include roots a file of each tree may name its includes from.
TREE_ROOTS = {
    "src": ["src"],
    "tests": ["src", "tests", "tools"],
    "tools": ["src", "tools"],
    "bench": ["src", "bench"],
}


def layer_of(path_in_src):
    best = None
    for prefix, rank, name in LAYERS:
        if path_in_src.startswith(prefix) and (best is None or len(prefix) > len(best[0])):
            best = (prefix, rank, name)
    return best


def generated(name):
    base = os.path.basename(name)
    return base.startswith("ui_") or base.endswith(".moc") or base.startswith("moc_")


def check_file(root, tree, rel_path, faults):
    full = os.path.join(root, tree, rel_path)
    roots = TREE_ROOTS[tree]
    own_layer = layer_of(rel_path) if tree == "src" else None
    if tree == "src" and own_layer is None:
        faults.append(f"{tree}/{rel_path}:1: file outside every layer of src/")
    with open(full, encoding="utf-8", errors="replace") as handle:
        for number, line in enumerate(handle, start=1):
            match = (FORM_HEADER if full.endswith(".ui") else INCLUDE).search(line)
            if not match:
                continue
            name = match.group(1)
            if generated(name):
                continue
            where = f"{tree}/{rel_path}:{number}"
            if ".." in name.split("/"):
                faults.append(f'{where}: "{name}" climbs out of its folder; name it from a root')
                continue
            found = [r for r in roots if os.path.isfile(os.path.join(root, r, name))]
            if not found:
                faults.append(f'{where}: "{name}" is not a path from {" or ".join(r + "/" for r in roots)}')
                continue
            if len(found) > 1:
                faults.append(f'{where}: "{name}" exists under both {found[0]}/ and {found[1]}/')
                continue
            if own_layer is None or found[0] != "src":
                continue
            target_layer = layer_of(name)
            if target_layer is None:
                faults.append(f'{where}: "{name}" lies outside every layer of src/')
            elif target_layer[1] > own_layer[1]:
                faults.append(f'{where}: {own_layer[2]} includes "{name}" of the higher layer '
                              f'{target_layer[2]}')


def check(root):
    faults = []
    for tree in TREE_ROOTS:
        base = os.path.join(root, tree)
        for folder, _, files in os.walk(base):
            for file_name in sorted(files):
                if file_name.endswith(SOURCE_SUFFIXES):
                    rel = os.path.relpath(os.path.join(folder, file_name), base)
                    check_file(root, tree, rel, faults)
    return faults


def self_test():
    """Plants each kind of fault in a small tree and checks that exactly those are reported."""
    files = {
        "src/controls/IniFile.h": "",
        "src/core/dbf/Table.h": '#include "controls/IniFile.h"\n',
        "src/core/session/Session.h": '#include "core/dbf/Table.h"\n',
        "src/core/ui/WindowTexts.h": '#include "core/session/Session.h"\n#include "ui_x.h"\n',
        "src/audio/AudioPlayer.h": '#include "core/ui/WindowTexts.h"\n',
        "src/words/CategoryTable.h": '#include "study/Clock.h"\n',
        "src/study/Clock.h": '#include "words/CategoryTable.h"\n',
        "src/app/FrmMenu.h": '#include "words/CategoryTable.h"\n#include "audio/AudioPlayer.h"\n',
        "tests/support/TempDir.h": '#include "app/FrmMenu.h"\n',
        "tests/app/MenuTest.cpp": '#include "support/TempDir.h"\n#include "Menu.moc"\n',
        "bench/Bench.h": "",
        "bench/main.cpp": '#include "Bench.h"\n#include "core/dbf/Table.h"\n',
        # The faults:
        "src/core/util/Upward.cpp": '#include <vector>\n#include "app/FrmMenu.h"\n',
        "src/core/dbf/Upward.cpp": '#include "core/session/Session.h"\n',
        "src/core/session/Bare.cpp": '#include "Session.h"\n',
        "src/audio/Relative.cpp": '#include "../core/dbf/Table.h"\n',
        "tests/app/NoPath.cpp": '#include "TempDir.h"\n',
        "tests/core/dbf/Table.h": "",
        "tests/core/Twice.cpp": '#include "core/dbf/Table.h"\n',
        "src/audio/Form.ui": '<ui>\n <customwidget>\n  <header>IniFile.h</header>\n',
    }
    expected = [
        'src/audio/Form.ui:3: "IniFile.h" is not a path',
        'src/audio/Relative.cpp:1: "../core/dbf/Table.h" climbs',
        'src/core/dbf/Upward.cpp:1: core/dbf includes "core/session/Session.h"',
        'src/core/session/Bare.cpp:1: "Session.h" is not a path',
        'src/core/util/Upward.cpp:2: core includes "app/FrmMenu.h"',
        'tests/app/NoPath.cpp:1: "TempDir.h" is not a path',
        'tests/core/Twice.cpp:1: "core/dbf/Table.h" exists under both',
    ]
    root = tempfile.mkdtemp(prefix="check-layers.")
    try:
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as handle:
                handle.write(text)
        faults = sorted(check(root))
    finally:
        shutil.rmtree(root)
    ok = len(faults) == len(expected) and all(
        fault.startswith(start) for fault, start in zip(faults, expected))
    if not ok:
        print("check-layers self-test failed; reported:", *faults, sep="\n  ")
        return 1
    print(f"check-layers self-test: all {len(expected)} planted faults reported, nothing else")
    return 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    faults = check(os.path.abspath(root))
    for fault in faults:
        print(fault)
    if faults:
        print(f"check-layers: {len(faults)} include fault(s)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
