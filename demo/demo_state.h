// The speed demo's state and the pure arithmetic of its circle of stamps.
#pragma once

#include <QSize>
#include <QString>
#include <cstdint>

#include "platform/messages.h"
#include "render/stamp_types.h"

class DialogWindow;

constexpr int ID_DEMOCANVAS = 500;
constexpr std::uintptr_t ID_DEMOTIMER = 501;
constexpr int kTimerPeriodMs = 100;
constexpr int kStampsPerTick = 25;
constexpr float kAngleStep = 0.05f;  // 0x3D4CCCCD
constexpr int kRadius = 50;

struct DemoState {
  DialogWindow* dialog = nullptr;
  QString spritePath;
  float angle = 0;
  StampPoint target{};
  StampPoint center{};
  int centered = 0;
  int autoClear = 0;
  COLORREF transparentColor = 0;
  int showOutlines = 0;
  int zoomPercent = 0;
  StampRect stampRect{};
  StampRect imageRect{};
  std::int64_t frequency = 0;
  std::int64_t tickStart = 0;
  std::int64_t tickEnd = 0;
};

extern DemoState demoState;

// The angle after one step, rounded to single precision.
float NextAngle(float angle);
// Where a stamp at `angle` goes on the circle around `center`.
StampPoint CirclePoint(float angle, StampPoint center);
// The circle's centre for a client area: half of each side, ties to even.
StampPoint CircleCenter(QSize client);
// The caption for a batch that took `seconds`.
QString BatchCaption(long double seconds);
