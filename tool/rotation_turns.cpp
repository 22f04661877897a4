/*
 * Works out evenly spaced frame angles, such as 0, 90, 180 and 270 degrees for four clockwise
 * frames from 0.
 */
#include "tool/rotation_turns.h"

#include "tool/tool_state.h"

std::vector<FrameTurn> RotationTurns(int frames, long double firstDegrees, bool clockwise) {
  std::vector<FrameTurn> turns;
  const long double step = (clockwise ? 360.0L : -360.0L) / frames;
  for (int k = 0; k < frames; ++k) {
    // Multiplying the step by k keeps rounding errors from adding up over the frames.
    const float held = static_cast<float>(firstDegrees + k * step);
    turns.push_back({held, DegreesToRadians(held)});
  }
  return turns;
}
