#pragma once

#include "engine/core/math/Rect.h"

namespace kiln {

/// The size of the screen the game draws to, in pixels, with its density and
/// the part of it that is safe from notches and rounded corners.
///
/// Headless runs and tests have no display: the screen is 1280 x 720 pixels
/// at 160 dots per inch with the whole screen safe, until SetResolution (and
/// the test setters) say otherwise. With a window open, width and height are
/// the window's size. Every test world starts again from the defaults. Main
/// thread only; allowed in any hook.
namespace Screen {

inline constexpr int kDefaultWidth = 1280;
inline constexpr int kDefaultHeight = 720;
inline constexpr float kDefaultDpi = 160.0f;

/// Pixels; always at least 1.
int width();
int height();
/// Dots per inch; 0 when unknown.
float dpi();
/// The safe area in pixels (y = 0 at the bottom), clipped to the screen. The
/// whole screen unless SetSafeArea chose a part of it.
Rect safeArea();

/// Sets the size used without a window. Sizes below 1 are refused with an
/// assert and change nothing. A safe area set before is clipped to the new
/// size when read.
void SetResolution(int width, int height);
/// The density reported by dpi(); negative values are refused (assert).
void SetDpi(float dotsPerInch);
/// Chooses the safe area (pixels); a zero-size rectangle goes back to the
/// whole screen.
void SetSafeArea(Rect area);
/// Back to the defaults; test worlds call this.
void Reset();

}  // namespace Screen

}  // namespace kiln
