#pragma once

#include "engine/core/math/Color.h"

#include <string>

namespace kiln {

/// The desktop window with its OpenGL 3.3 core context. Opened once by the
/// program; headless runs never open it and every drawing call is a no-op.
/// Closing the window asks the application to quit.
namespace Window {
/// Opens the window; false (with an error logged) when no display or no GL
/// 3.3 context can be had — the caller then runs headless.
bool Open(const std::string& title, int width, int height);
void Close();
bool isOpen();
/// Clears the back buffer to `colour` (the render phase calls it each frame).
void Clear(Color colour);
/// Shows the frame.
void Present();
int width();
int height();
/// Writes the current back buffer as a PNG; false when no window is open.
bool SaveScreenshot(const std::string& path);
}  // namespace Window

}  // namespace kiln
