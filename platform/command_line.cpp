#include "platform/command_line.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kUsageErrorStatus = 2;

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
  parser_.addHelpOption();
  parser_.addVersionOption();
}

void ProgramCommandLine::AddOptionalArgument(const QString& name, const QString& description) {
  parser_.addPositionalArgument(name, description, QLatin1Char('[') + name + QLatin1Char(']'));
  ++positionalCount_;
}

void ProgramCommandLine::AnswerHelpOrVersion(int argc, char** argv) {
  // A core application names the program in the usage line and needs no window system; it is
  // gone before the program makes its own application object.
  const QCoreApplication probe(argc, argv);
  if (parser_.parse(QCoreApplication::arguments())) AnswerIfAsked();
}

void ProgramCommandLine::Parse(const QStringList& arguments) {
  if (!parser_.parse(arguments)) ExitWithUsageError(parser_.errorText(), parser_.helpText());
  AnswerIfAsked();
  const QStringList positional = parser_.positionalArguments();
  if (positional.size() > positionalCount_) {
    ExitWithUsageError(QStringLiteral("Unexpected argument '%1'.").arg(positional.at(positionalCount_)),
                       parser_.helpText());
  }
}

void ProgramCommandLine::AnswerIfAsked() {
  if (parser_.isSet(QStringLiteral("help"))) parser_.showHelp(0);
  if (parser_.isSet(QStringLiteral("version"))) parser_.showVersion();
}
