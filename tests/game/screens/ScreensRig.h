#pragma once

// A world holding the game's real screen templates under a screen facade on
// a scaled overlay canvas (1280 x 720 reference, as the boot scene has it),
// with an event system, so tests press buttons with pointer events as a
// player would.

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/platform/Screen.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Prefab.h"
#include "engine/test/World.h"
#include "foundation/geometry/GeometryExtensions.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/core/FieldCodec.h"

#include "foundation/singletons/Facades.h"
#include "presentation/screens/ScreenFacade.h"
#include "services/ads/AdFacade.h"
#include "services/time/InternetTime.h"

#include "tests/game/AnalyticsRecorder.h"
#include "tests/services/ads/ScriptedAdSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace screens_test {

// The pixel rectangle of a canvas element (overlay canvas: world x, y are pixels).
inline kiln::Rect ScreenRectOf(const kiln::RectTransform& rect) { return Extensions::GetScreenSpaceRect(rect, true); }

struct ScreensRig {
    // `beforeLoad` runs in the new world before the templates load (screens
    // read the game data when they are made).
    explicit ScreensRig(const std::vector<std::string>& templates, int width = 1280, int height = 720,
                        const std::function<void()>& beforeLoad = {}) {
        kiln::Screen::SetResolution(width, height);
        if (beforeLoad) beforeLoad();
        kiln::GameObject& ui = world.CreateObject("UI");
        ui.AddComponent<kiln::RectTransform>();
        ui.AddComponent<kiln::Canvas>();
        kiln::CanvasScaler* scaler = ui.AddComponent<kiln::CanvasScaler>();
        EXPECT_TRUE(kiln::Reflection::SetField(*scaler, "uiScaleMode", "ScaleWithScreenSize"));
        EXPECT_TRUE(kiln::Reflection::SetField(*scaler, "referenceResolution", kiln::Json::array({1280, 720})));
        EXPECT_TRUE(kiln::Reflection::SetField(*scaler, "matchWidthOrHeight", 1.0));
        facade = ui.AddComponent<ScreenFacade>();
        world.CreateObject("EventSystem").AddComponent<kiln::EventSystem>();
        facade->BeginScreenRegistrationJob();
        for (const std::string& name : templates) {
            const kiln::Prefab* prefab = kiln::Resources::Load<kiln::Prefab>("Screens/" + name);
            EXPECT_NE(prefab, nullptr) << name;
            if (prefab) facade->LoadScreenPrefab(*prefab);
        }
        facade->EndScreenRegistrationJob();
        world.Step(1);
    }

    ScreenFacade& Facade() { return *facade.Get(); }

    // Network time, analytics that record, and an ad facade over a scripted
    // network, started: the rewarded videos the screens ask for wait for the
    // test's word (Rewarded, Declined).
    ads_test::ScriptedAdSystem& LaunchAds() {
        kiln::GameObject& clock = world.CreateObject("InternetTime");
        clock.SetActive(false);
        auto* internetTime = clock.AddComponent<PelkoEngine::InternetTime>();
        internetTime->_initType = PelkoEngine::EInitializeType::MANUAL;
        internetTime->_useDeviceTime = true;
        clock.SetActive(true);
        analytics = AnalyticsRecorder::Launch(world);
        kiln::GameObject& root = world.CreateObject("AdFacade");
        auto* adFacade = root.AddComponent<PelkoEngine::Ads::AdFacade>();
        kiln::GameObject& child = world.CreateObject("Adapter");
        child.transform().SetParent(&root.transform());
        ads_test::ScriptedAdSystem* adapter = child.AddComponent<ads_test::ScriptedAdSystem>();
        adFacade->OnStartInitialising();
        return *adapter;
    }
    void Rewarded(ads_test::ScriptedAdSystem& ads) {
        ads.OnRewardVideoAdShown();
        ads.OnRewardVideoAdCompleted();
        ads.OnRewardVideoAdClosed();
        world.Step(3);
    }
    void Declined(ads_test::ScriptedAdSystem& ads) {
        ads.OnRewardVideoAdShown();
        ads.OnRewardVideoAdClosed();
        world.Step(3);
    }

    void Show(const std::string& screen) {
        Facade().ShowScreen(screen, true, false);
        world.Step(2);
    }

    std::string Current() {
        const ScreenBase* screen = Facade()._pCurrentScreen();
        return screen ? screen->_pScreenName() : "none";
    }

    // The object at `path` below the screen's root ("SafeArea/Main/BtnPlay").
    kiln::GameObject* Find(const std::string& screen, const std::string& path) {
        ScreenBase* s = Facade().FindScreen(screen);
        if (!s) return nullptr;
        kiln::Transform* t = s->transform().Find(path);
        return t ? &t->gameObject() : nullptr;
    }

    // Presses and releases the pointer on the centre of the object's rectangle.
    bool Click(const std::string& screen, const std::string& path) {
        kiln::GameObject* target = Find(screen, path);
        EXPECT_NE(target, nullptr) << screen << "/" << path;
        if (!target || !target->activeInHierarchy()) return false;
        const kiln::RectTransform* rect = kiln::RectTransform::Of(*target);
        if (!rect) return false;
        const kiln::Rect r = ScreenRectOf(*rect);
        const kiln::Vector2 at(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
        world.input().SetMousePosition(at);
        world.input().PressMouse(0);
        world.Step();
        world.input().ReleaseMouse(0);
        world.Step();
        return true;
    }

    kiln::test::World world;
    kiln::Ref<ScreenFacade> facade;
    AnalyticsRecorder* analytics = nullptr;
};

}  // namespace screens_test
