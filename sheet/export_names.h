// The files a rotation export writes, named after its output: the sheet NAME.png, the description
// NAME.json and the separate frames NAME_00.png, NAME_01.png ... (three digits from 101 frames on).
#pragma once

#include <QString>
#include <QStringList>

struct ExportNames {
  QString sheet;  // empty when no sheet is written
  QString description;
  QStringList frames;  // empty when no separate frames are written

  // Every path, in the order the files are written: sheet, description, frames.
  QStringList All() const {
    return (sheet.isEmpty() ? QStringList() : QStringList{sheet}) + QStringList{description} + frames;
  }
};

// `output` is the sheet's path; a ".png" ending (of any case) is what NAME stops before.
ExportNames NamesForExport(const QString& output, int frames, bool writeSheet, bool writeFrames);
