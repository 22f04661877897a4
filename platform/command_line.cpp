#include "platform/command_line.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kUsageErrorStatus = 2;

// The options that Qt's GUI application takes out of the command line for itself, with one dash or
// two: those of the first list take a value, as the next argument or after '='.
const char* const kToolkitOptionsWithValue[] = {"platform", "platformpluginpath", "platformtheme", "plugin",
                                                "qwindowgeometry", "geometry", "qwindowtitle", "title",
                                                "qwindowicon", "icon", "session", "display", "name",
                                                "style", "stylesheet", "visual"};
const char* const kToolkitSwitches[] = {"reverse", "testability", "widgetcount", "nograb", "dograb", "sync"};

// How many arguments from `arguments[k]` on form one of the toolkit's options; 0 for none.
qsizetype ToolkitOptionLength(const QStringList& arguments, qsizetype k) {
  QString argument = arguments.at(k);
  if (!argument.startsWith(QLatin1Char('-'))) return 0;
  argument.remove(0, argument.startsWith(QLatin1String("--")) ? 2 : 1);
  for (const char* name : kToolkitSwitches) {
    if (argument == QLatin1String(name)) return 1;
  }
  for (const char* name : kToolkitOptionsWithValue) {
    if (argument.startsWith(QLatin1String(name) + QLatin1Char('='))) return 1;
    if (argument == QLatin1String(name)) return k + 1 < arguments.size() ? 2 : 1;
  }
  return 0;
}

// The arguments as the program's own parser gets them once the GUI application has taken its own
// options out, up to the "--" that ends the options.
QStringList WithoutToolkitOptions(const QStringList& arguments) {
  QStringList own;
  for (qsizetype k = 0; k < arguments.size();) {
    if (arguments.at(k) == QLatin1String("--")) return own + arguments.mid(k);
    const qsizetype length = k == 0 ? 0 : ToolkitOptionLength(arguments, k);
    if (length == 0) own.append(arguments.at(k));
    k += std::max<qsizetype>(length, 1);
  }
  return own;
}

[[noreturn]] void ExitWithUsageError(const QString& reason, const QString& usage) {
  std::fputs(qPrintable(QCoreApplication::applicationName() + QStringLiteral(": ") + reason + QLatin1Char('\n')),
             stderr);
  std::fputs(qPrintable(usage), stderr);
  std::exit(kUsageErrorStatus);
}

}  // namespace

void IdentifyApplication(const QString& name, const QString& version) {
  QCoreApplication::setApplicationName(name);
  QCoreApplication::setApplicationVersion(version);
  QGuiApplication::setDesktopFileName(name);
}

ProgramCommandLine::ProgramCommandLine(const QString& description) {
  parser_.setApplicationDescription(description);
  // Not Qt's help option, which adds --help-all for the toolkit's own options: the programs
  // document theirs only.
  parser_.addOption(QCommandLineOption({QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("?")},
                                       QStringLiteral("Displays help on commandline options.")));
  parser_.addVersionOption();
}

void ProgramCommandLine::AddOptionalArgument(const QString& name, const QString& description) {
  parser_.addPositionalArgument(name, description, QLatin1Char('[') + name + QLatin1Char(']'));
  ++positionalCount_;
}

void ProgramCommandLine::AnswerHelpOrVersion(int argc, char** argv) {
  // A core application names the program in the usage line and needs no window system; it is
  // gone before the program makes its own application object. A usage error is answered here
  // too, so that it needs no window system either.
  const QCoreApplication probe(argc, argv);
  Parse(WithoutToolkitOptions(QCoreApplication::arguments()));
}

void ProgramCommandLine::Parse(const QStringList& arguments) {
  if (!parser_.parse(arguments)) ExitWithUsageError(parser_.errorText(), parser_.helpText());
  AnswerIfAsked();
  const QStringList positional = parser_.positionalArguments();
  const bool many = !manyWith_.isEmpty() && parser_.isSet(manyWith_);
  if (positional.size() > positionalCount_ && !many) {
    ExitWithUsageError(QStringLiteral("Unexpected argument '%1'.").arg(positional.at(positionalCount_)),
                       parser_.helpText());
  }
}

void ProgramCommandLine::AnswerIfAsked() {
  if (parser_.isSet(QStringLiteral("help"))) parser_.showHelp(0);
  if (parser_.isSet(QStringLiteral("version"))) parser_.showVersion();
}
