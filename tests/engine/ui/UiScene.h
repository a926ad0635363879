#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/platform/Screen.h"
#include "engine/test/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string_view>

namespace kiln::test {

// Small builders for canvas scenes: an overlay canvas on an 800 x 600 screen
// unless a test says otherwise, images placed by anchored position and size.
inline Canvas& MakeCanvas(World& world, std::string_view name = "Canvas", int sortingOrder = 0) {
    GameObject& object = world.CreateObject(name);
    Canvas& canvas = *object.AddComponent<Canvas>();
    canvas.SetSortingOrder(sortingOrder);
    return canvas;
}

inline RectTransform& MakeRect(Transform& parent, std::string_view name, Vector2 position, Vector2 size) {
    GameObject& object = *GameObject::Create(name);
    object.transform().SetParent(&parent, false);
    RectTransform& rect = *object.AddComponent<RectTransform>();
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    return rect;
}

inline Image& MakeImage(Transform& parent, std::string_view name, Vector2 position, Vector2 size) {
    return *MakeRect(parent, name, position, size).gameObject().AddComponent<Image>();
}

inline EventSystem& MakeEventSystem(World& world) {
    return *world.CreateObject("EventSystem").AddComponent<EventSystem>();
}

// The mouse goes down at `press` in one frame and up at `release` in the next.
inline void ClickAt(World& world, Vector2 press, Vector2 release) {
    world.input().SetMousePosition(press);
    world.input().PressMouse(0);
    world.Step();
    world.input().SetMousePosition(release);
    world.input().ReleaseMouse(0);
    world.Step();
}
inline void ClickAt(World& world, Vector2 at) { ClickAt(world, at, at); }

// Screen points of an overlay canvas on the default 800 x 600 test screen:
// canvas (0, 0) is the screen's centre.
inline Vector2 ScreenOf(Vector2 canvasPoint) { return {400.0f + canvasPoint.x, 300.0f + canvasPoint.y}; }

inline ::testing::AssertionResult NearRect(Rect actual, Rect expected, float tolerance = 1e-3f) {
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.width - expected.width) <= tolerance && std::fabs(actual.height - expected.height) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.ToString() << " is not " << expected.ToString();
}

inline ::testing::AssertionResult Near2(Vector2 actual, Vector2 expected, float tolerance = 1e-3f) {
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.ToString() << " is not " << expected.ToString();
}

// A world with an 800 x 600 screen.
struct UiWorld : World {
    UiWorld() { Screen::SetResolution(800, 600); }
};

}  // namespace kiln::test
