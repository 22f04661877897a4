#include "tool/sprite_drop.h"

#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>
#include <optional>

#include <sys/stat.h>

#include "canvas/canvas_control.h"
#include "platform/file_name_text.h"
#include "platform/dialog_window.h"
#include "tool/canvas_mouse.h"
#include "tool/tool_state.h"

namespace {

// The file system's bytes of the local file that `url` names, or nothing for another kind of
// address or another host's file. The bytes are the address's own, which need not be valid text.
std::optional<QByteArray> LocalFileBytes(const QUrl& url) {
  if (url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) != 0) return std::nullopt;
  const QString host = url.host();
  if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0) return std::nullopt;
  return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
}

bool IsRegularFile(const QByteArray& native) {
  struct stat status {};
  return !native.isEmpty() && ::stat(native.constData(), &status) == 0 && S_ISREG(status.st_mode);
}

// The existing local regular file a drag carries first, or an empty text when it carries none. A
// name whose bytes are not valid UTF-8 keeps them (see file_name_text.h).
QString DroppedFile(const QMimeData* data) {
  if (!data || !data->hasUrls()) return {};
  const QList<QUrl> urls = data->urls();
  const std::optional<QByteArray> native = urls.isEmpty() ? std::nullopt : LocalFileBytes(urls.first());
  return native && IsRegularFile(*native) ? FileNameText(*native) : QString();
}

// Stamps the sprite as a plain click at `at` does: the press stamps, the release hands the focus
// back to the path box.
void StampAsClick(QPoint at) {
  const LPARAM position = MAKELPARAM(static_cast<std::uint16_t>(at.x()), static_cast<std::uint16_t>(at.y()));
  CanvasMouseProc(toolState.canvas, WM_LBUTTONDOWN, MK_LBUTTON, position);
  CanvasMouseProc(toolState.canvas, WM_LBUTTONUP, 0, position);
}

class SpriteDropFilter : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: return Judge(static_cast<QDragMoveEvent*>(event));
      case QEvent::Drop: return Take(watched, static_cast<QDropEvent*>(event));
      default: return false;
    }
  }

 private:
  // Every drag is answered here, so the path box never inserts a dropped address as text.
  static bool Judge(QDragMoveEvent* drag) {
    if (DroppedFile(drag->mimeData()).isEmpty()) {
      drag->ignore();
    } else {
      drag->acceptProposedAction();
    }
    return true;
  }

  static bool Take(QObject* watched, QDropEvent* drop) {
    const QString path = DroppedFile(drop->mimeData());
    if (path.isEmpty()) {
      drop->ignore();
      return true;
    }
    drop->acceptProposedAction();
    if (toolState.pathBox) toolState.pathBox->setText(path);
    if (watched == toolState.canvas) StampAsClick(drop->position().toPoint());
    return true;
  }
};

}  // namespace

void InstallSpriteDrop() {
  auto* filter = new SpriteDropFilter(toolState.dialog);
  for (QWidget* widget : {static_cast<QWidget*>(toolState.dialog), static_cast<QWidget*>(toolState.canvas),
                          static_cast<QWidget*>(toolState.pathBox)}) {
    widget->setAcceptDrops(true);
    widget->installEventFilter(filter);
  }
}
