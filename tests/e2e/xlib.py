"""The few Xlib calls the end-to-end tests need, through ctypes: screen pictures, window
geometry, window-manager frames, window properties and the close request a window manager
sends when the user clicks a close box."""

import ctypes
import ctypes.util

from pictures import Picture



def load_x11():
    """A handle of Xlib of its own: argument types declared on its functions bind only its user."""
    return ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")


def declare(library, name, result, *arguments):
    function = getattr(library, name)
    function.restype = result
    function.argtypes = list(arguments)
    return function


_x11 = load_x11()

Window = ctypes.c_ulong
Atom = ctypes.c_ulong
_ANY_PROPERTY_TYPE = 0
_CLIENT_MESSAGE = 33
_Z_PIXMAP = 2
_ALL_PLANES = ctypes.c_ulong(0xFFFFFFFF)


class _XImage(ctypes.Structure):
    # Only the leading fields are read; the rest of the structure stays with Xlib.
    _fields_ = [
        ("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
        ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
        ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
        ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
        ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
        ("bits_per_pixel", ctypes.c_int), ("red_mask", ctypes.c_ulong),
        ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong),
    ]


class _XClientMessageEvent(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p), ("window", Window), ("message_type", Atom),
        ("format", ctypes.c_int), ("data", ctypes.c_long * 5),
    ]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _XClientMessageEvent), ("pad", ctypes.c_long * 24)]


class _XErrorEvent(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int), ("display", ctypes.c_void_p), ("resourceid", ctypes.c_ulong),
        ("serial", ctypes.c_ulong), ("error_code", ctypes.c_ubyte),
        ("request_code", ctypes.c_ubyte), ("minor_code", ctypes.c_ubyte),
    ]


_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.POINTER(_XErrorEvent))


def _declare(name, result, *arguments):
    return declare(_x11, name, result, *arguments)


_open_display = _declare("XOpenDisplay", ctypes.c_void_p, ctypes.c_char_p)
_close_display = _declare("XCloseDisplay", ctypes.c_int, ctypes.c_void_p)
_default_root = _declare("XDefaultRootWindow", Window, ctypes.c_void_p)
_intern_atom = _declare("XInternAtom", Atom, ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int)
_get_selection_owner = _declare("XGetSelectionOwner", Window, ctypes.c_void_p, Atom)
_sync = _declare("XSync", ctypes.c_int, ctypes.c_void_p, ctypes.c_int)
_free = _declare("XFree", ctypes.c_int, ctypes.c_void_p)
_set_error_handler = _declare("XSetErrorHandler", ctypes.c_void_p, _ERROR_HANDLER)
_get_image = _declare("XGetImage", ctypes.POINTER(_XImage), ctypes.c_void_p, Window, ctypes.c_int,
                      ctypes.c_int, ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int)
_destroy_image = _declare("XDestroyImage", ctypes.c_int, ctypes.POINTER(_XImage))
_query_tree = _declare("XQueryTree", ctypes.c_int, ctypes.c_void_p, Window, ctypes.POINTER(Window),
                       ctypes.POINTER(Window), ctypes.POINTER(ctypes.POINTER(Window)),
                       ctypes.POINTER(ctypes.c_uint))
_get_geometry = _declare("XGetGeometry", ctypes.c_int, ctypes.c_void_p, Window, ctypes.POINTER(Window),
                         ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                         ctypes.POINTER(ctypes.c_uint), ctypes.POINTER(ctypes.c_uint),
                         ctypes.POINTER(ctypes.c_uint), ctypes.POINTER(ctypes.c_uint))
_translate = _declare("XTranslateCoordinates", ctypes.c_int, ctypes.c_void_p, Window, Window,
                      ctypes.c_int, ctypes.c_int, ctypes.POINTER(ctypes.c_int),
                      ctypes.POINTER(ctypes.c_int), ctypes.POINTER(Window))
_get_property = _declare("XGetWindowProperty", ctypes.c_int, ctypes.c_void_p, Window, Atom,
                         ctypes.c_long, ctypes.c_long, ctypes.c_int, Atom, ctypes.POINTER(Atom),
                         ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
                         ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p))
_send_event = _declare("XSendEvent", ctypes.c_int, ctypes.c_void_p, Window, ctypes.c_int,
                       ctypes.c_long, ctypes.POINTER(_XEvent))


@_ERROR_HANDLER
def _note_error(_display, _event):
    # A window that vanishes between two calls is an ordinary outcome here, not a reason for
    # Xlib's default handler to end the test process.
    return 0


_set_error_handler(_note_error)


