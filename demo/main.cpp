// spinmark: the speed demo of the sprite stamp renderer.
#include <QApplication>

#include "platform/file_name_text.h"
#include "demo/demo_window.h"
#include "platform/command_line.h"
#include "platform/dialog_window.h"

// The order of the steps matters: the argument is declared before the command line is examined,
// and the application object exists before any window is made.
int main(int argc, char** argv) {
  IdentifyApplication(QStringLiteral("spinmark"), QStringLiteral(ROTAMARK_VERSION));
  ProgramCommandLine commandLine(
      QStringLiteral("Shows how fast sprites stamp: 25 turned stamps along a circle every "
                     "100 ms, the seconds they took in the caption."));
  commandLine.AddOptionalArgument(QStringLiteral("SPRITE"),
                                  QStringLiteral("Sprite image file to stamp instead of sprites/world.png."));
  // Comes before QApplication, whose constructor needs a working display platform, so that help
  // and version requests do not depend on one.
  commandLine.AnswerHelpOrVersion(argc, argv);
  QApplication app(argc, argv);
  // QApplication has by now removed the options Qt itself recognises from argc and argv.
  commandLine.Parse(ArgumentTexts(argc, argv));
  const QString sprite = commandLine.parser().positionalArguments().value(0, QString::fromLatin1(kDefaultDemoSprite));
  RunModalDialog(CreateDemoWindow(sprite));
  return 0;
}
