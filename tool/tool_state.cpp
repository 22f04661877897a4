#include "tool/tool_state.h"

#include <QLabel>
#include <QLineEdit>

#include "common/number_text.h"
#include "common/program_path.h"
#include "common/text_value.h"
#include "platform/beep.h"
#include "platform/controls.h"
#include "platform/dialog_window.h"
#include "render/sprite_problem_report.h"
#include "render/stamp_sprite.h"
#include "tool/ids.h"

ToolState toolState;

float DegreesToRadians(long double degrees) {
  return static_cast<float>(static_cast<long double>(kRadiansPerDegree) * degrees);
}

QString DefaultSpritePath() { return ProgramFolder() + QStringLiteral("sprites/world.png"); }

void StoreSpritePath(const QString& text) {
  toolState.spritePath = text == DefaultSpritePath() ? text : text.left(kMaxPathLength);
}

void TakeSpritePathFromBox() {
  if (auto* box = qobject_cast<QLineEdit*>(GetDlgItem(toolState.dialog, ID_FILENAME))) StoreSpritePath(box->text());
}

void StampCurrentSprite() {
  static SpriteProblemReport report;
  const std::string path = toolState.spritePath.toLocal8Bit().toStdString();
  const int beeps = BeepCount();
  StampSprite(toolState.dialog, ID_CANVAS, path, toolState.angle, toolState.target, toolState.centered,
              toolState.transparentColor, toolState.showOutlines, toolState.zoomPercent, toolState.lastStampRect,
              toolState.lastImageRect);
  report.AfterStamp(toolState.spritePath, toolState.zoomPercent, BeepCount() != beeps, toolState.lastStampRect,
                    toolState.lastImageRect);
}

void SetAngleLabelText(const QString& text) {
  if (auto* label = qobject_cast<QLabel*>(GetDlgItem(toolState.dialog, ID_ANGLE))) label->setText(text);
}

void WriteAngleLabel(long double degrees, int digits) {
  SetAngleLabelText(QStringLiteral("Angle:  ") + NumberText(degrees, digits));
}

long double ReadAngleLabel() {
  auto* label = qobject_cast<QLabel*>(GetDlgItem(toolState.dialog, ID_ANGLE));
  if (!label) return 0;
  return TextValue(QString(label->text()).remove(QStringLiteral("Angle:")));
}

void FocusFileNameBox() {
  if (!toolState.dialog) return;
  toolState.dialog->activateWindow();
  toolState.dialog->raise();
  if (QWidget* box = GetDlgItem(toolState.dialog, ID_FILENAME)) box->setFocus(Qt::OtherFocusReason);
}
