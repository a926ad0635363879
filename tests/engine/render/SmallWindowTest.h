#pragma once

#include "engine/render/Camera.h"
#include "engine/render/Window.h"
#include "engine/runtime/Debug.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <cstdlib>

namespace kiln::test {

// Opens a 64 x 64 window (under Xvfb, or through SDL's offscreen driver,
// which still gives GL through Mesa) and closes it at the end; the test
// skips where none can open.
class SmallWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Debug::SetEchoToStderr(false);
        _open = Window::Open("kiln window test", 64, 64);
        Debug::SetEchoToStderr(true);
        if (!_open) GTEST_SKIP() << "no window can be opened here";
    }
    void TearDown() override {
        if (_open) Window::Close();
    }
    bool windowOpen() const { return _open; }

    // x, y in drawable pixels from the bottom-left.
    static std::array<std::uint8_t, 4> PixelAt(int x, int y) {
        std::array<std::uint8_t, 4> rgba{};
        glReadBuffer(GL_BACK);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }

    // A camera named "Eye" at the origin, looking along +z, that clears to black.
    static Camera& AddBlackCamera(World& world) {
        Camera& camera = *world.CreateObject("Eye").AddComponent<Camera>();
        camera.SetClearFlags(CameraClearFlags::SolidColor);
        camera.SetBackgroundColor(Color::black());
        return camera;
    }

private:
    bool _open = false;
};

}  // namespace kiln::test
