// How clearly one colour stands out from another, measured as the contrast ratio of their
// relative luminances (1:1 for equal colours up to 21:1 for black on white).
#pragma once

#include <QRgb>

double ContrastRatio(QRgb first, QRgb second);

// Whether the colours differ by at least 3:1, the least that graphics of a user interface need to
// be seen.
inline bool StandsOut(QRgb pixel, QRgb background) { return ContrastRatio(pixel, background) >= 3.0; }
