"""Ending rotamark by the signals a logout, a closed terminal and Ctrl+C send: the run ends as
its close box ends it, with the settings and the session picture written and exit code 0, also
while a box or a dialog waits; SIGKILL writes nothing."""

import os
import signal
import time

from e2e_case import E2ETestCase
from pictures import read_bmp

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

    def test_each_signal_ends_the_run_with_its_save(self):
        # signal, what is up when it comes, the keys that bring it up, its title
        cases = [
            (signal.SIGTERM, "nothing", None, None),
            (signal.SIGHUP, "nothing", None, None),
            (signal.SIGINT, "nothing", None, None),
            (signal.SIGTERM, "the confirmation box", "ctrl+s", BOX_TITLE),
            (signal.SIGHUP, "the open dialog", "ctrl+o", OPEN_TITLE),
            (signal.SIGINT, "the confirmation box", "ctrl+b", BOX_TITLE),
        ]
        for number, waiting, keys, title in cases:
            with self.subTest(signal=number.name, waiting=waiting):
                for path in (self.session_picture(), self.folder.file("rotamark.ini")):
                    if os.path.exists(path):
                        os.remove(path)
                tool = self.start_first_run()
                client = tool.program.client_rect()
                if keys:
                    tool.program.send_keys(keys)
                    tool.program.wait_for_window(title)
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
