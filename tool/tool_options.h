// What the command line asks of this run of the tool, and the parser that reads it.
#pragma once

#include <QString>
#include <QStringList>

#include "platform/command_line.h"

struct ToolOptions {
  QString sprite;  // the sprite path for this run; empty keeps the one from the settings
};

// The options of this run, set by main before the main window starts.
extern ToolOptions toolOptions;

// Puts what the command line asks into ToolState once the settings are loaded: a sprite given
// there replaces the loaded path, as an absolute path, so the settings keep it for later runs.
void ApplyToolOptions();

// rotamark [SPRITE], beside --help, --version and the options of the headless rotation export.
class ToolCommandLine {
 public:
  ToolCommandLine();
  void AnswerHelpOrVersion(int argc, char** argv) { commandLine_.AnswerHelpOrVersion(argc, argv); }
  ToolOptions Parse(const QStringList& arguments);
  const QCommandLineParser& parser() { return commandLine_.parser(); }

 private:
  ProgramCommandLine commandLine_;
};
