// A transparent square picture with a painter set up for drawing in a fixed design grid.
#pragma once

#include <QImage>
#include <QPainter>

namespace art {

// Paints on a size x size transparent picture through a painter scaled so that the drawing
// code works in a design grid of gridUnits x gridUnits, whatever the output size.
class ArtCanvas {
 public:
  ArtCanvas(int size, int gridUnits);
  ArtCanvas(const ArtCanvas&) = delete;
  ArtCanvas& operator=(const ArtCanvas&) = delete;

  QPainter& painter() { return painter_; }
  // Ends painting and returns the picture as straight (not premultiplied) ARGB.
  QImage finish();

 private:
  QImage image_;
  QPainter painter_;
};

}  // namespace art
