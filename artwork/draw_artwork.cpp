// Draws the project's artwork and writes it as PNG files into the folder named on the
// command line: the default sprite "world.png", the logo "logo16.png" ... "logo256.png" and
// its scalable form "logo.svg", spinmark's logo "spinmark16.png" ... "spinmark256.png" and
// "spinmark.svg", and the nine toolbar pictures "xopen.png" ... "xzoom.png".
// Needs no display: only QImage painting is used, and no text, so the output is the same on
// every machine.
#include <QDir>
#include <QImageWriter>
#include <QPainter>
#include <QSvgGenerator>
#include <cstdio>

#include "artwork/art_globe.h"
#include "artwork/art_logo.h"
#include "artwork/art_toolbar_icons.h"

namespace {

art::PictureList AllPictures() {
  art::PictureList pictures{{QStringLiteral("world"), art::DrawGlobe()}};
  for (const art::PictureList& part : {art::DrawLogos(), art::DrawToolbarIcons()}) {
    pictures.insert(pictures.end(), part.begin(), part.end());
  }
  return pictures;
}

bool WritePicture(const QDir& folder, const art::NamedPicture& picture) {
  const QString path = folder.filePath(picture.stem + QStringLiteral(".png"));
  QImageWriter writer(path, "png");
  // Stored without compression: every stamp reads and decodes the sprite afresh, and inflating
  // costs more than reading the larger file (about half the decode time of the globe).
  writer.setQuality(100);
  if (writer.write(picture.image)) {
    return true;
  }
  std::fprintf(stderr, "draw_artwork: cannot write %s: %s\n", qPrintable(path), qPrintable(writer.errorString()));
  return false;
}

// A logo drawn by the same painting as its pictures, into an SVG file in the logo's grid.
bool WriteScalableLogo(const QDir& folder, const QString& stem, const QString& title, void (*paint)(QPainter&)) {
  const QString path = folder.filePath(stem + QStringLiteral(".svg"));
  QSvgGenerator svg;
  svg.setFileName(path);
  svg.setSize(QSize(art::kLogoGrid, art::kLogoGrid));
  svg.setViewBox(QRect(0, 0, art::kLogoGrid, art::kLogoGrid));
  svg.setTitle(title);
  QPainter painter;
  if (!painter.begin(&svg)) {
    std::fprintf(stderr, "draw_artwork: cannot write %s\n", qPrintable(path));
    return false;
  }
  painter.setRenderHint(QPainter::Antialiasing);
  paint(painter);
  return painter.end();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: draw_artwork <output folder>\n");
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  if (!folder.mkpath(QStringLiteral("."))) {
    std::fprintf(stderr, "draw_artwork: cannot create %s\n", argv[1]);
    return 1;
  }
  bool ok = true;
  for (const art::NamedPicture& picture : AllPictures()) {
    ok = WritePicture(folder, picture) && ok;
  }
  ok = WriteScalableLogo(folder, QStringLiteral("logo"), QStringLiteral("Rotamark"), art::PaintLogo) && ok;
  ok = WriteScalableLogo(folder, QStringLiteral("spinmark"), QStringLiteral("Spinmark"), art::PaintDemoLogo) && ok;
  return ok ? 0 : 1;
}
