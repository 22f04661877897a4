/*
 * Checks a window rectangle against the screens Qt reports and moves a stray one back. The nearest
 * screen is chosen by full geometry, but the new position is clamped to its available area.
 */
#include "platform/screens.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <limits>

namespace {

// The squared distance between two rectangles: 0 where they meet.
long long DistanceSquared(const QRect& a, const QRect& b) {
  // QRect::right() is left + width - 1, so a window ending at x = 99 beside a screen starting at
  // 100 gets dx 1, not 0.
  const long long dx =
      std::max({0LL, static_cast<long long>(b.left()) - a.right(), static_cast<long long>(a.left()) - b.right()});
  const long long dy =
      std::max({0LL, static_cast<long long>(b.top()) - a.bottom(), static_cast<long long>(a.top()) - b.bottom()});
  return dx * dx + dy * dy;
}

// The start of a span of `length` that lies within [low, high] where it fits, at `low` otherwise.
int Within(int start, int length, int low, int high) { return std::max(low, std::min(start, high - length + 1)); }

}  // namespace

bool IsOnSomeScreen(const QRect& outer) {
  const QList<QScreen*> screens = QGuiApplication::screens();
  return std::any_of(screens.begin(), screens.end(),
                     [&](const QScreen* screen) { return screen->geometry().intersects(outer); });
}

QRect MovedOntoNearestScreen(const QRect& outer) {
  const QScreen* nearest = nullptr;
  long long best = std::numeric_limits<long long>::max();
  for (const QScreen* screen : QGuiApplication::screens()) {
    const long long distance = DistanceSquared(outer, screen->geometry());
    // The strict comparison keeps the first of equally near screens.
    if (distance < best) {
      best = distance;
      nearest = screen;
    }
  }
  if (!nearest) return outer;
  const QRect area = nearest->availableGeometry();
  // An 800-wide window at x = 2000 over an area spanning 0 to 1919 lands at 1919 - 800 + 1 = 1120.
  return {Within(outer.x(), outer.width(), area.left(), area.right()),
          Within(outer.y(), outer.height(), area.top(), area.bottom()), outer.width(), outer.height()};
}
