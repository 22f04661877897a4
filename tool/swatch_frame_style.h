// The look of the colour swatch buttons: their picture drawn as always, with a one-pixel frame
// just outside it, so that a swatch of the toolbar's own colour (black on a dark theme, say)
// still shows where it is. The picture itself is left as it is.
#pragma once

#include <QColor>
#include <QProxyStyle>

class SwatchFrameStyle final : public QProxyStyle {
 public:
  // `frame` is the colour of the frame: the palette's text colour, which stands out from the
  // window colour it is drawn on.
  explicit SwatchFrameStyle(QColor frame);

  void drawItemPixmap(QPainter* painter, const QRect& rect, int alignment, const QPixmap& pixmap) const override;

 private:
  QColor frame_;
};
