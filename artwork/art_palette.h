// Colours shared by all of the project's artwork, so that the icons read as one family.
#pragma once

#include <QColor>

namespace art {

inline const QColor kInk{36, 50, 74};           // outlines and dark strokes
inline const QColor kPaper{252, 252, 250};      // canvas and highlight white
inline const QColor kBlue{47, 111, 208};        // main accent
inline const QColor kSky{156, 200, 240};        // light fills, glass
inline const QColor kFolder{240, 194, 75};      // folder front
inline const QColor kFolderBack{206, 152, 48};  // folder back and tab
inline const QColor kRed{217, 69, 59};          // crosshair, eraser
inline const QColor kGreen{58, 164, 87};        // circular arrow
inline const QColor kWood{150, 96, 52};         // broom handle
inline const QColor kStraw{232, 186, 84};       // broom bristles
inline const QColor kFaded{190, 198, 210};      // faded, inactive shapes
inline const QColor kOrange{238, 122, 48};      // logo stamp

}  // namespace art
