/*
 * Turns a parsed command line into a sprite export and an exit status. RunExportCommandLine()
 * first lets WrongCommandLine() refuse misused options, then ReadRequest() fills a RotationExport
 * through an OptionReader that keeps the first reason it meets. The request goes to
 * ExportRotations() for one sprite or to ExportSprites() for a folder of them. Written paths go to
 * standard output; reasons, notes and progress go to standard error. AsksForExport() and
 * PrepareHeadlessExport() work without the parser, since they must run before the application
 * object exists.
 */
#include "tool/export_options.h"

#include <unistd.h>

#include <QCoreApplication>
#include <cmath>
#include <cstdio>
#include <optional>

#include "platform/file_name_text.h"
#include "sheet/colour_text.h"
#include "sheet/parallel_jobs.h"
#include "sheet/rotation_export.h"
#include "sheet/sprite_exports.h"
#include "tool/rotation_turns.h"

namespace {

const QString kExportOption = QStringLiteral("export-rotations");
const QString kFirstOption = QStringLiteral("first");
const QString kZoomOption = QStringLiteral("zoom");
const QString kKeyOption = QStringLiteral("key");
const QString kFramesOption = QStringLiteral("frames");
const QString kOutputOption = QStringLiteral("output");
const QString kFormatOption = QStringLiteral("format");
const QString kPaddingOption = QStringLiteral("padding");
const QString kPowerOfTwoOption = QStringLiteral("power-of-two");
const QString kDirectionOption = QStringLiteral("direction");
const QString kNoSheetOption = QStringLiteral("no-sheet");
const QString kPixelArtOption = QStringLiteral("pixel-art");
const QString kPreviewOption = QStringLiteral("preview");
const QString kFrameMsOption = QStringLiteral("frame-ms");
const QString kOutputDirOption = QStringLiteral("output-dir");
const QString kJobsOption = QStringLiteral("jobs");
constexpr int kMaxJobs = 1024;
constexpr int kUsageErrorStatus = 2;

// Every option of the export, as --help lists them. The first is the one that asks for an export;
// all others go with it only. --format is the one that may be given more than once.
const QList<QCommandLineOption>& ExportOptions() {
  // Built on the first call and shared after that. An entry with a value name takes a value and
  // one without is a plain switch; WrongCommandLine() relies on that difference to tell which
  // options may not be repeated.
  static const QList<QCommandLineOption> options{
      {kExportOption, QStringLiteral("Write N turns of SPRITE as a rotation sheet, without a window."),
       QStringLiteral("N")},
      {kFirstOption, QStringLiteral("Angle of the first turn in degrees (default 0)."), QStringLiteral("DEGREES")},
      {kDirectionOption, QStringLiteral("Which way the turns go: clockwise (default) or counterclockwise."),
       QStringLiteral("WAY")},
      {kZoomOption, QStringLiteral("Zoom of the export in percent (default 100)."), QStringLiteral("PERCENT")},
      {kKeyOption, QStringLiteral("Transparent colour as #RRGGBB (default #000000)."), QStringLiteral("COLOR")},
      {kFramesOption, QStringLiteral("Also write each turn as a file of its own, NAME_00.png ...")},
      {kNoSheetOption, QStringLiteral("With --frames: write the frames only, no sheet.")},
      {kFormatOption,
       QStringLiteral("Description to write: json-array (default, NAME.json), json-hash (NAME.json), godot "
                      "(Godot 4, NAME.tres), godot3 (NAME.tres) or libgdx (NAME.atlas); may be given more than "
                      "once."),
       QStringLiteral("NAME")},
      {kPaddingOption, QStringLiteral("Transparent pixels between the cells and around the sheet (default 0)."),
       QStringLiteral("N")},
      {kPowerOfTwoOption, QStringLiteral("Round the sheet's sides up to powers of two.")},
      {kPixelArtOption,
       QStringLiteral("Turn as pixel art: zoom by whole pixels, keep one-pixel lines whole, add no colour.")},
      {kOutputOption, QStringLiteral("The sheet to write; its descriptions are written beside it as NAME.json ..."),
       QStringLiteral("SHEET.png")},
      {kPreviewOption,
       QStringLiteral("Also write the frames as an endlessly looping animation: FILE.gif, FILE.png (APNG) or "
                      "FILE.webp."),
       QStringLiteral("FILE")},
      {kFrameMsOption, QStringLiteral("With --preview: how long each frame shows, in milliseconds (default 50)."),
       QStringLiteral("N")},
      {kOutputDirOption,
       QStringLiteral("Instead of --output: export each SPRITE (any number) as DIR/NAME.png with its descriptions."),
       QStringLiteral("DIR")},
      {kJobsOption, QStringLiteral("Threads to work with (default: every core the program may use)."),
       QStringLiteral("N")},
  };
  return options;
}

// The text as a reason quotes it: control characters written out, so that the reason stays one line.
QString Shown(const QString& text) {
  QString shown;
  for (const QChar c : text) {
    if (c == QLatin1Char('\n')) {
      shown += QStringLiteral("\\n");
    } else if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
      // Two hex digits, padded with a zero: a tab (9) becomes \x09 and an escape character (27)
      // becomes \x1b.
      shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
    } else {
      shown += c;
    }
  }
  return shown;
}

