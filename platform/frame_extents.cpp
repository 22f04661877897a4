/*
 * Asks the window manager over Qt's own xcb connection how wide a frame it will draw.
 * RequestFrameExtents finds the window's root, looks for a manager there, sends the request and
 * then polls the window's property until four values appear or time runs out. The helpers wait for
 * the server's replies and turn a missing reply into no atom, no window, zero or false.
 */
#include "platform/frame_extents.h"

#include <xcb/xcb.h>

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// xcb allocates replies with malloc, so the caller must release them with free, not delete.
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  const auto cookie = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
  const ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The property's CARDINAL values, up to `count` of them; fewer when it is missing or shorter.
int ReadCardinals(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property, std::uint32_t* values,
                  int count) {
  const auto cookie =
      xcb_get_property(connection, 0, window, property, XCB_ATOM_CARDINAL, 0, static_cast<std::uint32_t>(count));
  const ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection, cookie, nullptr), &std::free);
  // A missing property has format 0, and one of another type comes with an empty value, so both
  // end as 0 values.
  if (!reply || reply->format != 32) return 0;
  const int length = std::min(count, xcb_get_property_value_length(reply.get()) / 4);
  std::memcpy(values, xcb_get_property_value(reply.get()), static_cast<std::size_t>(length) * 4);
  return length;
}

bool WindowManagerRuns(xcb_connection_t* connection, xcb_window_t root) {
  const auto cookie =
      xcb_get_property(connection, 0, root, Atom(connection, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0, 1);
  const ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection, cookie, nullptr), &std::free);
  return reply && xcb_get_property_value_length(reply.get()) == 4;
}

xcb_window_t RootOf(xcb_connection_t* connection, xcb_window_t window) {
  const ReplyPtr<xcb_get_geometry_reply_t> reply(
      xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr), &std::free);
  return reply ? reply->root : xcb_window_t{XCB_WINDOW_NONE};
}

// The request goes to the root with the substructure masks, because that is where a window manager
// listens. The flush sends it out at once.
void SendFrameRequest(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window) {
  xcb_client_message_event_t request{};
  request.response_type = XCB_CLIENT_MESSAGE;
  request.format = 32;
  request.window = window;
  request.type = Atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
  xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&request));
  xcb_flush(connection);
}

}  // namespace

std::optional<QMargins> RequestFrameExtents(QWidget* window, int timeoutMs) {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection || !window) return std::nullopt;  // the offscreen platform answers with no connection
  // winId() makes the native window if there is none yet; the request needs its id.
  const auto id = static_cast<xcb_window_t>(window->winId());
  const xcb_window_t root = RootOf(connection, id);
  if (root == XCB_WINDOW_NONE) return std::nullopt;
  // Empty margins mean "known to have no frame", unlike nullopt, which means "unknown".
  if (!WindowManagerRuns(connection, root)) return QMargins();
  const xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");
  SendFrameRequest(connection, root, id);
  const QDeadlineTimer deadline(timeoutMs);
  // The property is read at least once, even with a timeout of 0. The sleep blocks the calling
  // thread and handles no Qt events.
  do {
    std::uint32_t ltrb[4];  // left, right, top, bottom
    if (ReadCardinals(connection, id, extents, ltrb, 4) == 4) {
      // QMargins takes left, top, right, bottom: the values 4, 5, 30, 6 become QMargins(4, 30, 5,
      // 6).
      return QMargins(static_cast<int>(ltrb[0]), static_cast<int>(ltrb[2]), static_cast<int>(ltrb[1]),
                      static_cast<int>(ltrb[3]));
    }
    QThread::msleep(5);
  } while (!deadline.hasExpired());
  return std::nullopt;
}
