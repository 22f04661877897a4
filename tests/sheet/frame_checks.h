// Comparisons of the frames an animation shows with the frames it was made of.
#pragma once

#include <QImage>
#include <string>
#include <vector>

// The first pixel where `shown` differs from `expected`, for a failure message; empty when they
// are equal.
std::string FirstDifference(const QImage& shown, const QImage& expected);

// How far the colours shown are from the source's, over the source's opaque pixels.
struct ColourErrors {
  std::string alphaDifference;  // where a pixel's alpha differs, or empty when none does
  double worst = 0;             // the largest distance in RGB
  double mean = 0;
};

ColourErrors MeasureColourErrors(const std::vector<QImage>& shown, const std::vector<QImage>& source);