class Rect:
    def __init__(self, x, y, width, height):
        self.x, self.y, self.width, self.height = x, y, width, height

    def __eq__(self, other):
        return isinstance(other, Rect) and self.astuple() == other.astuple()

    def astuple(self):
        return (self.x, self.y, self.width, self.height)

    def __repr__(self):
        return "Rect(%d, %d, %d x %d)" % self.astuple()


class Display:
    def __init__(self, name):
        self._handle = _open_display(name.encode())
        if not self._handle:
            raise RuntimeError("cannot open display " + name)
        self.root = _default_root(self._handle)

    def close(self):
        if self._handle:
            _close_display(self._handle)
            self._handle = None

    def atom(self, name):
        return _intern_atom(self._handle, name.encode(), 0)

    def has_window_manager(self):
        return _get_selection_owner(self._handle, self.atom("WM_S0")) != 0

    def picture(self, rect):
        """The screen's pixels inside rect, as 0xRRGGBB values."""
        image = _get_image(self._handle, self.root, rect.x, rect.y, rect.width, rect.height,
                           _ALL_PLANES, _Z_PIXMAP)
        if not image:
            raise RuntimeError("cannot read the screen at %r" % rect)
        try:
            header = image.contents
            if header.bits_per_pixel != 32:
                raise RuntimeError("unexpected screen format: %d bits" % header.bits_per_pixel)
            raw = ctypes.string_at(header.data, header.bytes_per_line * header.height)
            pixels = []
            for row in range(header.height):
                start = row * header.bytes_per_line
                line = memoryview(raw)[start:start + 4 * header.width].cast("I")
                pixels.extend(value & 0xFFFFFF for value in line)
            return Picture(header.width, header.height, pixels)
        finally:
            _destroy_image(image)

    def _parent(self, window):
        root, parent = Window(), Window()
        children, count = ctypes.POINTER(Window)(), ctypes.c_uint()
        if not _query_tree(self._handle, window, ctypes.byref(root), ctypes.byref(parent),
                           ctypes.byref(children), ctypes.byref(count)):
            return 0
        if children:
            _free(children)
        return parent.value

    def _geometry(self, window):
        """The window's rectangle in its parent and its border width."""
        root, x, y = Window(), ctypes.c_int(), ctypes.c_int()
        width, height, border, depth = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
        _get_geometry(self._handle, window, ctypes.byref(root), ctypes.byref(x), ctypes.byref(y),
                      ctypes.byref(width), ctypes.byref(height), ctypes.byref(border), ctypes.byref(depth))
        return Rect(x.value, y.value, width.value, height.value), border.value

    def client_rect(self, window):
        """The window's inside, without any border or frame, in screen pixels."""
        inside, _ = self._geometry(window)
        x, y, child = ctypes.c_int(), ctypes.c_int(), Window()
        _translate(self._handle, window, self.root, 0, 0, ctypes.byref(x), ctypes.byref(y),
                   ctypes.byref(child))
        return Rect(x.value, y.value, inside.width, inside.height)

    def outer_rect(self, window):
        """The rectangle of the window's top-level ancestor below the root: the window manager's
        frame when there is one, otherwise the window itself."""
        top = window
        while self._parent(top) not in (0, self.root):
            top = self._parent(top)
        rect, border = self._geometry(top)
        return Rect(rect.x, rect.y, rect.width + 2 * border, rect.height + 2 * border)

    def cardinals(self, window, name):
        """A property of 32-bit items (CARDINAL, WINDOW, ATOM) as a list; empty when absent."""
        actual_type, actual_format = Atom(), ctypes.c_int()
        count, remaining, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
        status = _get_property(self._handle, window, self.atom(name), 0, 1024, 0, _ANY_PROPERTY_TYPE,
                               ctypes.byref(actual_type), ctypes.byref(actual_format), ctypes.byref(count),
                               ctypes.byref(remaining), ctypes.byref(data))
        if status != 0 or not data.value:
            return []
        try:
            if actual_format.value != 32:
                return []
            items = ctypes.cast(data, ctypes.POINTER(ctypes.c_long))
            return [items[i] for i in range(count.value)]
        finally:
            _free(data)

    def send_close_request(self, window):
        """The WM_DELETE_WINDOW message of the window-manager protocol: what a close box sends."""
        event = _XEvent()
        event.xclient.type = _CLIENT_MESSAGE
        event.xclient.window = window
        event.xclient.message_type = self.atom("WM_PROTOCOLS")
        event.xclient.format = 32
        event.xclient.data[0] = self.atom("WM_DELETE_WINDOW")
        event.xclient.data[1] = 0  # CurrentTime
        _send_event(self._handle, window, 0, 0, ctypes.byref(event))
        _sync(self._handle, 0)
