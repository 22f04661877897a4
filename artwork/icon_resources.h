// The program's icons, compiled in as Qt resources under ":/icons/".
//
// An icon is known by its name ("logo", "xopen", ...), matched without regard to letter case.
// It is stored as "<name>.png" when it has one picture, or as "<name><size>.png" for each
// size when it has several (the logo: "logo16.png" ... "logo48.png").
#pragma once

#include <QIcon>
#include <QImage>
#include <QPalette>
#include <QString>

// Pictures drawn for dark palettes are stored under the icon's name with this ending, as icons of
// their own ("xzoom-dark").
inline constexpr const char* kDarkPaletteSuffix = "-dark";

// The name of the icon to show on this palette: "<name>-dark" when the palette's window colour is
// dark and that icon exists, otherwise the name itself.
QString IconNameFor(const QString& name, const QPalette& palette);

// Largest picture LoadIconImage scales to; larger requests get a null image.
inline constexpr int kMaxIconImageSize = 1024;

// An icon holding every size stored for the name; a null icon for an unknown name.
QIcon LoadIconResource(const QString& name);

// The named icon's picture of exactly size x size pixels in ARGB32: the stored picture of
// that size, or else one scaled from the nearest larger one (the largest when none is larger).
// A null image for an unknown name or a size outside 1 ... kMaxIconImageSize.
QImage LoadIconImage(const QString& name, int size);
