"""The layer check run as CI runs it, over small source trees written into a temporary folder."""

import os
import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(os.environ.get("ROTAMARK_SOURCE", "../..")) / "scripts" / "check_layers.py"

# (file, its text, the fault the check reports or None when the tree passes)
CASES = [
    ("render/stamp.cpp", '#include "canvas/engine.h"\n', None),
    ("render/stamp.cpp", '#include "render/stamp.h"\n', None),
    ("tool/window.cpp", '#include "artwork/icons.h"\n#include "render/stamp.h"\n', None),
    ("demo/window.cpp", '#include "common/text.h"\n', None),
    ("canvas/engine.cpp", '#include "engine.moc"\n#include <QImage>\n', None),
    ("tests/tool/window_test.cpp", '#include "demo/window.h"\n', None),
    ("bench/bench.cpp", '#include "tool/window.h"\n', None),
    ("fuzz/fuzz.cpp", '#include "tool/window.h"\n', None),
    ("render/stamp.h", '// see "tool/x.h"\n', None),
    ("platform/window.cpp", '#include "canvas/engine.h"\n', "platform/window.cpp:1: platform may not include canvas/"),
    ("canvas/engine.h", '#pragma once\n  #  include "render/stamp.h"\n', "canvas/engine.h:2: canvas may not include render/"),
    ("render/stamp.cpp", '#include "tool/state.h"\n', "render/stamp.cpp:1: render may not include tool/"),
    ("common/text.cpp", '#include "canvas/engine.h"\n', "common/text.cpp:1: common may not include canvas/"),
    ("tool/window.cpp", '#include "demo/window.h"\n', "tool/window.cpp:1: tool may not include demo/"),
    ("demo/window.cpp", '#include "tool/state.h"\n', "demo/window.cpp:1: demo may not include tool/"),
    ("artwork/icons.cpp", '#include "platform/x.h"\n', "artwork/icons.cpp:1: artwork may not include platform/"),
    ("tool/sub/deep.cpp", '#include "demo/window.h"\n', "tool/sub/deep.cpp:1: tool may not include demo/"),
    ("extras/thing.cpp", '#include "tool/state.h"\n', "extras/thing.cpp: folder 'extras' has no place in the layers"),
]


def run_check(root):
    return subprocess.run([sys.executable, str(SCRIPT), str(root)], capture_output=True, text=True,
                          timeout=60)


class CheckLayersTest(unittest.TestCase):
    def test_each_include_passes_or_is_reported_with_its_line(self):
        for relative, text, fault in CASES:
            with self.subTest(file=relative, text=text), tempfile.TemporaryDirectory() as folder:
                path = pathlib.Path(folder, relative)
                path.parent.mkdir(parents=True)
                path.write_text(text, encoding="utf-8")
                result = run_check(folder)
                self.assertEqual(result.returncode, 0 if fault is None else 1, result.stderr)
                self.assertEqual(result.stderr.strip(), fault or "")

    def test_build_trees_and_hidden_folders_are_not_read(self):
        with tempfile.TemporaryDirectory() as folder:
            for relative in ("build-x/tool/moc.cpp", ".git/hooks/x.cpp"):
                path = pathlib.Path(folder, relative)
                path.parent.mkdir(parents=True)
                path.write_text('#include "demo/window.h"\n', encoding="utf-8")
            pathlib.Path(folder, "build-x", "CMakeCache.txt").write_text("", encoding="utf-8")
            result = run_check(folder)
            self.assertEqual((result.returncode, result.stderr), (0, ""))

    def test_every_fault_of_a_tree_is_listed(self):
        with tempfile.TemporaryDirectory() as folder:
            pathlib.Path(folder, "canvas").mkdir()
            pathlib.Path(folder, "canvas", "a.cpp").write_text(
                '#include "render/a.h"\n#include "canvas/a.h"\n#include "tool/a.h"\n', encoding="utf-8")
            result = run_check(folder)
            self.assertEqual(result.returncode, 1)
            self.assertEqual(result.stderr.splitlines(), [
                "canvas/a.cpp:1: canvas may not include render/",
                "canvas/a.cpp:3: canvas may not include tool/",
            ])


if __name__ == "__main__":
    unittest.main()