// Reads the export's options one by one, each from its text or its default; the first option
// that does not read leaves the reason, and the values read after it do not matter.
class OptionReader {
 public:
  // Keeps a reference to the parser, which must therefore outlive the reader.
  explicit OptionReader(const QCommandLineParser& parser) : parser_(parser) {}

  // A whole number from `low` to `high`; `what` names what it counts.
  int Whole(const QString& option, const QString& fallback, int low, int high, const char* what) {
    bool ok = false;
    const int value = Text(option, fallback).toInt(&ok, 10);
    if (!ok || value < low || value > high) {
      // The typed text is filled in last: put in earlier, a "%4" inside it would be taken by a
      // later arg() as a place to fill.
      Refuse(QStringLiteral("--%1 takes %2 from %3 to %4, not '%5'")
                 .arg(option, QString::fromLatin1(what))
                 .arg(low)
                 .arg(high)
                 .arg(Shown(Text(option, fallback))));
    }
    // Text that does not read gives 0 and a number out of range comes back as it is, so the caller
    // must look at problem() before using the result.
    return value;
  }

  long double Degrees(const QString& option) {
    bool ok = false;
    const double value = Text(option, QStringLiteral("0")).toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
      Refuse(QStringLiteral("--%1 takes an angle in degrees, not '%2'").arg(option, Shown(parser_.value(option))));
    }
    return value;
  }

  COLORREF Colour(const QString& option, const QString& fallback) {
    const std::optional<COLORREF> colour = ParseColourText(Text(option, fallback));
    if (!colour) {
      Refuse(QStringLiteral("--%1 takes a colour as #RRGGBB, not '%2'").arg(option, Shown(parser_.value(option))));
    }
    // The 0 merely lets the reading go on; the refusal above already dooms the request.
    return colour.value_or(0);
  }

  // Whether the option's word is `yes` (true) or `no` (false), `yes` when it is not given.
  bool Choice(const QString& option, const QString& yes, const QString& no) {
    const QString word = Text(option, yes);
    // The comparison is exact, so "Clockwise" is refused; the result is then false, the same as
    // for `no`.
    if (word != yes && word != no) Refuse(QStringLiteral("--%1 takes %2 or %3, not '%4'").arg(option, yes, no, Shown(word)));
    return word == yes;
  }

  // Collects the formats in the order given, repeats included. An unknown name is refused with the
  // list of known ones and the loop goes on; the JSON array is the default when nothing was
  // collected.
  std::vector<DescriptionFormat> Formats(const QString& option) {
    std::vector<DescriptionFormat> formats;
    for (const QString& name : parser_.values(option)) {
      const std::optional<DescriptionFormat> format = FormatNamed(name);
      if (format) {
        formats.push_back(*format);
        continue;
      }
      QStringList names;
      for (DescriptionFormat known : AllDescriptionFormats()) names << FormatName(known);
      Refuse(QStringLiteral("--%1 takes one of %2, not '%3'").arg(option, names.join(QStringLiteral(", ")), Shown(name)));
    }
    if (formats.empty()) formats.push_back(DescriptionFormat::kJsonArray);
    return formats;
  }

  void Refuse(const QString& reason) {
    // The first refusal wins, so the order of the reads and checks in ReadRequest() decides which
    // of several mistakes is reported: with a bad --zoom and a bad --jobs, the reason names
    // --zoom.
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

// The export the command line asks for, of the first of `sprites` or, with --output-dir, of each
// of them, or a one-line reason in `problem`.
std::optional<RotationExport> ReadRequest(const QCommandLineParser& parser, const QStringList& sprites,
                                          QString& problem) {
  OptionReader read(parser);
  RotationExport request;
  const int frames = read.Whole(kExportOption, QString(), kMinExportFrames, kMaxExportFrames, "a number of frames");
  const long double first = read.Degrees(kFirstOption);
  const bool clockwise = read.Choice(kDirectionOption, QStringLiteral("clockwise"), QStringLiteral("counterclockwise"));
  request.zoomPercent =
      read.Whole(kZoomOption, QStringLiteral("100"), kMinExportZoom, kMaxExportZoom, "a whole percentage");
  request.key = read.Colour(kKeyOption, QStringLiteral("#000000"));
  request.formats = read.Formats(kFormatOption);
  request.padding =
      read.Whole(kPaddingOption, QStringLiteral("0"), kMinExportPadding, kMaxExportPadding, "a number of pixels");
  request.powerOfTwo = parser.isSet(kPowerOfTwoOption);
  request.pixelArt = parser.isSet(kPixelArtOption);
  request.writeFrames = parser.isSet(kFramesOption);
  request.writeSheet = !parser.isSet(kNoSheetOption);
  // --no-sheet turns one output off and --frames turns the other on, so --no-sheet alone would
  // leave neither.
  if (!request.writeSheet && !request.writeFrames) read.Refuse(QStringLiteral("--no-sheet goes with --frames only"));
  request.preview = parser.value(kPreviewOption);
  request.frameMs =
      read.Whole(kFrameMsOption, QString::number(kDefaultFrameMs), kMinFrameMs, kMaxFrameMs, "a time in milliseconds");
  // An option left out and one given as `--preview=` both read as empty text; isSet() tells them
  // apart, since leaving it out is fine.
  if (parser.isSet(kPreviewOption) && request.preview.isEmpty()) read.Refuse(QStringLiteral("--preview names no file"));
  if (parser.isSet(kFrameMsOption) && !parser.isSet(kPreviewOption)) {
    read.Refuse(QStringLiteral("--frame-ms goes with --preview only"));
  }
  request.jobs = read.Whole(kJobsOption, QString::number(AvailableCores()), 1, kMaxJobs, "a number of threads");
  request.output = parser.value(kOutputOption);
  // With a folder the sheets take their names from the sprites, so --output and --preview, which
  // name a single file, are refused and request.output stays empty in a request that passes.
  if (parser.isSet(kOutputDirOption)) {
    if (parser.isSet(kOutputOption)) read.Refuse(QStringLiteral("--output and --output-dir do not go together"));
    if (parser.isSet(kPreviewOption)) read.Refuse(QStringLiteral("--preview goes with --output only"));
    if (parser.value(kOutputDirOption).isEmpty()) read.Refuse(QStringLiteral("--output-dir names no folder"));
  } else if (request.output.isEmpty()) {
    read.Refuse(QStringLiteral("--output names no sheet file"));
  }
  // value(0) gives empty text for an empty list, so a missing sprite and an empty name meet the
  // same refusal.
  if (sprites.value(0).isEmpty()) read.Refuse(QStringLiteral("no sprite file to export"));
  problem = read.problem();
  if (!problem.isEmpty()) return std::nullopt;
  request.spritePath = sprites.value(0);
  // Worked out after the problem check, when the frame count is known to lie within its range.
  request.turns = RotationTurns(frames, first, clockwise);
  return request;
}

// Names in the text go out as the file system's bytes.
void PrintLine(std::FILE* stream, const QString& text) {
  std::fputs(NativeFileName(text + QLatin1Char('\n')).constData(), stream);
}

// A wrong command line of the export, refused as the parser refuses others; empty when there is
// none: an option of the export without --export-rotations, or one that takes a single value
// given more than once.
QString WrongCommandLine(const QCommandLineParser& parser) {
  const bool exporting = parser.isSet(kExportOption);
  for (const QCommandLineOption& option : ExportOptions()) {
    const QString name = option.names().first();
    if (!parser.isSet(name)) continue;
    // The loop follows the order of ExportOptions(), not that of the command line. `--zoom 50`
    // alone gives "--zoom goes with --export-rotations only".
    if (!exporting) return QStringLiteral("--%1 goes with --%2 only").arg(name, kExportOption);
    // A repeated switch changes nothing and --format collects its values, so both may recur.
    // `--zoom 50 --zoom 80` is refused, because value() would quietly take the last one.
    const bool single = !option.valueName().isEmpty() && name != kFormatOption;
    if (single && parser.values(name).size() > 1) return QStringLiteral("--%1 is given more than once").arg(name);
  }
  return {};
}

// Shows the export's progress on standard error, in place on one line, when it is a terminal.
class TerminalProgress {
 public:
  TerminalProgress() : shown_(::isatty(STDERR_FILENO) == 1) {}
  ~TerminalProgress() {
    // Goes back to the start of the line and clears it, so that what is printed next does not
    // follow the percentage. Nothing is sent when no percentage was shown.
    if (printed_) std::fputs("\r\033[K", stderr);
  }
  TerminalProgress(const TerminalProgress&) = delete;
  TerminalProgress& operator=(const TerminalProgress&) = delete;

  ExportProgress Report() {
    if (!shown_) return {};
    // The callback holds `this`, so the object must outlive every call of it; that is also why
    // copying is ruled out.
    return [this](int done, int total) {
      // Whole percent, rounded down: 3 of 16 gives 300 / 16 = 18. An unchanged percentage is not
      // printed again, and the starting value -1 lets a first 0 through. A total of 0 counts as
      // finished and avoids dividing by it.
      const int percent = total > 0 ? done * 100 / total : 100;
      if (percent != percent_) {
        percent_ = percent;
        printed_ = true;
        std::fprintf(stderr, "\r%s: exporting, %d %%", qPrintable(QCoreApplication::applicationName()), percent);
        std::fflush(stderr);
      }
      return true;
    };
  }

 private:
  bool shown_;
  bool printed_ = false;
  int percent_ = -1;
};

// Exports each sprite into the folder --output-dir names: prints the files written and, for each
// sprite that failed, its reason; 1 when any failed.
int ExportEachSprite(const QCommandLineParser& parser, const RotationExport& request, const QStringList& sprites) {
  const QString program = QCoreApplication::applicationName() + QStringLiteral(": ");
  // Outcomes are matched to sprites by position, so the k-th must belong to sprites[k]. A failure
  // sets the status to 1 but the loop goes on, so the remaining sprites are still reported.
  const std::vector<ExportOutcome> outcomes = ExportSprites(request, sprites, parser.value(kOutputDirOption));
  int status = 0;
  for (std::size_t k = 0; k < outcomes.size(); ++k) {
    const QString sprite = sprites[static_cast<qsizetype>(k)];
    if (!outcomes[k].problem.isEmpty()) {
      PrintLine(stderr, program + sprite + QStringLiteral(": ") + outcomes[k].problem);
      status = 1;
    }
    for (const QString& path : outcomes[k].written) PrintLine(stdout, path);
    for (const QString& note : outcomes[k].notes) PrintLine(stderr, program + sprite + QStringLiteral(": ") + note);
  }
  return status;
}

}  // namespace

