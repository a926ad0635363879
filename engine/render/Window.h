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
/// Clears the whole back buffer to `colour`. The frame renderer clears
/// each camera's part itself; this is for frames drawn without it.
void Clear(Color colour);
/// Shows the frame. Call it once per frame after Engine::RunFrame, so what
/// the render and GUI phases drew appears together.
void Present();
/// The window's size in screen units (Screen::width and height follow it).
int width();
int height();
/// The size of the GL back buffer in pixels: larger than width x height on
/// high-density displays. 0 when no window is open.
int drawableWidth();
int drawableHeight();
/// Fills the screen (at the desktop's resolution) or goes back to the
/// window; the canvas and cameras follow the new size like after a resize.
/// No-op without a window; false (with an error logged) when SDL refuses.
bool SetFullscreen(bool fullscreen);
bool isFullscreen();
}  // namespace Window

}  // namespace kiln
