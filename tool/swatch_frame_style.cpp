/*
 * Lets the base style draw a button's picture, then works out where that picture landed and
 * outlines it in the frame colour.
 */
#include "tool/swatch_frame_style.h"

#include <QPainter>
#include <QPixmap>

SwatchFrameStyle::SwatchFrameStyle(QColor frame) : frame_(frame) {}

void SwatchFrameStyle::drawItemPixmap(QPainter* painter, const QRect& rect, int alignment,
                                      const QPixmap& pixmap) const {
  QProxyStyle::drawItemPixmap(painter, rect, alignment, pixmap);
  if (pixmap.isNull()) return;
  // Repeats the placement the base style uses; the device-independent size keeps the frame tight
  // where a high-density pixmap holds more pixels than it covers.
  const QRect picture = alignedRect(Qt::LeftToRight, static_cast<Qt::Alignment>(alignment),
                                    pixmap.deviceIndependentSize().toSize(), rect);
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, false);
  painter->setPen(QPen(frame_, 0));
  painter->setBrush(Qt::NoBrush);
  // An outline drawn along this rectangle covers the pixels around the picture, not the picture.
  painter->drawRect(picture.adjusted(-1, -1, 0, 0));
  painter->restore();
}
