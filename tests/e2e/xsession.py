"""A private X server (Xvfb) on a display number it picks itself, optionally with the openbox
window manager, for the length of a test run."""

import ctypes
import os
import select
import signal
import subprocess
import tempfile
import time

from xlib import Display

SCREEN = (1280, 1024)
OPENBOX_CONFIG = os.path.join(os.path.dirname(os.path.abspath(__file__)), "openbox-rc.xml")


_libc = ctypes.CDLL(None, use_errno=True)
_PR_SET_PDEATHSIG = 1


def end_with_parent():
    """For subprocess.Popen's preexec_fn: the child is ended when the test process dies, so no
    server or program outlives an interrupted run."""
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGTERM, 0, 0, 0)


def wait_until(condition, timeout, what, interval=0.05):
    """Polls condition until it gives a true value, which is returned; fails after timeout seconds."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("timed out after %.0f s waiting for %s" % (timeout, what))
        time.sleep(interval)


class XSession:
    def __init__(self, window_manager):
        self.window_manager = window_manager
        self._server = None
        self._manager = None
        self._home = tempfile.TemporaryDirectory(prefix="rotamark-e2e-home-")
        self.display_name = None
        self.display = None

    def start(self):
        self._start_server()
        self.display = Display(self.display_name)
        if self.window_manager:
            self._start_window_manager()
        return self

    def stop(self):
        if self.display:
            self.display.close()
            self.display = None
        for process in (self._manager, self._server):
            if process and process.poll() is None:
                process.terminate()
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        self._home.cleanup()

    def environment(self):
        """The environment for a program that runs in this session: this display, X11 through
        Qt's xcb platform, and a home of its own so no user configuration takes part."""
        env = dict(os.environ)
        for name in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS",
                     "QT_AUTO_SCREEN_SCALE_FACTOR", "XAUTHORITY", "SESSION_MANAGER"):
            env.pop(name, None)
        env.update(DISPLAY=self.display_name, QT_QPA_PLATFORM="xcb", HOME=self._home.name,
                   XDG_CONFIG_HOME=os.path.join(self._home.name, ".config"),
                   XDG_RUNTIME_DIR=self._home.name)
        return env

    def _start_server(self):
        # Xvfb chooses a free display number and writes it to the descriptor it is given.
        reader, writer = os.pipe()
        width, height = SCREEN
        self._server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(writer), "-screen", "0", "%dx%dx24" % (width, height),
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(writer,), preexec_fn=end_with_parent, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(writer)
        try:
            number = b""
            deadline = time.monotonic() + 30
            while not number.endswith(b"\n"):
                remaining = deadline - time.monotonic()
                if remaining <= 0 or not select.select([reader], [], [], remaining)[0]:
                    raise RuntimeError("Xvfb did not report its display")
                part = os.read(reader, 16)
                if not part:
                    raise RuntimeError("Xvfb ended before it reported its display")
                number += part
        finally:
            os.close(reader)
        self.display_name = ":" + number.decode().strip()

    def xdotool(self, *arguments):
        result = subprocess.run(["xdotool", *map(str, arguments)], env=self.environment(),
                                capture_output=True, text=True, timeout=30)
        return result.stdout

    def _start_window_manager(self):
        self._manager = subprocess.Popen(["openbox", "--sm-disable", "--config-file", OPENBOX_CONFIG],
                                         env=self.environment(), preexec_fn=end_with_parent,
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_until(self.display.has_window_manager, 30, "openbox to manage the screen")
        self._settle_key_bindings()

    def _showing_desktop(self):
        return self.display.cardinals(self.display.root, "_NET_SHOWING_DESKTOP") == [1]

    def _settle_key_bindings(self):
        """The first synthetic key switches the server's keyboard map to that of the test
        keyboard, and openbox takes its key bindings anew on that change; a key pressed meanwhile
        misses them. Toggle the desktop view by key until openbox answers, and back, so that every
        later key finds the bindings in place."""
        patience = [0.25]

        def answered():
            self.xdotool("key", "super+d")
            try:
                return wait_until(self._showing_desktop, patience[0], "openbox to show the desktop")
            except AssertionError:
                patience[0] *= 2  # a slow machine gets longer to answer each time
                return False
        wait_until(answered, 60, "openbox to answer a key binding", interval=0)
        self.xdotool("key", "super+d")
        wait_until(lambda: not self._showing_desktop(), 10, "openbox to leave the desktop view")
