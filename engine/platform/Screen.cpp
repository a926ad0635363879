/*
 * Reports the screen's size, density and safe area. An open window decides the size; otherwise the
 * stored one is used, while density and safe area come from stored state in both cases. The safe
 * area is fitted to the current size on each read, so it follows window resizes.
 */
#include "engine/platform/Screen.h"

#include "engine/render/Window.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/EngineContext.h"

#include <algorithm>

namespace kiln::Screen {

namespace {

struct ScreenState {
    int width = kDefaultWidth;
    int height = kDefaultHeight;
    float dpi = kDefaultDpi;
    Rect safeArea;  // zero size: the whole screen
};

ScreenState& S() {
    static ContextSlot<ScreenState> state;
    return state.Get();
}


}  // namespace

int width() {
    // Keeps the width at 1 or more even if the window reports 0, so callers can divide by it.
    if (Window::isOpen()) return std::max(1, Window::width());
    return S().width;
}

int height() {
    if (Window::isOpen()) return std::max(1, Window::height());
    return S().height;
}

float dpi() { return S().dpi; }

Rect safeArea() {
    const Rect whole(0.0f, 0.0f, static_cast<float>(width()), static_cast<float>(height()));
    const Rect& chosen = S().safeArea;
    if (chosen.width == 0.0f || chosen.height == 0.0f) return whole;
    const float xMin = std::clamp(chosen.xMin(), 0.0f, whole.width);
    const float yMin = std::clamp(chosen.yMin(), 0.0f, whole.height);
    // Using xMin as the lower bound keeps the width from going negative: on a 1000-pixel-wide
    // screen, an area from 1200 to 1300 becomes 1000 to 1000, with zero width.
    const float xMax = std::clamp(chosen.xMax(), xMin, whole.width);
    const float yMax = std::clamp(chosen.yMax(), yMin, whole.height);
    return Rect::MinMaxRect(xMin, yMin, xMax, yMax);
}

void SetResolution(int newWidth, int newHeight) {
    if (!KILN_ASSERT(newWidth >= 1 && newHeight >= 1, "pass a screen size of at least 1 x 1 pixels")) return;
    // While a window is open this size is stored but not reported.
    S().width = newWidth;
    S().height = newHeight;
}

void SetDpi(float dotsPerInch) {
    if (!KILN_ASSERT(dotsPerInch >= 0.0f, "pass a density of 0 (unknown) or more")) return;
    S().dpi = dotsPerInch;
}

void SetSafeArea(Rect area) { S().safeArea = area; }

void Reset() { S() = ScreenState(); }

}  // namespace kiln::Screen
