#include "platform/shm_presenter.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

xcb_connection_t* X11Connection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

const xcb_visualtype_t* FindVisual(xcb_connection_t* connection, xcb_visualid_t id) {
  for (auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection)); screens.rem; xcb_screen_next(&screens)) {
    for (auto depths = xcb_screen_allowed_depths_iterator(screens.data); depths.rem; xcb_depth_next(&depths)) {
      for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals)) {
        if (visuals.data->visual_id == id) return visuals.data;
      }
    }
  }
  return nullptr;
}

int BitsPerPixelOfDepth(xcb_connection_t* connection, std::uint8_t depth) {
  const xcb_setup_t* setup = xcb_get_setup(connection);
  for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem; xcb_format_next(&formats)) {
    if (formats.data->depth == depth) return formats.data->bits_per_pixel;
  }
  return 0;
}

// Whether the window takes the bytes of a Format_RGB32 picture as they are: depth 24 at 32 bits a
// pixel, red, green and blue in the bytes QImage keeps them in.
bool TakesRgb32(xcb_connection_t* connection, xcb_window_t window) {
  const ReplyPtr<xcb_get_window_attributes_reply_t> attributes(
      xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr), &std::free);
  const ReplyPtr<xcb_get_geometry_reply_t> geometry(
      xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr), &std::free);
  if (!attributes || !geometry || geometry->depth != 24) return false;
  const xcb_visualtype_t* visual = FindVisual(connection, attributes->visual);
  return visual && visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR && visual->red_mask == 0xff0000 &&
         visual->green_mask == 0x00ff00 && visual->blue_mask == 0x0000ff && BitsPerPixelOfDepth(connection, 24) == 32 &&
         xcb_get_setup(connection)->image_byte_order ==
             (QSysInfo::ByteOrder == QSysInfo::LittleEndian ? XCB_IMAGE_ORDER_LSB_FIRST : XCB_IMAGE_ORDER_MSB_FIRST);
}

std::int16_t Coordinate(int value) { return static_cast<std::int16_t>(value); }
std::uint16_t Extent(int value) { return static_cast<std::uint16_t>(value); }

}  // namespace

