// The text form of a number in labels, captions and the settings file.
#pragma once

#include <QString>

// `value` rounded to `digits` significant digits (7 for a single-precision value, 15 for an integer),
// with a leading blank for zero and positive values and "-" for negative ones: " 12.5", " .5", "-35",
// or in exponent form " 1.234568E+7" when the plain form would need more than `digits` places before
// or after the point. A first dropped digit of exactly 5 makes the last kept digit even, whatever
// digits follow it.
// Not-a-number gives " NaN" and the infinities " Inf" and "-Inf"; `digits` is clamped to 1..64.
QString NumberText(long double value, int digits);
