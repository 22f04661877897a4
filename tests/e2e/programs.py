"""The built programs as a user meets them: a folder of their own holding the programs and the
sprite folder, windows found on the screen, and the mouse and keyboard through xdotool."""

import os
import shutil
import subprocess
import tempfile

from xsession import end_with_parent, wait_until

START_TIMEOUT = 30
EXIT_TIMEOUT = 30


def built_programs_folder():
    folder = os.environ.get("ROTAMARK_BIN", "")
    if not os.path.isfile(os.path.join(folder, "rotamark")):
        raise RuntimeError("ROTAMARK_BIN must name the folder of the built programs, not %r" % folder)
    return folder


class ProgramFolder:
    """A temporary copy of the built programs and their sprites; the programs run with it as
    their current directory, so their settings and session picture land here."""

    def __init__(self, source=None):
        self._temp = tempfile.TemporaryDirectory(prefix="rotamark-e2e-")
        self.path = os.path.join(self._temp.name, "bin")
        source = source or built_programs_folder()
        os.mkdir(self.path)
        for name in ("rotamark", "spinmark"):
            shutil.copy2(os.path.join(source, name), self.path)
        shutil.copytree(os.path.join(source, "sprites"), os.path.join(self.path, "sprites"))

    def file(self, *parts):
        return os.path.join(self.path, *parts)

    def read_settings(self):
        with open(self.file("rotamark.ini"), encoding="utf-8") as file:
            return file.read()

    def cleanup(self):
        self._temp.cleanup()


class RunningProgram:
    def __init__(self, session, executable, cwd, environment=None, arguments=(), command=()):
        """`command` goes before the executable, to start it through another program."""
        self.session = session
        self._log = tempfile.TemporaryFile()
        self.process = subprocess.Popen([*command, executable, *arguments], cwd=cwd,
                                        env=dict(session.environment(), **(environment or {})),
                                        stdout=self._log, stderr=subprocess.STDOUT,
                                        preexec_fn=end_with_parent)
        self.window = None

    def windows(self, title_pattern):
        """This program's visible top-level windows whose title matches the pattern."""
        found = self.session.xdotool("search", "--all", "--onlyvisible", "--pid", self.process.pid,
                        "--name", title_pattern)
        return [int(line) for line in found.split()]

    def wait_for_window(self, title_pattern, timeout=START_TIMEOUT):
        def visible():
            self._fail_if_ended()
            found = self.windows(title_pattern)
            return found[0] if found else None
        return wait_until(visible, timeout, "a window titled %r" % title_pattern)

    def wait_for_keyboard_focus(self, window, timeout=START_TIMEOUT):
        """Waits until the X server sends the keys to `window`, so that typing right after a
        window appears cannot reach the window below it."""
        wait_until(lambda: self.session.xdotool("getwindowfocus").strip() == str(window), timeout,
                   "the keyboard focus in window %d" % window)

    def title(self, window=None):
        return self.session.xdotool("getwindowname", window or self.window).rstrip("\n")

    def client_rect(self):
        return self.session.display.client_rect(self.window)

    def outer_rect(self):
        return self.session.display.outer_rect(self.window)

    def request_close(self):
        """Closes the main window as its close box does: with a window manager through the
        manager, without one by the close message a manager would send."""
        if self.session.window_manager:
            self.send_keys("alt+F4")
        else:
            self.session.display.send_close_request(self.window)

    def wait_for_exit(self, timeout=EXIT_TIMEOUT):
        try:
            code = self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError("the program did not end within %d s of the close request" % timeout)
        if code != 0:
            raise AssertionError("the program ended with exit code %d:\n%s" % (code, self.output()))

    def close(self):
        self.request_close()
        self.wait_for_exit()

    def stop(self):
        """Ends a program that a failed test left running."""
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self._log.close()

    def output(self):
        self._log.seek(0)
        return self._log.read().decode(errors="replace")

    def _fail_if_ended(self):
        if self.process.poll() is not None:
            raise AssertionError("the program ended early with exit code %d:\n%s"
                                 % (self.process.returncode, self.output()))

    # The user's hands.

    def click(self, x, y, button=1):
        self.session.xdotool("mousemove", x, y, "click", button)

    def wheel(self, x, y, notches):
        """Turns the wheel over (x, y): positive notches away from the user (up), negative toward."""
        button = 4 if notches > 0 else 5
        self.session.xdotool("mousemove", x, y, "click", "--repeat", abs(notches),
                "--delay", 30, button)

    def ctrl_drag(self, start, end, steps=8):
        moves = []
        for step in range(1, steps + 1):
            x = start[0] + (end[0] - start[0]) * step // steps
            y = start[1] + (end[1] - start[1]) * step // steps
            moves += ["mousemove", x, y, "sleep", "0.02"]
        self.session.xdotool("mousemove", *start, "keydown", "ctrl", "mousedown", 1,
                *moves, "mouseup", 1, "keyup", "ctrl")

    def send_keys(self, *keys):
        self.session.xdotool("key", "--delay", 30, *keys)

    def type_text(self, text):
        self.session.xdotool("type", "--delay", 30, text)
