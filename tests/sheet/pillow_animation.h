// An animation file as Pillow, Debian's python3-pil, reads it: a decoder independent of the
// program's encoders.
#pragma once

#include <QImage>
#include <QString>
#include <QVariant>
#include <vector>

struct PillowAnimation {
  QString format;  // "GIF", "PNG" or "WEBP"
  QSize size;
  int frames = 0;
  QVariant loop;                  // the play count, 0 for endlessly; null when the file has none
  std::vector<double> durations;  // of each frame, in milliseconds
  std::vector<QImage> images;     // each frame as Pillow composes it, Format_ARGB32
  QString problem;                // empty when Pillow read the file
};

PillowAnimation ReadWithPillow(const QString& path);
