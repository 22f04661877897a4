/*
 * Pairs a transparent image with a painter scaled to the design grid.
 */
#include "artwork/art_canvas.h"

namespace art {

ArtCanvas::ArtCanvas(int size, int gridUnits) : image_(size, size, QImage::Format_ARGB32_Premultiplied) {
  image_.fill(Qt::transparent);
  painter_.begin(&image_);
  painter_.setRenderHint(QPainter::Antialiasing);
  // Without the cast, size 16 on 48 units would give 0.
  const qreal scale = static_cast<qreal>(size) / gridUnits;
  painter_.scale(scale, scale);
}

QImage ArtCanvas::finish() {
  painter_.end();
  return image_.convertToFormat(QImage::Format_ARGB32);
}

}  // namespace art
