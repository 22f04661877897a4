// One sprite image file, read from disk: the size its header states, then its first image.
// Only regular files are opened, and opening never blocks, whatever the path names. BMP, JPEG,
// GIF and PNG files decode; anything else, or a file that ends before its image does, does not.
// The common PNG and JPEG kinds go through fast decoders that give Qt's pixels; Qt decodes the rest.
#pragma once

#include <QIODevice>
#include <QImage>
#include <QImageReader>
#include <QRect>
#include <QSize>
#include <QString>
#include <memory>

#include "render/sprite_file_decoder.h"

// A regular file as a read-only device that reads ahead in large blocks, so the decoders' many
// small reads cost no system calls, and that notes whether a reader ran out of data: a read that
// found nothing left, or one that got less than it asked for.
class SpriteFileDevice : public QIODevice {
 public:
  SpriteFileDevice() = default;
  SpriteFileDevice(const SpriteFileDevice&) = delete;
  SpriteFileDevice& operator=(const SpriteFileDevice&) = delete;
  ~SpriteFileDevice() override;

  // Opens without blocking (a FIFO would otherwise wait for a writer) and keeps the file only when
  // what was opened is a regular file, so no device or pipe is ever read.
  bool OpenRegularFile(const QByteArray& nativePath);

  bool isSequential() const override { return false; }
  qint64 size() const override { return size_; }

  // The whole file, up to `limit` bytes (more when the file is larger): the read-ahead block
  // itself when it already holds all of it, so that the bytes are neither read nor copied again.
  // Reading goes on as before afterwards.
  QByteArray TakeWhole(qint64 limit);

  void ForgetReads();
  bool ReadAtEnd() const { return readAtEnd_; }
  bool ReadCutShort() const { return readCutShort_; }

 protected:
  qint64 readData(char* data, qint64 maxSize) override;
  qint64 writeData(const char* data, qint64 maxSize) override;

 private:
  bool ReadAhead(qint64 offset);

  int fd_ = -1;
  qint64 size_ = 0;
  QByteArray block_;  // the file's bytes from blockStart_ on
  qint64 blockStart_ = 0;
  bool readAtEnd_ = false;
  bool readCutShort_ = false;
};

class SpriteFile {
 public:
  // `nativePath` is in the file system's own bytes, which need not be valid text.
  explicit SpriteFile(const QByteArray& nativePath);
  explicit SpriteFile(const QString& path);
  SpriteFile(const SpriteFile&) = delete;
  SpriteFile& operator=(const SpriteFile&) = delete;

  // Whether the path named a regular file, which is open.
  bool OpenedRegularFile() const { return file_.isOpen(); }
  // The image size its header states, or 0 x 0 when the file holds no image we decode.
  QSize HeaderSize() const { return headerSize_; }
  // The first image in the file, or a null image when it does not decode in full or needs more
  // memory than the largest bitmap. What a fast decoder gives is already in the format scaling
  // reads (Format_RGB32, or Format_ARGB32_Premultiplied with transparency). Call it once, and
  // only one of it, DecodeWithQt and a DecodePart that gave an image.
  QImage Decode();
  // Whether DecodePart can work: the file's fast decoder decodes parts of images.
  bool DecodesParts() const;
  // Only `part` of the image, which lies inside the header size, decoded as Decode would, or a
  // null image when it does not decode that way; Decode may follow then.
  QImage DecodePart(const QRect& part);
  // The same through Qt's decoder alone, in the format Qt gives.
  QImage DecodeWithQt();

 private:
  void OpenWithQt();
  bool RanOutOfData() const;
  bool ImageDataComplete();
  bool QtReadsSoundly(bool withRows);

  SpriteFileDevice file_;
  QByteArray format_;  // empty unless the file starts like one of the four formats
  std::unique_ptr<SpriteFileDecoder> fast_;
  std::unique_ptr<QImageReader> reader_;
  QSize headerSize_{0, 0};
};
