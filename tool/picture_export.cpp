#include "tool/picture_export.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPointer>
#include <QStandardPaths>

#include "canvas/canvas_control.h"
#include "platform/dialog_window.h"
#include "platform/file_dialog.h"
#include "platform/file_replace.h"
#include "platform/message_box.h"
#include "tool/dialog_offsets.h"
#include "tool/tool_state.h"

namespace {

constexpr int kJpegQuality = 95;

// The format that the name's suffix stands for; empty for a suffix of none of them.
QByteArray FormatForName(const QString& path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) return QByteArrayLiteral("JPEG");
  if (suffix == QLatin1String("bmp")) return QByteArrayLiteral("BMP");
  if (suffix == QLatin1String("png")) return QByteArrayLiteral("PNG");
  return {};
}

// The folder the save dialog last wrote to in this run, kept with the main window; empty before
// the first save.
constexpr char kLastSaveFolder[] = "lastSaveFolder";

// Where the save dialog opens: the folder last written to, at first the user's Pictures folder, or
// the home folder where there is none.
QString SaveDialogFolder() {
  const QString last = toolState.dialog ? toolState.dialog->property(kLastSaveFolder).toString() : QString();
  if (!last.isEmpty()) return last;
  const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  return !pictures.isEmpty() && QFileInfo(pictures).isDir() ? pictures : QDir::homePath();
}

}  // namespace

QImage VisibleCanvasPicture() {
  CanvasControl* canvas = toolState.canvas;
  if (!canvas) return {};
  // The canvas reaches below the window's client area; only what lies inside it is seen.
  const QRect client = QRect(QPoint(0, 0), toolState.dialog->size()).translated(-canvas->pos());
  const QImage& picture = canvas->target().picture;
  const QRect seen = client & canvas->rect() & picture.rect();
  return seen.isEmpty() ? QImage() : picture.copy(seen);
}

bool CanExportPicture() { return !VisibleCanvasPicture().isNull(); }

QString WritePictureFile(const QImage& picture, const QString& path) {
  const QByteArray format = FormatForName(path);
  if (format.isEmpty()) return QStringLiteral("the name does not end in .png, .jpg, .jpeg or .bmp");
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  if (writer.format() == "JPEG") writer.setQuality(kJpegQuality);
  if (!writer.write(picture)) return writer.errorString();
  // Qt's JPEG writer reports success on a file it could not finish, so the bytes are made in
  // memory and saved as the program's own files are, every write checked.
  return ReplaceFileContents(path, bytes);
}

void SavePictureAs() {
  const QImage picture = VisibleCanvasPicture();
  if (picture.isNull()) return;
  const QPointer<DialogWindow> window = toolState.dialog;
  const QString path =
      GetTypedSaveFileName(window, QStringLiteral("PNG Image (*.png);;JPEG Image (*.jpg *.jpeg);;BMP Image (*.bmp)"),
                           SaveDialogFolder(), kFileDialogOffset);
  if (path.isEmpty()) return;
  if (window) window->setProperty(kLastSaveFolder, QFileInfo(path).absolutePath());
  const QString failure = WritePictureFile(picture, path);
  if (failure.isEmpty() || !window) return;
  MessageBoxW(window, QStringLiteral("The picture could not be saved as %1:\n%2").arg(path, failure),
              QStringLiteral("Save Picture As"), MB_OK);
}

void CopyPicture() {
  const QImage picture = VisibleCanvasPicture();
  if (!picture.isNull()) QGuiApplication::clipboard()->setImage(picture);
}
