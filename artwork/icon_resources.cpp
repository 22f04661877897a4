/*
 * Finds icons by listing the resource folder afresh on each call and comparing file stems, less
 * their trailing digits, with the wanted name. All three public functions go through FindPictures:
 * one asks only whether a dark variant exists, one registers every size, one picks a single
 * picture and scales it if needed.
 */
#include "artwork/icon_resources.h"

#include <QDir>
#include <QImageReader>
#include <algorithm>
#include <vector>

namespace {

const QString kIconFolder = QStringLiteral(":/icons");

struct StoredPicture {
  QString path;
  int size;
};

// "logo16" and "logo48" belong to "logo"; "xopen" to itself.
QString IconNameOf(const QString& stem) {
  qsizetype end = stem.size();
  while (end > 0 && stem.at(end - 1).isDigit()) {
    --end;
  }
  return stem.left(end);
}

// The stored pictures of the named icon, smallest first.
std::vector<StoredPicture> FindPictures(const QString& name) {
  std::vector<StoredPicture> pictures;
  // A stem of digits alone, as in "16.png", reduces to an empty name and would otherwise match
  // here.
  if (name.isEmpty()) {
    return pictures;
  }
  const QFileInfoList files = QDir(kIconFolder).entryInfoList({QStringLiteral("*.png")}, QDir::Files);
  for (const QFileInfo& file : files) {
    if (IconNameOf(file.completeBaseName()).compare(name, Qt::CaseInsensitive) != 0) {
      continue;
    }
    const QSize size = QImageReader(file.filePath()).size();
    if (size.isValid()) {
      pictures.push_back({file.filePath(), size.width()});
    }
  }
  // LoadIconImage relies on this order: its first match is the smallest sufficient picture, and
  // the last entry the largest.
  std::ranges::sort(pictures, {}, &StoredPicture::size);
  return pictures;
}

}  // namespace

QString IconNameFor(const QString& name, const QPalette& palette) {
  if (palette.color(QPalette::Window).lightnessF() >= 0.5) {
    return name;
  }
  const QString darkName = name + QString::fromLatin1(kDarkPaletteSuffix);
  return FindPictures(darkName).empty() ? name : darkName;
}

QIcon LoadIconResource(const QString& name) {
  QIcon icon;
  for (const StoredPicture& picture : FindPictures(name)) {
    icon.addFile(picture.path, QSize(picture.size, picture.size));
  }
  return icon;
}

QImage LoadIconImage(const QString& name, int size) {
  if (size < 1 || size > kMaxIconImageSize) {
    return {};
  }
  const std::vector<StoredPicture> pictures = FindPictures(name);
  if (pictures.empty()) {
    return {};
  }
  // With 16, 24 and 48 stored, a request for 20 takes 24, and one for 64 falls back to 48.
  const auto source = std::ranges::find_if(pictures, [size](const StoredPicture& p) { return p.size >= size; });
  const QImage image(source == pictures.end() ? pictures.back().path : source->path);
  if (image.isNull()) {
    return {};
  }
  // The recorded size is the width alone, so the height is checked too; a picture that isn't
  // square gets stretched.
  const QImage exact = image.width() == size && image.height() == size
                           ? image
                           : image.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return exact.convertToFormat(QImage::Format_ARGB32);
}
