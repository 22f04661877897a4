// The interface font, Tahoma at 8 points, and the angle label's face. Debian's fonts-wine ships a
// face with Tahoma's metrics outside the font path; loaded from its file it answers to "Tahoma".
// Where no Tahoma is found the angle label takes DejaVu Sans Condensed (fonts-dejavu-extra) at the
// same 8 points, as narrow: in both, the label's 65 pixels show every angle from -999 to 999
// degrees whole (and -12.5); a fourth digit is cut at the frame, since the size stays 8 points.
#pragma once

#include <QFont>
#include <QString>

// Wine's Tahoma, loaded once when no Tahoma is installed and the file is there.
inline constexpr const char* kTahomaMetricFile = "/usr/share/wine/fonts/tahoma.ttf";

// Tahoma, 8 points, regular, loading the file above first where that is needed.
QFont CreateTahomaFont();
// The angle label's font: `interfaceFont` when it resolves to Tahoma, otherwise DejaVu Sans
// Condensed at its point size.
QFont AngleLabelFont(const QFont& interfaceFont);