std::unique_ptr<ShmPresenter> ShmPresenter::ForWidget(QWidget& widget) {
  xcb_connection_t* connection = X11Connection();
  if (!connection || widget.devicePixelRatioF() != 1.0) return nullptr;
  const xcb_query_extension_reply_t* shm = xcb_get_extension_data(connection, &xcb_shm_id);
  if (!shm || !shm->present) return nullptr;
  const auto window = static_cast<xcb_window_t>(widget.winId());
  if (!TakesRgb32(connection, window)) return nullptr;
  const xcb_gcontext_t context = xcb_generate_id(connection);
  const std::uint32_t noExposures = 0;
  xcb_create_gc(connection, context, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
  return std::unique_ptr<ShmPresenter>(new ShmPresenter(window, context));
}

ShmPresenter::ShmPresenter(std::uintptr_t window, std::uint32_t context) : window_(window), context_(context) {}

ShmPresenter::~ShmPresenter() {
  for (Buffer& buffer : buffers_) Release(buffer);
  if (xcb_connection_t* connection = X11Connection()) {
    xcb_free_gc(connection, context_);
    xcb_flush(connection);
  }
}

bool ShmPresenter::Present(const QImage& picture, const QRegion& region, QRgb beyond) {
  xcb_connection_t* connection = X11Connection();
  Buffer& buffer = buffers_[next_];
  if (!connection || !Reserve(buffer, static_cast<std::size_t>(picture.sizeInBytes()))) return false;
  const QRegion onPicture = region & picture.rect();
  for (const QRect& area : onPicture) PutPicture(buffer, picture, area);
  FillBeyond(region - picture.rect(), beyond);
  buffer.readSequence = xcb_get_input_focus(connection).sequence;
  buffer.reading = true;
  xcb_flush(connection);
  next_ = (next_ + 1) % buffers_.size();
  return true;
}

// Copies the area's rows into the buffer, at the place they have in the picture, and asks the
// server to put them into the window. Whole rows lie back to back and go in one copy, which the C
// library makes with string moves: in half the time of row by row into memory the server reads.
void ShmPresenter::PutPicture(const Buffer& buffer, const QImage& picture, const QRect& area) {
  const qsizetype stride = picture.bytesPerLine();
  const auto rowBytes = static_cast<std::size_t>(area.width()) * 4;
  if (area.left() == 0 && rowBytes == static_cast<std::size_t>(stride)) {
    const qsizetype offset = area.top() * stride;
    std::memcpy(buffer.memory + offset, picture.constBits() + offset,
                rowBytes * static_cast<std::size_t>(area.height()));
  } else {
    for (int y = area.top(); y <= area.bottom(); ++y) {
      const qsizetype offset = y * stride + area.left() * 4;
      std::memcpy(buffer.memory + offset, picture.constBits() + offset, rowBytes);
    }
  }
  xcb_shm_put_image(X11Connection(), static_cast<xcb_window_t>(window_), context_, Extent(picture.width()),
                    Extent(picture.height()), Extent(area.left()), Extent(area.top()), Extent(area.width()),
                    Extent(area.height()), Coordinate(area.left()), Coordinate(area.top()), 24,
                    XCB_IMAGE_FORMAT_Z_PIXMAP, 0, buffer.segment, 0);
}

void ShmPresenter::FillBeyond(const QRegion& area, QRgb colour) {
  if (area.isEmpty()) return;
  xcb_connection_t* connection = X11Connection();
  const std::uint32_t pixel = colour & 0xffffffu;
  xcb_change_gc(connection, context_, XCB_GC_FOREGROUND, &pixel);
  for (const QRect& rect : area) {
    const xcb_rectangle_t fill{Coordinate(rect.left()), Coordinate(rect.top()), Extent(rect.width()),
                               Extent(rect.height())};
    xcb_poly_fill_rectangle(connection, static_cast<xcb_window_t>(window_), context_, 1, &fill);
  }
}

// Makes the buffer hold at least `size` bytes and be free of the server's reading.
bool ShmPresenter::Reserve(Buffer& buffer, std::size_t size) {
  if (buffer.segment != 0 && buffer.size >= size) {
    WaitUntilRead(buffer);
    return true;
  }
  Release(buffer);
  if (size == 0 || size > static_cast<std::size_t>(std::numeric_limits<int>::max())) return false;
  buffer.id = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
  if (buffer.id < 0) return false;
  void* memory = shmat(buffer.id, nullptr, 0);
  xcb_connection_t* connection = X11Connection();
  const xcb_shm_seg_t segment = xcb_generate_id(connection);
  const bool attached =
      memory != reinterpret_cast<void*>(-1) &&
      ReplyPtr<xcb_generic_error_t>(
          xcb_request_check(connection,
                            xcb_shm_attach_checked(connection, segment, static_cast<std::uint32_t>(buffer.id), 1)),
          &std::free) == nullptr;
  // Marked for removal at once: the memory goes when the last of this process and the server
  // detaches, however either ends.
  shmctl(buffer.id, IPC_RMID, nullptr);
  if (memory != reinterpret_cast<void*>(-1)) buffer.memory = static_cast<unsigned char*>(memory);
  if (!attached) {
    Release(buffer);
    return false;
  }
  buffer.segment = segment;
  buffer.size = size;
  return true;
}

// The reply to the request sent after the buffer's last put comes only once the server has done
// that put; it has most often arrived by the time the buffer's turn comes again.
void ShmPresenter::WaitUntilRead(Buffer& buffer) {
  if (!buffer.reading) return;
  xcb_connection_t* connection = X11Connection();
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus_cookie_t{buffer.readSequence}, nullptr));
  buffer.reading = false;
}

void ShmPresenter::Release(Buffer& buffer) {
  xcb_connection_t* connection = X11Connection();
  if (connection && buffer.segment != 0) {
    WaitUntilRead(buffer);
    xcb_shm_detach(connection, buffer.segment);
  }
  if (buffer.memory) shmdt(buffer.memory);
  buffer = Buffer{};
}
