/*
 * Holds the state record and the helpers that work on it. Path text from the box passes through
 * one length rule into spritePath; a stamp then reads path, angle, target and modes from the
 * record. The angle label is written and read back as text. Helpers for the label and the path box
 * tolerate a missing control.
 */
#include "tool/tool_state.h"

#include <QLabel>
#include <QLineEdit>

#include "platform/file_name_text.h"
#include "common/number_text.h"
#include "common/program_path.h"
#include "common/text_value.h"
#include "platform/dialog_window.h"
#include "render/sprite_problem_report.h"
#include "render/stamp_sprite.h"
#include "tool/ids.h"

ToolState toolState;

float DegreesToRadians(long double degrees) {
  // Multiplies in long double and rounds to float once; 90 degrees give about 1.5705.
  return static_cast<float>(static_cast<long double>(kRadiansPerDegree) * degrees);
}

QString DefaultSpritePath() { return ProgramFolder() + QStringLiteral("sprites/world.png"); }

QString SpritePathFrom(const QString& text) { return text == DefaultSpritePath() ? text : text.left(kMaxPathLength); }

void StoreSpritePath(const QString& text) { toolState.spritePath = SpritePathFrom(text); }

void TakeSpritePathFromBox() {
  if (toolState.pathBox) StoreSpritePath(toolState.pathBox->text());
}

void StampCurrentSprite() {
  // Static, so one report follows the outcomes of all stamps in the run.
  static SpriteProblemReport report;
  const std::string path = NativeFileName(toolState.spritePath).toStdString();
  const SpriteProblem problem = StampSprite(toolState.dialog, ID_CANVAS, path, toolState.angle, toolState.target,
                                            toolState.centered, toolState.transparentColor, toolState.showOutlines,
                                            toolState.zoomPercent, toolState.lastStampRect, toolState.lastImageRect);
  report.Note(toolState.spritePath, problem);
}

void SetAngleLabelText(const QString& text) {
  if (toolState.angleLabel) toolState.angleLabel->setText(text);
}

void WriteAngleLabel(long double degrees, int digits) {
  SetAngleLabelText(QStringLiteral("Angle:  ") + NumberText(degrees, digits));
}

long double ReadAngleLabel() {
  if (!toolState.angleLabel) return 0;
  // remove() edits in place, hence the copy. The result is only as exact as the digits
  // WriteAngleLabel showed.
  return TextValue(QString(toolState.angleLabel->text()).remove(QStringLiteral("Angle:")));
}

void FocusFileNameBox() {
  if (!toolState.dialog) return;
  toolState.dialog->activateWindow();
  toolState.dialog->raise();
  if (toolState.pathBox) toolState.pathBox->setFocus(Qt::OtherFocusReason);
}
