// The files a rotation export writes, named after its output: the sheet NAME.png, a description
// for each format asked (NAME.json, NAME.tres, NAME.atlas) and the separate frames NAME_00.png,
// NAME_01.png ... (three digits from 101 frames on).
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "sheet/description_format.h"

struct ExportNames {
  QString sheet;              // empty when no sheet is written
  QStringList descriptions;   // one a format, in the order asked
  QStringList frames;         // empty when no separate frames are written
  QStringList frameLabels;    // each frame's name in the descriptions: its file's name, or NAME_00 ...
  QString stem;               // NAME without folder, the name of the frames' animation
  QString preview;            // the looping animation of the frames; empty when none is written

  // Every path, in the order the files are written: sheet, descriptions, frames, preview.
  QStringList All() const {
    return (sheet.isEmpty() ? QStringList() : QStringList{sheet}) + descriptions + frames +
           (preview.isEmpty() ? QStringList() : QStringList{preview});
  }
};

// `output` is the sheet's path; a ".png" ending (of any case) is what NAME stops before.
ExportNames NamesForExport(const QString& output, int frames, bool writeSheet, bool writeFrames,
                           const std::vector<DescriptionFormat>& formats = {DescriptionFormat::kJsonArray});

// The absolute path beside `path` named after its name up to the last suffix, with `ending`
// added: "sprites/world.png" and "-sheet.png" give ".../sprites/world-sheet.png".
QString NamedBeside(const QString& path, const QString& ending);
