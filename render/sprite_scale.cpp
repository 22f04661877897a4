#include "render/sprite_scale.h"

QImage ScaleOverBlack(const QImage& decoded, int width, int height) {
  const QImage::Format format =
      decoded.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
  QImage image = decoded.convertToFormat(format);
  if (image.isNull() || image.size() == QSize(width, height)) return image;
  return image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
