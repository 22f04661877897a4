#include "sheet/rotation_export.h"

#include <QFileInfo>

#include "sheet/export_names.h"
#include "sheet/file_set.h"
#include "sheet/png_writer.h"
#include "sheet/sheet_description.h"
#include "sheet/turnable_sprite.h"

namespace {

// A one-line reason when the request itself is out of range; empty when it is sound.
QString RequestProblem(const RotationExport& request) {
  const auto frames = static_cast<int>(request.turns.size());
  if (frames < kMinExportFrames || frames > kMaxExportFrames) {
    return QStringLiteral("the number of frames must be %1 to %2").arg(kMinExportFrames).arg(kMaxExportFrames);
  }
  if (request.zoomPercent < kMinExportZoom || request.zoomPercent > kMaxExportZoom) {
    return QStringLiteral("the zoom must be %1 to %2 percent").arg(kMinExportZoom).arg(kMaxExportZoom);
  }
  if (!request.writeSheet && !request.writeFrames) return QStringLiteral("neither a sheet nor frames to write");
  if (request.output.isEmpty()) return QStringLiteral("no output file");
  return {};
}

// A one-line reason when a file of the export would take the place of the sprite it is made from.
QString ReplacesSprite(const QString& sprite, const ExportNames& names) {
  const QString spriteFile = QFileInfo(sprite).canonicalFilePath();  // empty when there is no sprite
  for (const QString& path : names.All()) {
    const QString file = QFileInfo(path).canonicalFilePath();
    if (!file.isEmpty() && file == spriteFile) return QStringLiteral("%1 would replace the sprite itself").arg(path);
  }
  return {};
}

// Every file of the export with its bytes, in the order of ExportOutcome::written; empty when an
// image does not encode.
std::vector<FileToWrite> ExportFiles(const RotationExport& request, const RotationSheet& sheet,
                                     const ExportNames& names) {
  std::vector<FileToWrite> files;
  if (request.writeSheet) files.push_back({names.sheet, EncodePng(sheet.image)});
  const SheetSource source{request.spritePath, request.zoomPercent, request.key};
  files.push_back({names.description, DescribeSheet(source, sheet.layout, request.turns, names)});
  for (int k = 0; k < names.frames.size(); ++k) {
    files.push_back({names.frames[k], EncodePng(sheet.image.copy(sheet.layout.FrameRect(k)))});
  }
  for (const FileToWrite& file : files) {
    if (file.bytes.isEmpty()) return {};
  }
  return files;
}

}  // namespace

ExportOutcome ExportRotations(const RotationExport& request) {
  ExportOutcome outcome;
  outcome.problem = RequestProblem(request);
  if (!outcome.problem.isEmpty()) return outcome;
  const ExportNames names =
      NamesForExport(request.output, static_cast<int>(request.turns.size()), request.writeSheet, request.writeFrames);
  outcome.problem = ReplacesSprite(request.spritePath, names);
  if (!outcome.problem.isEmpty()) return outcome;
  const std::optional<TurnableSprite> sprite =
      TurnableSprite::Load(request.spritePath, request.zoomPercent, outcome.problem);
  if (!sprite) return outcome;
  const std::optional<RotationSheet> sheet = RenderRotationSheet(*sprite, request.turns, request.key, outcome.problem);
  if (!sheet) return outcome;
  const std::vector<FileToWrite> files = ExportFiles(request, *sheet, names);
  if (files.empty()) {
    outcome.problem = QStringLiteral("the images do not encode as PNG");
    return outcome;
  }
  outcome.problem = WriteFileSet(files);
  if (outcome.problem.isEmpty()) {
    for (const FileToWrite& file : files) outcome.written << file.path;
  }
  return outcome;
}
