#include "sheet/sprite_exports.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "sheet/export_names.h"
#include "sheet/parallel_jobs.h"

namespace {

QString SheetIn(const QString& folder, const QString& sprite) {
  return QDir(folder).filePath(QFileInfo(sprite).completeBaseName() + QStringLiteral(".png"));
}

// Every file the export would write, as absolute paths.
QStringList FilesOf(const RotationExport& request) {
  QStringList files;
  const ExportNames names = NamesForExport(request.output, static_cast<int>(request.turns.size()),
                                           request.writeSheet, request.writeFrames, request.formats);
  for (const QString& path : names.All()) files << QFileInfo(path).absoluteFilePath();
  return files;
}

// A one-line reason when export k would write a file that an earlier export of the list writes, or
// that is a sprite of the list; empty otherwise.
QString Clash(const std::vector<RotationExport>& requests, const std::vector<QStringList>& files, std::size_t k) {
  for (const QString& file : files[k]) {
    for (std::size_t other = 0; other < requests.size(); ++other) {
      if (QFileInfo(requests[other].spritePath).absoluteFilePath() == file) {
        return QStringLiteral("%1 would replace the sprite %2").arg(file, requests[other].spritePath);
      }
      if (other < k && files[other].contains(file)) {
        return QStringLiteral("%1 is written by the export of %2 too").arg(file, requests[other].spritePath);
      }
    }
  }
  return {};
}

}  // namespace

std::vector<ExportOutcome> ExportSprites(const RotationExport& each, const QStringList& sprites, const QString& folder) {
  const int jobs = JobsOrCores(each.jobs);
  std::vector<RotationExport> requests;
  std::vector<QStringList> files;
  for (const QString& sprite : sprites) {
    RotationExport request = each;
    request.spritePath = sprite;
    request.output = SheetIn(folder, sprite);
    request.progress = {};
    // Few sprites share the threads; many take one each.
    request.jobs = std::max(1, jobs / static_cast<int>(sprites.size()));
    files.push_back(FilesOf(request));
    requests.push_back(std::move(request));
  }
  std::vector<ExportOutcome> outcomes(requests.size());
  RunInParallel(static_cast<int>(requests.size()), jobs, [&](int k, int) {
    outcomes[k].problem = Clash(requests, files, static_cast<std::size_t>(k));
    if (outcomes[k].problem.isEmpty()) outcomes[k] = ExportRotations(requests[k]);
  });
  return outcomes;
}
