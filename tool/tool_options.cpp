/*
 * Turns the command line into a ToolOptions value and later lays its sprite over the loaded
 * settings. Parse only returns the value, while ApplyToolOptions reads the global toolOptions, so
 * the result must be stored there in between.
 */
#include "tool/tool_options.h"

#include <QFileInfo>

#include "tool/export_options.h"
#include "tool/tool_state.h"

ToolOptions toolOptions;

void ApplyToolOptions() {
  if (!toolOptions.sprite.isEmpty()) StoreSpritePath(QFileInfo(toolOptions.sprite).absoluteFilePath());
}

ToolCommandLine::ToolCommandLine()
    : commandLine_(QStringLiteral("Stamps rotated, scaled sprites onto a canvas with the mouse.")) {
  commandLine_.AddOptionalArgument(QStringLiteral("SPRITE"),
                                   QStringLiteral("Sprite image file (BMP, JPEG, GIF or PNG) to stamp in this run."));
  AddExportOptions(commandLine_.parser());
  commandLine_.AllowManyArgumentsWith(ManySpritesOption());
}

ToolOptions ToolCommandLine::Parse(const QStringList& arguments) {
  commandLine_.Parse(arguments);
  const QStringList positional = commandLine_.parser().positionalArguments();
  // Without an argument value(0) gives an empty text, which leaves the loaded path alone.
  return {positional.value(0)};
}
