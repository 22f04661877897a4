"""The test case base of the end-to-end suite: one X server per test class, with or without a
window manager as the run asks, a fresh program folder per test, and the rotamark window as a
user sees it."""

import math
import os
import shutil
import time
import unittest

from pictures import png_size, write_png
from programs import ProgramFolder, RunningProgram
from xlib import Rect
from xsession import XSession, wait_until

BACKGROUND = 0xADD8E6  # light blue, the first run's canvas colour, as 0xRRGGBB on the screen
BLACK = 0x000000
MAIN_TITLE = r"^Rotamark    v1\.0$"
CANVAS_TOP = 90  # the canvas begins below the toolbar and the row of the angle label
FIRST_TARGET = (200, 125)


def window_manager_wanted():
    choice = os.environ.get("ROTAMARK_E2E_WM", "none")
    if choice not in ("none", "openbox"):
        raise RuntimeError("ROTAMARK_E2E_WM is 'none' or 'openbox', not %r" % choice)
    return choice == "openbox"


def screenshot_folder():
    """Where the suite writes screenshots for the documentation, if it is asked to; a relative
    folder is taken from the top of the source tree."""
    folder = os.environ.get("ROTAMARK_SCREENSHOTS")
    if not folder:
        return None
    return os.path.join(os.environ.get("ROTAMARK_SOURCE", os.getcwd()), folder)


class ToolWindow:
    """The rotamark main window of a running program, and its canvas on the screen."""

    def __init__(self, program):
        self.program = program
        self.display = program.session.display
        self.first_canvas = None

    def canvas_rect(self):
        """The part of the canvas that the window shows, in screen pixels."""
        client = self.program.client_rect()
        return Rect(client.x, client.y + CANVAS_TOP, client.width, client.height - CANVAS_TOP)

    def canvas_picture(self):
        return self.display.picture(self.canvas_rect())

    def window_picture(self):
        """The whole window with its frame, once two pictures in a row agree, so that a frame
        being redrawn for a change of focus is not taken."""
        last = [None]

        def steady():
            time.sleep(0.1)
            picture = self.display.picture(self.program.outer_rect())
            same = picture == last[0]
            last[0] = picture
            return picture if same else None
        return wait_until(steady, 10, "a steady picture of the window", interval=0)

    def screen_point(self, x, y):
        """The screen position of canvas pixel (x, y)."""
        canvas = self.canvas_rect()
        return canvas.x + x, canvas.y + y

    def click(self, x, y):
        self.program.click(*self.screen_point(x, y))

    def wheel(self, x, y, notches):
        self.program.wheel(*self.screen_point(x, y), notches)

    def ctrl_drag(self, start, end):
        self.program.ctrl_drag(self.screen_point(*start), self.screen_point(*end))

    def wait_for_canvas(self, condition, what, timeout=20):
        """Polls the canvas until condition(picture) holds on two pictures in a row, so that a
        repaint in progress is not taken for the result, and returns that picture."""
        last = [None]

        def check():
            picture = self.canvas_picture()
            steady = picture == last[0]
            last[0] = picture
            return picture if steady and condition(picture) else None
        return wait_until(check, timeout, what)


class SpriteGeometry:
    """Where the default sprite lands, stamped unturned at zoom 100 and centred on a point."""

    def __init__(self, sprite_path):
        self.width, self.height = png_size(sprite_path)
        self.side = round(6 + math.sqrt(self.width ** 2 + self.height ** 2))

    def stamp_rect(self, x, y):
        left, top = x - self.side // 2, y - self.side // 2
        return left, top, left + self.side - 1, top + self.side - 1

    def image_rect(self, x, y):
        """(left, top, width, height) of the unturned image."""
        return x - self.width // 2, y - self.height // 2, self.width, self.height

    def image_patch(self, picture, x, y):
        return picture.crop(*self.image_rect(x, y))


def parse_section(text, wanted):
    """The key=value lines of the section `wanted` of an INI-style text, keys as written."""
    values, section = {}, None
    for line in text.splitlines():
        if line.startswith("[") and line.endswith("]"):
            section = line[1:-1]
        elif section == wanted and "=" in line:
            key, value = line.split("=", 1)
            values[key] = value
    return values


def parse_settings(text):
    """The key=value lines of the settings file's section "All"."""
    return parse_section(text, "All")


class E2ETestCase(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.session = XSession(window_manager_wanted()).start()
        cls.addClassCleanup(cls.session.stop)

    def setUp(self):
        self.folder = ProgramFolder()
        self.addCleanup(self.folder.cleanup)
        self.sprite = SpriteGeometry(self.folder.file("sprites", "world.png"))

    def start(self, name, cwd=None, executable=None, environment=None, arguments=(), command=()):
        """Starts a program; `environment` adds to or overrides the session's variables, `command`
        starts it through another program."""
        program = RunningProgram(self.session, executable or self.folder.file(name), cwd or self.folder.path,
                                 environment, arguments, command)
        self.addCleanup(program.stop)
        return program

    def start_rotamark(self, cwd=None, executable=None, environment=None, arguments=(), command=()):
        program = self.start("rotamark", cwd, executable, environment, arguments, command)
        program.window = program.wait_for_window(MAIN_TITLE)
        return ToolWindow(program)

    def start_first_run(self):
        """Starts rotamark on a fresh folder and waits for the first run's canvas, which it
        keeps as first_canvas."""
        tool = self.start_rotamark()
        tool.first_canvas = tool.wait_for_canvas(self.shows_first_run_canvas, "the first run's canvas")
        return tool

    def shows_first_run_canvas(self, picture):
        return (picture.pixel(2, 2) == BACKGROUND and picture.pixel(*FIRST_TARGET) != BACKGROUND
                and picture.count(BLACK) > 0)

    def assertCanvasBecomes(self, tool, expected, what, timeout=10):
        try:
            tool.wait_for_canvas(lambda picture: picture == expected, what, timeout)
        except AssertionError:
            self.fail("%s: %s" % (what, expected.difference(tool.canvas_picture())))

    def settings(self):
        return parse_settings(self.folder.read_settings())

    def documentation_folder(self):
        """The folder for the documentation's pictures when this run is asked to take them (only
        with a window manager, so windows have their frames), else None."""
        folder = screenshot_folder()
        if not folder or not self.session.window_manager:
            return None
        os.makedirs(folder, exist_ok=True)
        return folder

    def save_screenshot(self, picture, name):
        folder = self.documentation_folder()
        if folder:
            write_png(picture, os.path.join(folder, name))

    def save_document_file(self, path, name):
        """Keeps a file a program wrote among the documentation's pictures."""
        folder = self.documentation_folder()
        if folder:
            shutil.copyfile(path, os.path.join(folder, name))
