/*
 * Holds the demo's one shared state and computes each stamp's angle and place, the circle's centre
 * and the caption from arguments alone.
 */
#include "demo/demo_state.h"

#include <cmath>

#include "demo/format_fixed.h"

DemoState demoState;

float NextAngle(float angle) { return angle + kAngleStep; }

// Angles are radians: 0 lies 50 pixels below the centre, so centre (100, 100) gives (100, 150).
StampPoint CirclePoint(float angle, StampPoint center) {
  const long double a = angle;
  return {static_cast<std::int32_t>(std::llrintl(std::sin(a) * kRadius + center.x)),
          static_cast<std::int32_t>(std::llrintl(std::cos(a) * kRadius + center.y))};
}

StampPoint CircleCenter(QSize client) {
  return {static_cast<std::int32_t>(std::llrintl(client.width() / 2.0L)),
          static_cast<std::int32_t>(std::llrintl(client.height() / 2.0L))};
}

QString BatchCaption(long double seconds) {
  return FormatFixed(seconds, QStringLiteral("###.000")) + QStringLiteral(" seconds");
}
