"""The installed programs: `cmake --install` into a temporary prefix, then the programs started
through their launchers as a desktop user starts them."""

import os
import re
import subprocess
import tempfile
import unittest

from e2e_case import E2ETestCase, parse_section
from pictures import png_size, read_bmp
from test_spinmark import CAPTION
from xsession import wait_until


def read_desktop_entry(path):
    with open(path, encoding="utf-8") as file:
        return parse_section(file.read(), "Desktop Entry")


class InstallTest(E2ETestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.prefix_holder = tempfile.TemporaryDirectory(prefix="rotamark-e2e-prefix-")
        cls.addClassCleanup(cls.prefix_holder.cleanup)
        cls.prefix = os.path.realpath(cls.prefix_holder.name)
        build = os.environ.get("ROTAMARK_BUILD", "")
        result = subprocess.run(["cmake", "--install", build, "--prefix", cls.prefix],
                                capture_output=True, text=True, timeout=120)
        if result.returncode != 0:
            raise AssertionError("cmake --install failed:\n" + result.stdout + result.stderr)
        cls.programs = os.path.join(cls.prefix, "lib", "rotamark")

    def installed(self, *parts):
        return os.path.join(self.prefix, *parts)

    def assertExecutable(self, path):
        self.assertTrue(os.path.isfile(path) and os.access(path, os.X_OK), "%s is not an executable file" % path)

    def test_the_install_lays_out_programs_sprites_guide_launchers_and_desktop_entry(self):
        for name in ("rotamark", "spinmark"):
            self.assertExecutable(os.path.join(self.programs, name))
            self.assertExecutable(self.installed("bin", name))
        self.assertEqual(png_size(self.folder.file("sprites", "world.png")),
                         png_size(os.path.join(self.programs, "sprites", "world.png")))
        with open(os.path.join(self.programs, "rotamark-guide.html"), encoding="utf-8") as guide:
            self.assertRegex(guide.read(), re.compile(r"<html", re.IGNORECASE))

        entry = read_desktop_entry(self.installed("share", "applications", "rotamark.desktop"))
        self.assertEqual({"Type": "Application", "Name": "Rotamark", "Icon": "rotamark", "Terminal": "false",
                          "Exec": "\"%s\"" % os.path.join(self.programs, "rotamark"), "Path": self.programs},
                         {key: entry.get(key) for key in ("Type", "Name", "Icon", "Terminal", "Exec", "Path")})
        self.assertEqual((48, 48), png_size(self.installed("share", "icons", "hicolor", "48x48", "apps", "rotamark.png")))

    def test_rotamark_started_elsewhere_keeps_its_files_beside_the_program(self):
        elsewhere = tempfile.TemporaryDirectory(prefix="rotamark-e2e-cwd-")
        self.addCleanup(elsewhere.cleanup)
        tool = self.start_rotamark(cwd=elsewhere.name, executable=self.installed("bin", "rotamark"))
        tool.wait_for_canvas(self.shows_first_run_canvas, "the first run's canvas")
        client = tool.program.client_rect()
        tool.program.close()

        with open(os.path.join(self.programs, "rotamark.ini"), encoding="utf-8") as file:
            settings = file.read()
        self.assertIn("FileName=" + os.path.join(self.programs, "sprites", "world.png") + "\n", settings)
        _, picture = read_bmp(os.path.join(self.programs, "sprites", "session.bmp"))
        self.assertEqual((client.width, client.height), (picture.width, picture.height))
        self.assertEqual([], os.listdir(elsewhere.name), "files written to the starting folder")

    def test_spinmark_started_elsewhere_finds_its_sprite(self):
        elsewhere = tempfile.TemporaryDirectory(prefix="rotamark-e2e-cwd-")
        self.addCleanup(elsewhere.cleanup)
        program = self.start("spinmark", cwd=elsewhere.name, executable=self.installed("bin", "spinmark"))
        program.window = program.wait_for_window(".")
        wait_until(lambda: CAPTION.match(program.title()), 30, "a batch time in the caption")
        client = program.client_rect()

        def sprite_shown():
            return len(set(self.session.display.picture(client).pixels)) > 10
        wait_until(sprite_shown, 10, "the sprite on the canvas")
        program.close()


if __name__ == "__main__":
    unittest.main()
