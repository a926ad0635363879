#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/math/Vector2.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/platform/Screen.h"
#include "engine/test/World.h"

#include <functional>

namespace kiln::test {

// Runs `draw` in its OnGUI.
class GuiProbe final : public Behaviour {
    KILN_COMPONENT(test::GuiProbe, Behaviour);

public:
    std::function<void()> draw;
    int passes = 0;

protected:
    void OnGUI() override {
        ++passes;
        if (draw) draw();
    }
};

// Scripted input takes y = 0 at the bottom; the GUI has y = 0 at the top.
inline void MoveMouseGui(World& world, Vector2 guiPoint) {
    world.input().SetMousePosition({guiPoint.x, static_cast<float>(Screen::height()) - guiPoint.y});
}

}  // namespace kiln::test
