// The command line of a program: its own options and arguments beside the standard --help and
// --version, and the application identity those print.
#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

// Names the application, its version and its desktop entry, so that --version, window managers
// and Wayland compositors know the program and match its windows to the entry and its icon.
void IdentifyApplication(const QString& name, const QString& version);

// A parser that already knows --help and --version and the program's description; the program
// adds its own options and positional arguments to parser().
class ProgramCommandLine {
 public:
  explicit ProgramCommandLine(const QString& description);

  QCommandLineParser& parser() { return parser_; }
  // Declares an optional positional argument, shown in the usage as [name]; the arguments beyond
  // those declared are refused.
  void AddOptionalArgument(const QString& name, const QString& description);
  // Takes any number of positional arguments when `option` is given.
  void AllowManyArgumentsWith(const QString& option) { manyWith_ = option; }

  // Parses the raw command line before the program needs a window system, as Parse does, once the
  // options that Qt's GUI application takes for itself (-platform NAME, -display NAME, ...) are
  // left out: --help and --version are answered and a usage error ends the program here.
  void AnswerHelpOrVersion(int argc, char** argv);
  // Parses the arguments the toolkit left over: --help and --version print to standard output
  // and exit with status 0; an unknown option or a surplus argument prints
  // the reason and the usage to standard error and exits with status 2.
  void Parse(const QStringList& arguments);

 private:
  void AnswerIfAsked();

  QCommandLineParser parser_;
  qsizetype positionalCount_ = 0;
  QString manyWith_;
};