void AddExportOptions(QCommandLineParser& parser) { parser.addOptions(ExportOptions()); }

bool AsksForExport(int argc, char** argv) {
  const QByteArray option = "--" + kExportOption.toLatin1();
  for (int k = 1; k < argc; ++k) {
    const QByteArray argument(argv[k]);
    // After a bare `--` the arguments are positional, so the search ends there.
    if (argument == "--") return false;
    // Matches `--export-rotations 16` and `--export-rotations=16`; asking for the equals sign
    // keeps a longer option with the same beginning from matching.
    if (argument == option || argument.startsWith(option + '=')) return true;
  }
  return false;
}

void PrepareHeadlessExport() {
  // Qt reads this variable while the application object is constructed; set later, it would have
  // no effect. It replaces a value the user may have set.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // The empty handler also swallows this program's own qWarning() and the like, so whatever the
  // user must see has to go through PrintLine().
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
}

const QString& ManySpritesOption() { return kOutputDirOption; }

std::optional<int> RunExportCommandLine(const QCommandLineParser& parser) {
  const QString program = QCoreApplication::applicationName() + QStringLiteral(": ");
  // This comes before the test for --export-rotations: a stray `--zoom 50` must end with status 2
  // rather than fall through and open the window.
  if (const QString wrong = WrongCommandLine(parser); !wrong.isEmpty()) {
    PrintLine(stderr, program + wrong);
    return kUsageErrorStatus;
  }
  if (!parser.isSet(kExportOption)) return std::nullopt;
  QString problem;
  const QStringList sprites = parser.positionalArguments();
  std::optional<RotationExport> request = ReadRequest(parser, sprites, problem);
  if (request && parser.isSet(kOutputDirOption)) return ExportEachSprite(parser, *request, sprites);
  ExportOutcome outcome;
  // Without a request this reason is not empty, so it is reported below like a failed export, with
  // status 1 rather than the 2 of a misused option.
  outcome.problem = problem;
  if (request) {
    // The block ends this object's life before anything is printed below, so the progress line is
    // wiped first. The request still holds the callback afterwards and must not be exported again
    // with it.
    TerminalProgress progress;
    request->progress = progress.Report();
    outcome = ExportRotations(*request);
  }
  if (!outcome.problem.isEmpty()) {
    PrintLine(stderr, program + outcome.problem);
    return 1;
  }
  for (const QString& path : outcome.written) PrintLine(stdout, path);
  for (const QString& note : outcome.notes) PrintLine(stderr, program + note);
  return 0;
}
