#include "sheet/rotation_export.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>

#include "canvas/draw_target.h"
#include "platform/file_name_text.h"
#include "sheet/export_names.h"
#include "sheet/file_set.h"
#include "sheet/parallel_jobs.h"
#include "sheet/png_writer.h"
#include "sheet/sheet_description.h"
#include "sheet/turnable_sprite.h"

namespace {

// A one-line reason when two formats would write the same file; empty otherwise.
QString SharedDescription(const std::vector<DescriptionFormat>& formats) {
  for (std::size_t a = 0; a < formats.size(); ++a) {
    for (std::size_t b = a + 1; b < formats.size(); ++b) {
      if (formats[a] != formats[b] && FormatSuffix(formats[a]) == FormatSuffix(formats[b])) {
        return QStringLiteral("the descriptions %1 and %2 would both be NAME%3")
            .arg(FormatName(formats[a]), FormatName(formats[b]), FormatSuffix(formats[a]));
      }
    }
  }
  return {};
}

// A one-line reason when the preview asked for cannot be written; empty when it can or none is.
QString PreviewProblem(const RotationExport& request) {
  if (request.preview.isEmpty()) return {};
  QString problem;
  if (!PreviewFormatFor(request.preview, problem)) return problem;
  if (request.frameMs < kMinFrameMs || request.frameMs > kMaxFrameMs) {
    return QStringLiteral("the preview's frames must show for %1 to %2 ms").arg(kMinFrameMs).arg(kMaxFrameMs);
  }
  return {};
}

// A one-line reason when the export would write one file twice, such as a preview named as the
// sheet, so that one of them would be lost.
QString WrittenTwice(const ExportNames& names) {
  QStringList seen;
  for (const QString& path : names.All()) {
    const QString file = QFileInfo(path).absoluteFilePath();
    if (seen.contains(file)) return QStringLiteral("%1 would be written twice").arg(path);
    seen << file;
  }
  return {};
}

// The export's files, named after its output and preview.
ExportNames NamesFor(const RotationExport& request, const std::vector<DescriptionFormat>& formats) {
  ExportNames names = NamesForExport(request.output, static_cast<int>(request.turns.size()), request.writeSheet,
                                     request.writeFrames, formats);
  names.preview = request.preview;
  return names;
}

// A one-line reason when the request itself is out of range; empty when it is sound.
QString RequestProblem(const RotationExport& request) {
  const auto frames = static_cast<int>(request.turns.size());
  if (frames < kMinExportFrames || frames > kMaxExportFrames) {
    return QStringLiteral("the number of frames must be %1 to %2").arg(kMinExportFrames).arg(kMaxExportFrames);
  }
  if (request.zoomPercent < kMinExportZoom || request.zoomPercent > kMaxExportZoom) {
    return QStringLiteral("the zoom must be %1 to %2 percent").arg(kMinExportZoom).arg(kMaxExportZoom);
  }
  if (request.padding < kMinExportPadding || request.padding > kMaxExportPadding) {
    return QStringLiteral("the padding must be %1 to %2 pixels").arg(kMinExportPadding).arg(kMaxExportPadding);
  }
  if (!request.writeSheet && !request.writeFrames) return QStringLiteral("neither a sheet nor frames to write");
  if (request.formats.empty()) return QStringLiteral("no description to write");
  if (request.output.isEmpty()) return QStringLiteral("no output file");
  if (const QString problem = PreviewProblem(request); !problem.isEmpty()) return problem;
  return SharedDescription(request.formats);
}

// The formats asked, each once, in the order first asked.
std::vector<DescriptionFormat> DistinctFormats(const std::vector<DescriptionFormat>& formats) {
  std::vector<DescriptionFormat> distinct;
  for (DescriptionFormat format : formats) {
    if (std::find(distinct.begin(), distinct.end(), format) == distinct.end()) distinct.push_back(format);
  }
  return distinct;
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

// The text of a description already there, read only when it is a regular file of a sane size:
// never waits on a pipe or a device.
QString ExistingDescription(const QString& path) {
  constexpr qint64 kLargestDescription = 64 << 20;
  const int descriptor = ::open(NativeFileName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (descriptor < 0) return {};
  QFile file;
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > kLargestDescription ||
      !file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(descriptor);
    return {};
  }
  return FileNameText(file.readAll());
}

// Whether the export writes the file at `path`, however either path is spelled.
bool Writes(const ExportNames& names, const QString& path) {
  const QString file = QFileInfo(path).absoluteFilePath();
  const QStringList all = names.All();
  return std::any_of(all.begin(), all.end(),
                     [&](const QString& written) { return QFileInfo(written).absoluteFilePath() == file; });
}

// The frame files an earlier export of the same name wrote, as its descriptions (the ones this
// export replaces) name them, that this export does not write again: NAME_NN.png beside them, and
// never the sprite.
QStringList StaleFrames(const ExportNames& names, const QString& sprite) {
  const QRegularExpression frameName(
      QStringLiteral("(?<![^\\s\"',:=(\\[{])%1_[0-9]{2,3}\\.png(?![^\\s\"',)\\]}])")
          .arg(QRegularExpression::escape(names.stem)));
  const QString spriteFile = QFileInfo(sprite).canonicalFilePath();
  QStringList stale;
  for (const QString& description : names.descriptions) {
    const QString text = ExistingDescription(description);
    const QString folder = QFileInfo(description).path() + QLatin1Char('/');
    for (auto it = frameName.globalMatch(text); it.hasNext();) {
      const QString path = folder + it.next().captured();
      if (Writes(names, path) || stale.contains(path)) continue;
      if (!spriteFile.isEmpty() && QFileInfo(path).canonicalFilePath() == spriteFile) continue;
      stale << path;
    }
  }
  return stale;
}

// The steps the progress counts: two passes over the turns, then each file's encoding.
int ProgressTotal(const RotationExport& request, const ExportNames& names) {
  return 2 * static_cast<int>(request.turns.size()) + static_cast<int>(names.All().size());
}

class ExportWriter {
 public:
  ExportWriter(const RotationExport& request, std::vector<DescriptionFormat> formats)
      : request_(request),
        formats_(std::move(formats)),
        names_(NamesFor(request, formats_)),
        progress_(request.progress, ProgressTotal(request, names_)),
        jobs_(JobsOrCores(request.jobs)) {}

  ExportOutcome Run() {
    ExportOutcome outcome;
    outcome.problem = ReplacesSprite(request_.spritePath, names_);
    if (outcome.problem.isEmpty()) outcome.problem = WrittenTwice(names_);
    if (!outcome.problem.isEmpty()) return outcome;
    const std::optional<TurnableSprite> sprite =
        TurnableSprite::Load(request_.spritePath, request_.zoomPercent, outcome.problem,
                             TurnStyle{request_.pixelArt, request_.key});
    if (!sprite) return outcome;
    std::vector<FileToWrite> files;
    if (!Render(*sprite, files, outcome.problem)) return outcome;
    const QStringList stale = StaleFrames(names_, request_.spritePath);
    outcome.problem = WriteFileSet(files, stale);
    if (progress_.cancelled()) outcome.problem = ProgressSteps::CancelledReason();
    if (outcome.problem.isEmpty()) {
      for (const FileToWrite& file : files) outcome.written << file.path;
      outcome.removed = stale;
      AddPreviewNote(outcome.notes);
    }
    return outcome;
  }

 private:
  // Turns the sprite and fills `files` with every file of the export, in the order of
  // ExportOutcome::written. A frames-only export encodes each frame as it is drawn, so that no
  // sheet is ever made; the sheet is encoded as its file is written.
  bool Render(const TurnableSprite& sprite, std::vector<FileToWrite>& files, QString& problem) {
    std::vector<FileToWrite> frames;
    PreviewFrames previewFrames;
    SheetOptions options{request_.padding, request_.powerOfTwo, request_.writeSheet, {}, &progress_, jobs_};
    if (!request_.writeSheet) {
      options.eachFrame = [&](int k, const QImage& frame) {
        if (!names_.preview.isEmpty() && !KeepForPreview(frame, previewFrames, problem)) return false;
        frames.push_back({names_.frames[k], EncodePng(frame)});
        return !frames.back().bytes.isEmpty();
      };
    }
    QString frameProblem;
    const std::optional<RotationSheet> sheet =
        RenderRotationSheet(sprite, request_.turns, request_.key, frameProblem, options);
    if (!sheet) {
      if (problem.isEmpty()) problem = frameProblem;
      return false;
    }
    if (request_.writeSheet) files.push_back({names_.sheet, {}, SheetWriter(sheet->image)});
    const DescribedSheet described{{request_.spritePath, request_.zoomPercent, request_.key},
                                   sheet->layout,
                                   request_.turns,
                                   names_};
    for (std::size_t k = 0; k < formats_.size(); ++k) {
      if (!Add(files, names_.descriptions[static_cast<qsizetype>(k)], DescribeSheet(formats_[k], described), problem))
        return false;
    }
    for (int k = 0; request_.writeSheet && k < names_.frames.size(); ++k) {
      if (!Add(files, names_.frames[k], EncodePng(sheet->image.copy(sheet->layout.FrameRect(k))), problem))
        return false;
    }
    for (FileToWrite& frame : frames) {
      if (!Add(files, frame.path, std::move(frame.bytes), problem)) return false;
    }
    return names_.preview.isEmpty() || AddPreview(*sheet, std::move(previewFrames), files, problem);
  }

  // Keeps a frame of a frames-only export for the preview, which holds all of them at once; false,
  // with the reason, once together they would have more pixels than the largest picture.
  bool KeepForPreview(const QImage& frame, PreviewFrames& frames, QString& problem) const {
    const long long pixels = static_cast<long long>(frame.width()) * frame.height();
    if (pixels * static_cast<long long>(request_.turns.size()) > kMaxBitmapPixels) {
      problem = QStringLiteral("%1: %2 frames of %3 x %4 pixels are more pixels than the largest picture")
                    .arg(names_.preview)
                    .arg(request_.turns.size())
                    .arg(frame.width())
                    .arg(frame.height());
      return false;
    }
    frames.push_back(frame);
    return true;
  }

  // Adds the preview of the frames: those of the sheet or, when there is none, `frames`.
  bool AddPreview(const RotationSheet& sheet, PreviewFrames frames, std::vector<FileToWrite>& files, QString& problem) {
    for (int k = 0; request_.writeSheet && k < sheet.layout.frames; ++k) {
      frames.push_back(sheet.image.copy(sheet.layout.FrameRect(k)));
    }
    const EncodedPreview preview = EncodePreview(FormatOfPreview(), frames, request_.frameMs);
    if (preview.bytes.isEmpty()) {
      problem = QStringLiteral("%1: %2").arg(names_.preview, preview.problem);
      return false;
    }
    return Add(files, names_.preview, preview.bytes, problem);
  }

  // The preview's format, which RequestProblem has made sure its suffix names.
  PreviewFormat FormatOfPreview() const {
    QString unknown;
    return PreviewFormatFor(names_.preview, unknown).value_or(PreviewFormat::kApng);
  }

  void AddPreviewNote(QStringList& notes) const {
    if (names_.preview.isEmpty()) return;
    const QString note = PreviewTimingNote(FormatOfPreview(), request_.frameMs);
    if (!note.isEmpty()) notes << QStringLiteral("%1: %2").arg(names_.preview, note);
  }

  // Adds one encoded file, counting its step; false with the reason when it did not encode or
  // the export was cancelled.
  bool Add(std::vector<FileToWrite>& files, const QString& path, QByteArray bytes, QString& problem) {
    if (bytes.isEmpty()) {
      problem = QStringLiteral("the images do not encode as PNG");
      return false;
    }
    files.push_back({path, std::move(bytes)});
    if (progress_.Step()) return true;
    problem = ProgressSteps::CancelledReason();
    return false;
  }

  // Encodes the sheet as its file is written, counting its step once it is, so that a cancel
  // during the encoding still writes nothing.
  ContentWriter SheetWriter(const QImage& image) {
    return [this, image](int fd) {
      if (!WritePngFile(image, jobs_, fd)) return false;
      if (progress_.Step()) return true;
      errno = ECANCELED;
      return false;
    };
  }

  const RotationExport& request_;
  const std::vector<DescriptionFormat> formats_;
  const ExportNames names_;
  ProgressSteps progress_;
  const int jobs_;
};

}  // namespace

ExportOutcome ExportRotations(const RotationExport& request) {
  ExportOutcome outcome;
  outcome.problem = RequestProblem(request);
  if (!outcome.problem.isEmpty()) return outcome;
  return ExportWriter(request, DistinctFormats(request.formats)).Run();
}
