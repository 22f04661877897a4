// The number at the start of a text, as typed by a user or stored in the settings file.
#pragma once

#include <QString>

// Skips leading blanks (space, tab, carriage return, line feed), then reads an optional "+" or "-",
// decimal digits with at most one decimal point, and an optional exponent introduced by E, e, D or d
// with its own optional sign. Reading stops at the first character that does not fit; a text without
// digits gives 0. The decimal form is converted exactly (correctly rounded), independent of the locale;
// a magnitude beyond the range of long double gives an infinity, one below it 0.
//
// A leading "&" (right after the blanks) starts an unsigned integer in another base: H or h
// hexadecimal, B or b binary, O, o, Q, q or no letter octal, so "&HFFFFFFFF" is 4294967295. Digits
// beyond the 64 bits of the long double mantissa are rounded. A sign before "&" does not start this
// form: "-&H10" has no digits and gives 0.
long double TextValue(const QString& text);
