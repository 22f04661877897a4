// Comparisons of the frames an animation shows with the frames it was made of, and the cells of
// a written sheet to compare them with.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QString>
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

// Success when the frames shown keep the source's alpha exactly, and their colours lie within
// `worst` of the source's and within `mean` on average.
testing::AssertionResult NearColours(const std::vector<QImage>& shown, const std::vector<QImage>& source, double worst,
                                     double mean);

// The cells of the sheet at `sheetPath`, as Qt reads it, where the JSON description at
// `descriptionPath` puts them, in the description's order; Format_ARGB32.
std::vector<QImage> SheetCells(const QString& sheetPath, const QString& descriptionPath);
