#include "tool/export_options.h"

#include <QCoreApplication>
#include <cmath>
#include <cstdio>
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
constexpr int kUsageErrorStatus = 2;

// Reads the export's options one by one, each from its text or its default; the first option
// that does not read leaves the reason, and the values read after it do not matter.
class OptionReader {
 public:
  explicit OptionReader(const QCommandLineParser& parser) : parser_(parser) {}

  // A whole number from `low` to `high`; `what` names what it counts.
  int Whole(const QString& option, const QString& fallback, int low, int high, const char* what) {
    bool ok = false;
    const int value = Text(option, fallback).toInt(&ok, 10);
    if (!ok || value < low || value > high) {
      Refuse(QStringLiteral("--%1 takes %2 from %3 to %4, not '%5'")
                 .arg(option, QString::fromLatin1(what))
                 .arg(low)
                 .arg(high)
                 .arg(Text(option, fallback)));
    }
    return value;
  }

  long double Degrees(const QString& option) {
    bool ok = false;
    const double value = Text(option, QStringLiteral("0")).toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
      Refuse(QStringLiteral("--%1 takes an angle in degrees, not '%2'").arg(option, parser_.value(option)));
    }
    return value;
  }

  COLORREF Colour(const QString& option, const QString& fallback) {
    const std::optional<COLORREF> colour = ParseColourText(Text(option, fallback));
    if (!colour) Refuse(QStringLiteral("--%1 takes a colour as #RRGGBB, not '%2'").arg(option, parser_.value(option)));
    return colour.value_or(0);
  }

  void Refuse(const QString& reason) {
    if (problem_.isEmpty()) problem_ = reason;
  }
  const QString& problem() const { return problem_; }

 private:
  QString Text(const QString& option, const QString& fallback) const {
    return parser_.isSet(option) ? parser_.value(option) : fallback;
  }

  const QCommandLineParser& parser_;
  QString problem_;
};

// The export the command line asks for, or a one-line reason in `problem`.
std::optional<RotationExport> ReadRequest(const QCommandLineParser& parser, const QString& sprite, QString& problem) {
  OptionReader read(parser);
  RotationExport request;
  const int frames = read.Whole(kExportOption, QString(), kMinExportFrames, kMaxExportFrames, "a number of frames");
  const long double first = read.Degrees(kFirstOption);
  request.zoomPercent =
      read.Whole(kZoomOption, QStringLiteral("100"), kMinExportZoom, kMaxExportZoom, "a whole percentage");
  request.key = read.Colour(kKeyOption, QStringLiteral("#000000"));
  request.output = parser.value(kOutputOption);
  if (request.output.isEmpty()) read.Refuse(QStringLiteral("--output names no sheet file"));
  if (sprite.isEmpty()) read.Refuse(QStringLiteral("no sprite file to export"));
  problem = read.problem();
  if (!problem.isEmpty()) return std::nullopt;
  request.spritePath = sprite;
  request.turns = RotationTurns(frames, first, true);
  request.writeFrames = parser.isSet(kFramesOption);
  return request;
}

void PrintLine(std::FILE* stream, const QString& text) { std::fputs(qPrintable(text + QLatin1Char('\n')), stream); }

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

std::optional<int> RunExportCommandLine(const QCommandLineParser& parser, const QString& sprite) {
  const QString program = QCoreApplication::applicationName() + QStringLiteral(": ");
  if (!parser.isSet(kExportOption)) {
    for (const QString& option : {kFirstOption, kZoomOption, kKeyOption, kFramesOption, kOutputOption}) {
      if (!parser.isSet(option)) continue;
      PrintLine(stderr, program + QStringLiteral("--%1 goes with --%2 only").arg(option, kExportOption));
      return kUsageErrorStatus;
    }
    return std::nullopt;
  }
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
