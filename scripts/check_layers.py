#!/usr/bin/env python3
"""Fails when a source file includes a header of a layer above its own.

The folders stack one way: platform <- common <- canvas <- render <- sheet <- tool, and render <-
demo, with artwork (the pictures and their lookup) standing alone below the programs. A folder may include
its own headers and those of the folders listed for it; tests, bench and fuzz may include any.
Every other top-level folder holding C++ sources must be given a place here.

Usage: check_layers.py [source root]   (default: the folder above this script)
"""

import pathlib
import re
import sys

ALLOWED = {
    "platform": set(),
    "common": {"platform"},
    "canvas": {"platform", "common"},
    "render": {"platform", "common", "canvas"},
    "sheet": {"platform", "common", "canvas", "render"},
    "artwork": set(),
    "tool": {"platform", "common", "canvas", "render", "sheet", "artwork"},
    "demo": {"platform", "common", "canvas", "render", "artwork"},
}
UNRESTRICTED = {"tests", "bench", "fuzz"}
SOURCE_SUFFIXES = {".h", ".cpp"}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"/]+)/')


def source_files(root):
    """The C++ sources below root, leaving out hidden folders and build trees."""
    for top in sorted(root.iterdir()):
        if top.name.startswith(".") or (top / "CMakeCache.txt").exists():
            continue
        paths = sorted(top.rglob("*")) if top.is_dir() else [top]
        for path in paths:
            if path.suffix in SOURCE_SUFFIXES and path.is_file():
                yield path.relative_to(root)


def faults(root):
    """One line of text for each include that breaks the layering, in file order."""
    found = []
    for relative in source_files(root):
        folder = relative.parts[0] if len(relative.parts) > 1 else ""
        if folder in UNRESTRICTED:
            continue
        if folder not in ALLOWED:
            found.append(f"{relative}: folder '{folder or '.'}' has no place in the layers")
            continue
        text = (root / relative).read_text(encoding="utf-8", errors="replace")
        for number, line in enumerate(text.splitlines(), start=1):
            match = INCLUDE.match(line)
            if match and match.group(1) != folder and match.group(1) not in ALLOWED[folder]:
                found.append(f"{relative}:{number}: {folder} may not include {match.group(1)}/")
    return found


def main(argv):
    root = pathlib.Path(argv[1] if len(argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    found = faults(root)
    for fault in found:
        print(fault, file=sys.stderr)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
