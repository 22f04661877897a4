// rotamark: the interactive sprite stamper.
#include <QApplication>

#include "platform/file_name_text.h"
#include "platform/command_line.h"
#include "tool/export_options.h"
#include "tool/main_window.h"
#include "tool/tool_options.h"

int main(int argc, char** argv) {
  IdentifyApplication(QStringLiteral("rotamark"), QStringLiteral(ROTAMARK_VERSION));
  ToolCommandLine commandLine;
  commandLine.AnswerHelpOrVersion(argc, argv);
  // This must come before QApplication, whose constructor chooses the platform plugin; that is why
  // the raw arguments are searched here, ahead of the parser.
  if (AsksForExport(argc, argv)) PrepareHeadlessExport();
  QApplication app(argc, argv);
  toolOptions = commandLine.Parse(ArgumentTexts(argc, argv));
  // A status ends the run here; without one the window opens.
  if (const std::optional<int> status = RunExportCommandLine(commandLine.parser())) return *status;
  RunMainWindow();
  return 0;
}
