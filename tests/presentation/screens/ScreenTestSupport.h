#pragma once

// Probes and a small world for the screen tests: a tweener whose timing and
// ends the test controls, a screen that journals its hooks, and a facade
// with screens below it.

#include "engine/core/Behaviour.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/runtime/Time.h"
#include "engine/test/World.h"

#include "presentation/screens/IScreenTweener.h"
#include "presentation/screens/ScreenBase.h"
#include "presentation/screens/ScreenFacade.h"
#include "presentation/screens/ScreenFlow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace screentest {

// Hook calls of every probe screen, as "Name:hook", in order.
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}
inline void Note(const std::string& entry) { Journal().push_back(entry); }
inline int CountOf(const std::string& entry) { return static_cast<int>(std::count(Journal().begin(), Journal().end(), entry)); }
inline int IndexOf(const std::string& entry) {
    const auto it = std::find(Journal().begin(), Journal().end(), entry);
    return it == Journal().end() ? -1 : static_cast<int>(it - Journal().begin());
}

// The text of a file under tests/presentation/data/screens/.
inline std::string ReadScreenData(const std::string& fileName) {
    const std::filesystem::path path =
        std::filesystem::path(HATDASH_TESTS_DIR) / "presentation" / "data" / "screens" / fileName;
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << "missing test data " << path;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A tweener with set durations (below 0: untimed, ended only by the test)
// that counts its calls.
class ProbeTweener final : public kiln::Behaviour, public IScreenTweener {
    KILN_COMPONENT(screentest::ProbeTweener, kiln::Behaviour);

public:
    float inDuration = -1.0f;
    float outDuration = -1.0f;
    bool blocking = false;
    bool autoIn = true;
    bool autoOut = true;
    int beganIn = 0;
    int beganOut = 0;
    int forcedEnds = 0;
    bool tweeningIn = false;
    bool tweeningOut = false;

    bool _pIsAutoTweenIn() const override { return autoIn; }
    bool _pIsAutoTweenOut() const override { return autoOut; }
    float _pAutoTweenInDuration() const override { return inDuration; }
    float _pAutoTweenOutDuration() const override { return outDuration; }
    bool _pIsAutoTweenOutBlocking() const override { return blocking; }
    bool _pIsTweeningIn() const override { return tweeningIn; }
    bool _pIsTweeningOut() const override { return tweeningOut; }
    void BeginAutoTweenIn() override {
        ++beganIn;
        tweeningIn = true;
    }
    void BeginAutoTweenOut() override {
        ++beganOut;
        tweeningOut = true;
    }
    void ForceEndTween() override {
        ++forcedEnds;
        tweeningIn = tweeningOut = false;
    }
};

// A screen that journals its hooks and may handle the back button.
class ProbeScreen : public ScreenBase {
    KILN_COMPONENT(screentest::ProbeScreen, ScreenBase);

public:
    bool handlesBack = false;

    void SetIsLayer(bool isLayer) { ASSERT_TRUE(kiln::Reflection::SetField(*this, "_isLayer", isLayer)); }

protected:
    void OnNewScreensRegistered() override {
        ScreenBase::OnNewScreensRegistered();
        Note(_pScreenName() + ":registered");
    }
    void OnShowScreen() override {
        ScreenBase::OnShowScreen();
        Note(_pScreenName() + ":show");
    }
    void OnExitScreen() override {
        ScreenBase::OnExitScreen();
        Note(_pScreenName() + ":exit");
    }
    void OnScreenShowComplete() override {
        ScreenBase::OnScreenShowComplete();
        Note(_pScreenName() + ":shown");
    }
    void OnScreenExitComplete() override {
        ScreenBase::OnScreenExitComplete();
        Note(_pScreenName() + ":exited");
    }
    void OnDeviceBackButtonPressed(bool& isHandled) override {
        ScreenBase::OnDeviceBackButtonPressed(isHandled);
        Note(_pScreenName() + ":back");
        if (handlesBack) isHandled = true;
    }
};

// A second screen class, for the per-class registry.
class OtherProbeScreen final : public ProbeScreen {
    KILN_COMPONENT(screentest::OtherProbeScreen, ProbeScreen);
};

// A world with a screen facade; screens made below it are inactive until shown
// and are registered at the facade's first frame (Begin()).
class ScreenWorld {
public:
    ScreenWorld() { Journal().clear(); }
    ~ScreenWorld() { Journal().clear(); }

    ScreenFacade& Facade() {
        if (!_facade) {
            kiln::GameObject& go = world.CreateObject("ScreenFacade");
            _facade = go.AddComponent<ScreenFacade>();
        }
        return *_facade.Get();
    }

    template <class T = ProbeScreen>
    T& AddScreen(const std::string& name, int depth = 0) {
        kiln::GameObject& go = world.CreateObject(name);
        go.transform().SetParent(&Facade().transform(), false);
        go.SetActive(false);
        T* screen = go.AddComponent<T>();
        screen->_pDepth(depth);
        return *screen;
    }

    static ProbeTweener& AddTweener(ScreenBase& screen, float inDuration, float outDuration, bool blocking = false) {
        auto* tweener = screen.gameObject().AddComponent<ProbeTweener>();
        tweener->inDuration = inDuration;
        tweener->outDuration = outDuration;
        tweener->blocking = blocking;
        return *tweener;
    }

    // Runs the facade's first frame, which registers the screens below it.
    void Begin() { world.Step(1); }

    ScreenFlow& MainFlow() { return *Facade()._pMainScreenFlow(); }

    kiln::test::World world;

private:
    kiln::Ref<ScreenFacade> _facade;
};

}  // namespace screentest
