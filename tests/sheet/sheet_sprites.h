// Sprite files for the sheet tests: patterned images with key-coloured, black, transparent and
// half-transparent pixels, written as PNG into a temporary folder.
#pragma once

#include <QImage>
#include <QString>
#include <QTemporaryDir>

#include "platform/messages.h"

// A width x height image of varied colours holding, where the size allows, a block of the colour
// `key` (0x00BBGGRR), a black pixel, a fully transparent pixel and a half-transparent row.
QImage PatternedSprite(int width, int height, COLORREF key);

// Saves the image as a PNG file of that name in the folder and returns its path.
QString SavePng(const QTemporaryDir& folder, const QImage& image, const QString& name);
