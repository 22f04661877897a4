"""A file manager's side of a drag and drop: an XDND source that offers one local file as
text/uri-list and drops it on a window at a point of the screen."""

import ctypes
import functools
import time

from xlib import (Atom, Window, _XClientMessageEvent, _close_display, _default_root, _intern_atom, _open_display,
                  declare, load_x11)

# XSendEvent is declared here for these events, on a handle of its own.
_declare = functools.partial(declare, load_x11())

_SELECTION_REQUEST = 30
_SELECTION_NOTIFY = 31
_CLIENT_MESSAGE = 33
_XDND_VERSION = 5


class _SelectionRequest(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p), ("owner", Window), ("requestor", Window),
        ("selection", Atom), ("target", Atom), ("property", Atom), ("time", ctypes.c_ulong),
    ]


class _SelectionNotify(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p), ("requestor", Window), ("selection", Atom),
        ("target", Atom), ("property", Atom), ("time", ctypes.c_ulong),
    ]


class _Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xclient", _XClientMessageEvent), ("xselectionrequest", _SelectionRequest),
                ("xselection", _SelectionNotify), ("pad", ctypes.c_long * 24)]


_create_window = _declare("XCreateSimpleWindow", Window, ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_int,
                          ctypes.c_uint, ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong)
_destroy_window = _declare("XDestroyWindow", ctypes.c_int, ctypes.c_void_p, Window)
_set_owner = _declare("XSetSelectionOwner", ctypes.c_int, ctypes.c_void_p, Atom, Window, ctypes.c_ulong)
_change_property = _declare("XChangeProperty", ctypes.c_int, ctypes.c_void_p, Window, Atom, Atom, ctypes.c_int,
                            ctypes.c_int, ctypes.c_char_p, ctypes.c_int)
_send_event = _declare("XSendEvent", ctypes.c_int, ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_long,
                       ctypes.POINTER(_Event))
_pending = _declare("XPending", ctypes.c_int, ctypes.c_void_p)
_next_event = _declare("XNextEvent", ctypes.c_int, ctypes.c_void_p, ctypes.POINTER(_Event))
_flush = _declare("XFlush", ctypes.c_int, ctypes.c_void_p)


class FileDrag:
    """Drags one local file from a window of its own, as a file manager does."""

    def __init__(self, display_name, path):
        self._display = _open_display(display_name.encode())
        if not self._display:
            raise RuntimeError("cannot open display " + display_name)
        self._uri_list = ("file://%s\r\n" % path).encode()
        self._source = _create_window(self._display, _default_root(self._display), 0, 0, 1, 1, 0, 0, 0)

    def close(self):
        _destroy_window(self._display, self._source)
        _close_display(self._display)

    def _atom(self, name):
        return _intern_atom(self._display, name.encode(), 0)

    def _send(self, target, message, *data):
        event = _Event()
        event.xclient.type = _CLIENT_MESSAGE
        event.xclient.window = target
        event.xclient.message_type = self._atom(message)
        event.xclient.format = 32
        event.xclient.data[0] = self._source
        for index, value in enumerate(data, start=1):
            event.xclient.data[index] = value
        _send_event(self._display, target, 0, 0, ctypes.byref(event))
        _flush(self._display)

    def _answer(self, request):
        """Hands the file's address to a window that asks for the dragged data."""
        reply = _Event()
        reply.xselection.type = _SELECTION_NOTIFY
        reply.xselection.requestor = request.requestor
        reply.xselection.selection = request.selection
        reply.xselection.target = request.target
        reply.xselection.time = request.time
        reply.xselection.property = 0
        if request.target == self._atom("text/uri-list"):
            _change_property(self._display, request.requestor, request.property, request.target, 8, 0,
                             self._uri_list, len(self._uri_list))
            reply.xselection.property = request.property
        _send_event(self._display, request.requestor, 0, 0, ctypes.byref(reply))
        _flush(self._display)

    def _wait_for(self, message, timeout):
        """Serves requests for the data until the target sends `message`; returns its data."""
        deadline = time.monotonic() + timeout
        event = _Event()
        while time.monotonic() < deadline:
            if not _pending(self._display):
                time.sleep(0.01)
                continue
            _next_event(self._display, ctypes.byref(event))
            if event.type == _SELECTION_REQUEST:
                self._answer(event.xselectionrequest)
            elif event.type == _CLIENT_MESSAGE and event.xclient.message_type == self._atom(message):
                return list(event.xclient.data)
        raise AssertionError("no %s from the drop target within %d seconds" % (message, timeout))

    def drop_on(self, target, x, y, timeout=10):
        """Drags the file over `target` to screen point (x, y) and drops it; returns whether the
        target accepted it."""
        _set_owner(self._display, self._atom("XdndSelection"), self._source, 0)
        self._send(target, "XdndEnter", _XDND_VERSION << 24, self._atom("text/uri-list"), 0, 0)
        self._send(target, "XdndPosition", 0, (x << 16) | y, 0, self._atom("XdndActionCopy"))
        status = self._wait_for("XdndStatus", timeout)
        if not status[1] & 1:
            self._send(target, "XdndLeave", 0)
            return False
        self._send(target, "XdndDrop", 0, 0)
        finished = self._wait_for("XdndFinished", timeout)
        return bool(finished[1] & 1)
