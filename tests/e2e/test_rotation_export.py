"""The rotation export as a user meets it in a real X server: Ctrl+Shift+E, the dialog's defaults
taken from the tool, Enter to export, and a sheet whose first cell is the stamp on the screen."""

import filecmp
import json
import os
import pty
import re
import subprocess
import tempfile
import unittest
import urllib.parse

from e2e_case import BACKGROUND, BLACK, FIRST_TARGET, E2ETestCase
from pictures import png_size, read_rgba_png
from programs import built_programs_folder
from xsession import wait_until

DIALOG_TITLE = "^Export Rotations$"
OPAQUE = 0xFF000000


class RotationExportTest(E2ETestCase):
    def start_at_half_zoom(self):
        with open(self.folder.file("rotamark.ini"), "w", encoding="utf-8") as settings:
            settings.write("[All]\nZoom= 50\n")
        return self.start_first_run()

    def test_ctrl_shift_e_exports_the_turns_the_canvas_shows(self):
        tool = self.start_at_half_zoom()
        tool.wheel(500, 200, 3)  # 15 degrees, and the canvas cleared around the turned stamp
        canvas = tool.wait_for_canvas(lambda picture: picture.count(BLACK) == 0, "the canvas cleared by the wheel")

        tool.program.send_keys("ctrl+shift+e")
        dialog = tool.program.wait_for_window(DIALOG_TITLE)
        self.save_screenshot(wait_until(lambda: self.session.display.picture(self.session.display.outer_rect(dialog)),
                                        5, "the dialog's picture"), "export-rotations.png")
        tool.program.wait_for_keyboard_focus(dialog)
        tool.program.send_keys("Return")  # the defaults: 16 frames from 15 degrees at zoom 50
        sheet_path = self.folder.file("sprites", "world-sheet.png")
        description_path = self.folder.file("sprites", "world-sheet.json")
        wait_until(lambda: not tool.program.windows(DIALOG_TITLE) and os.path.exists(description_path), 20,
                   "the dialog closed after writing the sheet")

        with open(description_path, encoding="utf-8") as file:
            description = json.load(file)
        meta, frames = description["meta"], description["frames"]
        self.assertEqual(("world-sheet.png", 50, "#000000", 4, 4),
                         (meta["image"], meta["zoom"], meta["key"], meta["columns"], meta["rows"]))
        self.assertEqual(os.path.realpath(self.folder.file("sprites", "world.png")), meta["sprite"])
        self.assertEqual([15 + 22.5 * k for k in range(16)], [frame["angle"] for frame in frames])
        cell = meta["cell"]["w"]
        self.assertEqual((4 * cell, 4 * cell), png_size(sheet_path))
        self.assertEqual({"x": cell, "y": 0, "w": cell, "h": cell}, frames[1]["frame"])

        # The first cell, at 15 degrees, is the stamp on the screen: its opaque pixels are the
        # canvas's, its transparent ones show the background there.
        sheet = read_rgba_png(sheet_path)
        centre_x, centre_y = meta["centre"]["x"], meta["centre"]["y"]
        left, top = FIRST_TARGET[0] - centre_x, FIRST_TARGET[1] - centre_y
        expected = [pixel & 0xFFFFFF if pixel & OPAQUE else BACKGROUND for pixel in sheet.crop(0, 0, cell, cell).pixels]
        self.assertEqual(expected, canvas.crop(left, top, cell, cell).pixels, "the first cell is not the stamp")
        self.assertLess(canvas.crop(left, top, cell, cell).count(BACKGROUND), cell * cell,
                        "the first cell is empty")
        self.assertEqual(canvas.count(BACKGROUND) + cell * cell - canvas.crop(left, top, cell, cell).count(BACKGROUND),
                         canvas.width * canvas.height, "the stamp reaches outside its cell")

        # The command line makes the same file without a window.
        scratch = tempfile.TemporaryDirectory(prefix="rotamark-e2e-sheet-")
        self.addCleanup(scratch.cleanup)
        made = os.path.join(scratch.name, "cli.png")
        result = subprocess.run([self.folder.file("rotamark"), "--export-rotations", "16", "--first", "15",
                                 "--zoom", "50", "--output", made, self.folder.file("sprites", "world.png")],
                                capture_output=True, text=True, timeout=60, env=self.session.environment())
        self.assertEqual((0, ""), (result.returncode, result.stderr))
        self.assertTrue(filecmp.cmp(made, sheet_path, shallow=False), "the command line's sheet differs")
        self.save_document_file(sheet_path, "rotation-sheet.png")
        tool.program.close()


