// One sprite image file, read from disk: the size its header states, then its first image.
// Only regular files are opened, and opening never blocks, whatever the path names. BMP, JPEG,
// GIF and PNG files decode; anything else, or a file that ends before its image does, does not.
#pragma once

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSize>
#include <QString>

// A file that notes whether its reader ran out of data: a read that found nothing left, or one
// that got less than it asked for.
class WatchedFile : public QFile {
 public:
  void ForgetReads();
  bool ReadAtEnd() const { return readAtEnd_; }
  bool ReadCutShort() const { return readCutShort_; }

 protected:
  qint64 readData(char* data, qint64 maxSize) override;

 private:
  bool readAtEnd_ = false;
  bool readCutShort_ = false;
};

class SpriteFile {
 public:
  explicit SpriteFile(const QString& path);
  SpriteFile(const SpriteFile&) = delete;
  SpriteFile& operator=(const SpriteFile&) = delete;

  // The image size its header states, or 0 x 0 when the file holds no image we decode.
  QSize HeaderSize() const { return headerSize_; }
  // The first image in the file, or a null image when it does not decode in full or needs more
  // memory than the largest bitmap. Call it once.
  QImage Decode();

 private:
  bool OpenRegularFile(const QString& path);
  bool RanOutOfData() const;

  WatchedFile file_;
  QImageReader reader_;
  QByteArray format_;
  QSize headerSize_{0, 0};
};
