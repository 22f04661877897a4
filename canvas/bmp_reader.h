// Loading of BMP files for RenderImageFile.
#pragma once

#include <QImage>
#include <QString>

// The picture of the BMP file at `path` in Format_RGB32, or a null image when the path is not a
// regular file, the file is not a BMP file, its header is inconsistent, its pixel data is cut
// short, or its picture exceeds the engine's size cap; then `problem`, when given, gets a short
// reason. Every picture within the cap is read, however large. Never blocks on a FIFO or device.
QImage LoadBmpFile(const QString& path, QString* problem = nullptr);
