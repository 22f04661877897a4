// The fixed-point number format of the speed demo's caption.
#pragma once

#include <QString>

// Writes `value` after a mask of placeholders "#" (an optional digit) and "0" (a required digit) with
// at most one "." (the decimal point), as "###.000" makes 0.0421 into "0.042" and 1234.5678 into
// "1234.568". The value is first expressed with 18 significant digits, then rounded to as many
// decimals as the mask has placeholders after the point: a first dropped digit above 5, or 5 followed
// by any non-zero digit, rounds up; 5 followed only by zeros makes the last kept digit even.
// The integer part is at least "0"; its digits fill the placeholders from the right, the leftmost
// placeholder takes every remaining digit, and a placeholder with no digit left writes "0" for "0"
// and nothing for "#". A mask without integer placeholders behaves as if it began with "#".
// Every decimal placeholder writes its digit. Other mask characters, and any "." after the first,
// are ignored. No fill characters are written.
// The mask has no sign: a negative value is written as its magnitude with "-" in front. Not-a-number
// gives "NaN" and the infinities "Inf" and "-Inf".
QString FormatFixed(long double value, const QString& mask);