class TerminalProgressTest(unittest.TestCase):
    """The headless export shows how far it has come on standard error when that is a terminal,
    and keeps standard error silent otherwise."""

    def export(self, stderr):
        scratch = tempfile.TemporaryDirectory(prefix="rotamark-e2e-progress-")
        self.addCleanup(scratch.cleanup)
        program = os.path.join(built_programs_folder(), "rotamark")
        return subprocess.run([program, "--export-rotations", "90", "--zoom", "200", "--output",
                               os.path.join(scratch.name, "p.png"), os.path.join(built_programs_folder(), "sprites",
                                                                                   "world.png")],
                              stdout=subprocess.PIPE, stderr=stderr, timeout=60,
                              env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))

    def test_progress_on_a_terminal(self):
        controller, terminal = pty.openpty()
        try:
            result = self.export(terminal)
            os.close(terminal)
            terminal = -1
            shown = b""
            while True:
                try:
                    chunk = os.read(controller, 4096)
                except OSError:  # the terminal's other end is closed: all is read
                    break
                if not chunk:
                    break
                shown += chunk
        finally:
            os.close(controller)
            if terminal >= 0:
                os.close(terminal)
        self.assertEqual(0, result.returncode)
        self.assertIn(b"\rrotamark: exporting, 0 %", shown)
        self.assertIn(b"\rrotamark: exporting, 100 %", shown)
        self.assertTrue(shown.endswith(b"\r\x1b[K"), "the progress line is not cleared at the end: %r" % shown[-40:])
        self.assertEqual(2, len(result.stdout.splitlines()), "the files written go to standard output")

    def test_no_progress_into_a_pipe(self):
        result = self.export(subprocess.PIPE)
        self.assertEqual((0, b""), (result.returncode, result.stderr))


class NonUtf8NamesTest(unittest.TestCase):
    """Sprite and output names whose bytes are not valid UTF-8 reach the file system unchanged."""

    def test_names_keep_their_bytes(self):
        scratch = tempfile.TemporaryDirectory(prefix="rotamark-e2e-bytes-")
        self.addCleanup(scratch.cleanup)
        folder = os.fsencode(scratch.name)
        sprite = os.path.join(folder, b"s\xff.png")
        with open(os.path.join(os.fsencode(built_programs_folder()), b"sprites", b"world.png"), "rb") as source, \
                open(sprite, "wb") as copy:
            copy.write(source.read())
        output = os.path.join(folder, b"o\xfe.png")
        program = os.path.join(os.fsencode(built_programs_folder()), b"rotamark")
        result = subprocess.run([program, b"--export-rotations", b"2", b"--frames", b"--format", b"libgdx",
                                 b"--output", output, sprite], capture_output=True, timeout=60,
                                env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
        self.assertEqual((0, b""), (result.returncode, result.stderr))
        written = [b"o\xfe.png", b"o\xfe.atlas", b"o\xfe_00.png", b"o\xfe_01.png"]
        self.assertEqual([os.path.join(folder, name) for name in written], result.stdout.splitlines())
        self.assertEqual(sorted(written + [b"s\xff.png"]), sorted(os.listdir(folder)))
        with open(os.path.join(folder, b"o\xfe.atlas"), "rb") as atlas:
            pages = [line for line in atlas.read().split(b"\n") if line.endswith(b".png")]
        self.assertEqual([b"o\xfe.png"], pages, "the atlas names another sheet")

        missing = subprocess.run([program, b"--export-rotations", b"2", b"--output", output,
                                  os.path.join(folder, b"m\xff.png")], capture_output=True, timeout=60,
                                 env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
        self.assertEqual(1, missing.returncode)
        self.assertIn(b"m\xff.png does not exist", missing.stderr)


class GuidePictureTest(unittest.TestCase):
    def test_the_guide_beside_the_programs_shows_the_documentations_pictures(self):
        with open(os.path.join(built_programs_folder(), "rotamark-guide.html"), encoding="utf-8") as file:
            addresses = re.findall(r'<img src="data:image/png,([^"]*)"', file.read())
        pictures = []
        for name in ("rotation-sheet.png", "pixel-art-turns.png"):
            with open(os.path.join(os.environ["ROTAMARK_SOURCE"], "docs", name), "rb") as file:
                pictures.append(file.read())
        self.assertEqual(pictures, [urllib.parse.unquote_to_bytes(address) for address in addresses],
                         "the guide does not hold the sheet and the pixel-art turns of the documentation")
