// Rotation exports of many sprites at once, each as FOLDER/NAME.png with its descriptions, the
// sprites shared out over the threads.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "sheet/rotation_export.h"

// Exports each of `sprites` as `each` asks, its sheet named FOLDER/NAME.png after the sprite's name
// without its last suffix; `each.spritePath`, `each.output` and
// `each.progress` are not used. Each export is all or
// nothing on its own: one that fails writes nothing and leaves the others be. An export whose
// files would take the place of another's, or of a sprite of the list, fails without being tried,
// the first sprite in the list keeping the name. The outcomes are in the order of `sprites`.
std::vector<ExportOutcome> ExportSprites(const RotationExport& each, const QStringList& sprites, const QString& folder);
