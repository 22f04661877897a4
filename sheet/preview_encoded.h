// What an encoder of a looping preview animation gives: the file's bytes or why there are none.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <vector>

struct EncodedPreview {
  QByteArray bytes;  // empty on failure
  QString problem;   // empty on success, else a one-line reason
};

// The encoders take frames that are at least one, all of one size and Format_ARGB32, and write an
// animation of that size that loops endlessly, each frame replacing the one before it entirely.
using PreviewFrames = std::vector<QImage>;
