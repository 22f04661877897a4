"""Ending rotamark by the signals a logout, a closed terminal and Ctrl+C send: the run ends as
its close box ends it, with the settings and the session picture written and exit code 0, also
while a box or a dialog waits; SIGKILL writes nothing."""

import os
import signal
import time

from e2e_case import E2ETestCase
from pictures import read_bmp
from xsession import wait_until

BOX_TITLE = "^Set Background Color$"
OPEN_TITLE = "^Open$"

# How long a burst of further signals goes on, at most, while the first one's save runs.
BURST_SECONDS = 10


class EndSignalTest(E2ETestCase):
    def session_picture(self):
        return self.folder.file("sprites", "session.bmp")

    def assertRunSaved(self, tool, client):
        settings = self.settings()
        self.assertEqual(18, len(settings), "the settings file lacks keys: %r" % settings)
        _, saved = read_bmp(self.session_picture())
        self.assertEqual((client.width, client.height), (saved.width, saved.height))

    def open_by_keys(self, tool, keys, title):
        tool.program.send_keys(keys)
        tool.program.wait_for_window(title)

    def open_canvas_menu(self, tool):
        windows = len(tool.program.windows(""))
        tool.program.click(*tool.screen_point(300, 200), button=3)
        wait_until(lambda: len(tool.program.windows("")) > windows, 10, "the canvas menu")

    def test_each_signal_ends_the_run_with_its_save(self):
        # signal, what waits when it comes, how that is brought up
        cases = [
            (signal.SIGTERM, "nothing", lambda tool: None),
            (signal.SIGHUP, "nothing", lambda tool: None),
            (signal.SIGINT, "nothing", lambda tool: None),
            (signal.SIGTERM, "the confirmation box", lambda tool: self.open_by_keys(tool, "ctrl+s", BOX_TITLE)),
            (signal.SIGHUP, "the open dialog", lambda tool: self.open_by_keys(tool, "ctrl+o", OPEN_TITLE)),
            (signal.SIGINT, "the box before the colour dialog", lambda tool: self.open_by_keys(tool, "ctrl+b", BOX_TITLE)),
            (signal.SIGTERM, "the canvas menu", self.open_canvas_menu),
        ]
        for number, waiting, bring_up in cases:
            with self.subTest(signal=number.name, waiting=waiting):
                for path in (self.session_picture(), self.folder.file("rotamark.ini")):
                    if os.path.exists(path):
                        os.remove(path)
                tool = self.start_first_run()
                client = tool.program.client_rect()
                bring_up(tool)
                tool.program.process.send_signal(number)
                tool.program.wait_for_exit()
                self.assertRunSaved(tool, client)
                self.assertEqual(" 0", self.settings()["ShowOutlines"], "the waiting command went on")
                self.assertEqual(" 15128749", self.settings()["BGColor"], "the waiting command went on")

    def test_further_signals_during_the_save_do_not_cut_it(self):
        tool = self.start_first_run()
        client = tool.program.client_rect()
        process = tool.program.process
        process.send_signal(signal.SIGTERM)
        deadline = time.monotonic() + BURST_SECONDS
        while process.poll() is None and time.monotonic() < deadline:
            for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
                try:
                    process.send_signal(number)
                except ProcessLookupError:
                    break
            time.sleep(0.001)
        tool.program.wait_for_exit()
        self.assertRunSaved(tool, client)

    def test_sigkill_writes_nothing(self):
        tool = self.start_first_run()
        tool.program.process.send_signal(signal.SIGKILL)
        tool.program.process.wait(30)
        self.assertFalse(os.path.exists(self.folder.file("rotamark.ini")))
        self.assertFalse(os.path.exists(self.session_picture()))
