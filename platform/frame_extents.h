// The frame a window manager will put around a window, asked for before the window is shown.
#pragma once

#include <QMargins>
#include <optional>

class QWidget;

// How long a window waits for the window manager to say what frame it will draw.
constexpr int kFrameRequestTimeoutMs = 300;

// On an X server: no margins when no window manager runs; otherwise the frame extents the window
// manager promises for this (not yet shown) window, waited for at most `timeoutMs`. Nothing when
// the platform is not X or the window manager does not answer.
std::optional<QMargins> RequestFrameExtents(QWidget* window, int timeoutMs);
