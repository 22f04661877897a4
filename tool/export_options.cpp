#include "tool/export_options.h"

#include <QCoreApplication>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

#include "sheet/colour_text.h"
#include "sheet/rotation_export.h"
#include "tool/rotation_turns.h"

namespace {

const QString kExportOption = QStringLiteral("export-rotations");
const QString kFirstOption = QStringLiteral("first");
const QString kZoomOption = QStringLiteral("zoom");
const QString kKeyOption = QStringLiteral("key");
const QString kFramesOption = QStringLiteral("frames");
const QString kOutputOption = QStringLiteral("output");

// A whole number from `low` to `high`, or nothing.
std::optional<int> WholeNumber(const QString& text, int low, int high) {
  bool ok = false;
  const int value = text.toInt(&ok, 10);
  if (!ok || value < low || value > high) return std::nullopt;
  return value;
}

std::optional<long double> Degrees(const QString& text) {
  bool ok = false;
  const double value = text.toDouble(&ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

// The export the command line asks for, or a one-line reason in `problem`.
std::optional<RotationExport> ReadRequest(const QCommandLineParser& parser, const QString& sprite, QString& problem) {
  const QString framesText = parser.value(kExportOption);
  const std::optional<int> frames = WholeNumber(framesText, kMinExportFrames, kMaxExportFrames);
  const std::optional<long double> first =
      parser.isSet(kFirstOption) ? Degrees(parser.value(kFirstOption)) : std::optional<long double>(0);
  const QString zoomText = parser.isSet(kZoomOption) ? parser.value(kZoomOption) : QStringLiteral("100");
  const std::optional<int> zoom = WholeNumber(zoomText, kMinExportZoom, kMaxExportZoom);
  const std::optional<COLORREF> key =
      parser.isSet(kKeyOption) ? ParseColourText(parser.value(kKeyOption)) : std::optional<COLORREF>(0);
  if (!frames) {
    problem = QStringLiteral("--export-rotations takes a number of frames from %1 to %2, not '%3'")
                  .arg(kMinExportFrames).arg(kMaxExportFrames).arg(framesText);
  } else if (!first) {
    problem = QStringLiteral("--first takes an angle in degrees, not '%1'").arg(parser.value(kFirstOption));
  } else if (!zoom) {
    problem = QStringLiteral("--zoom takes a whole percentage from %1 to %2, not '%3'")
                  .arg(kMinExportZoom).arg(kMaxExportZoom).arg(zoomText);
  } else if (!key) {
    problem = QStringLiteral("--key takes a colour as #RRGGBB, not '%1'").arg(parser.value(kKeyOption));
  } else if (parser.value(kOutputOption).isEmpty()) {
    problem = QStringLiteral("--output names no sheet file");
  } else if (sprite.isEmpty()) {
    problem = QStringLiteral("no sprite file to export");
  }
  if (!problem.isEmpty()) return std::nullopt;
  RotationExport request;
  request.spritePath = sprite;
  request.turns = RotationTurns(*frames, *first, true);
  request.zoomPercent = *zoom;
  request.key = *key;
  request.output = parser.value(kOutputOption);
  request.writeFrames = parser.isSet(kFramesOption);
  return request;
}

void PrintLine(std::FILE* stream, const QString& text) {
  std::fputs(qPrintable(text + QLatin1Char('\n')), stream);
}

}  // namespace

void AddExportOptions(QCommandLineParser& parser) {
  parser.addOptions({
      {kExportOption, QStringLiteral("Write N turns of SPRITE as a rotation sheet, without a window."),
       QStringLiteral("N")},
      {kFirstOption, QStringLiteral("Angle of the first turn in degrees (default 0)."), QStringLiteral("DEGREES")},
      {kZoomOption, QStringLiteral("Zoom of the export in percent (default 100)."), QStringLiteral("PERCENT")},
      {kKeyOption, QStringLiteral("Transparent colour as #RRGGBB (default #000000)."), QStringLiteral("COLOR")},
      {kFramesOption, QStringLiteral("Also write each turn as a file of its own, NAME_00.png ...")},
      {kOutputOption, QStringLiteral("The sheet to write; its description is written beside it as NAME.json."),
       QStringLiteral("SHEET.png")},
  });
}

bool AsksForExport(int argc, char** argv) {
  const QByteArray option = "--" + kExportOption.toLatin1();
  for (int k = 1; k < argc; ++k) {
    const QByteArray argument(argv[k]);
    if (argument == "--") return false;
    if (argument == option || argument.startsWith(option + '=')) return true;
  }
  return false;
}

void PrepareHeadlessExport() {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
}

bool ExportAsked(const QCommandLineParser& parser) { return parser.isSet(kExportOption); }

int RunCommandLineExport(const QCommandLineParser& parser, const QString& sprite) {
  const QString program = QCoreApplication::applicationName() + QStringLiteral(": ");
  QString problem;
  const std::optional<RotationExport> request = ReadRequest(parser, sprite, problem);
  const ExportOutcome outcome = request ? ExportRotations(*request) : ExportOutcome{{}, problem};
  if (!outcome.problem.isEmpty()) {
    PrintLine(stderr, program + outcome.problem);
    return 1;
  }
  for (const QString& path : outcome.written) PrintLine(stdout, path);
  return 0;
}
