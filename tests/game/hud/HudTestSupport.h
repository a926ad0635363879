#pragma once

// The shipped in-race screen under a screen facade, for the HUD and screen
// tests: the real template, so the tests see what a player sees.

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Prefab.h"
#include "engine/test/World.h"

#include "game/screens/ingame/ScreenInGame.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/presentation/screens/ScreenTestSupport.h"

namespace hudtest {

// A descendant of `root` by path ("SafeArea/Lives"; "" is the root), or nullptr.
inline kiln::GameObject* Child(kiln::GameObject& root, const std::string& path) {
    if (path.empty()) return &root;
    kiln::Transform* t = root.transform().Find(path);
    return t ? &t->gameObject() : nullptr;
}

template <class T>
T* ChildComponent(kiln::GameObject& root, const std::string& path) {
    kiln::GameObject* child = Child(root, path);
    return child ? child->GetComponent<T>() : nullptr;
}

// The facade with the in-race screen loaded below it (inactive until shown).
struct InGameScreenRig {
    InGameScreenRig() {
        kiln::Prefab* prefab = kiln::Resources::Load<kiln::Prefab>("Screens/ScreenInGame");
        EXPECT_NE(prefab, nullptr);
        if (prefab) screen = dynamic_cast<ScreenInGame*>(w.Facade().LoadScreenPrefab(*prefab));
        EXPECT_NE(screen, nullptr);
    }
    kiln::GameObject& Root() { return screen->gameObject(); }
    void Show() { w.Facade().ShowScreen("ScreenInGame", true, false); }

    screentest::ScreenWorld w;
    ScreenInGame* screen = nullptr;
};

}  // namespace hudtest
