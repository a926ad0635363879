/*
 * Puts up the loading screen, starts a scene load and, for one of the two request forms, shows a
 * named screen when the load ends. A request is checked in full first, so a refused one is logged
 * and leaves the current screen up. The target screen and its callback wait in a helper object
 * that outlives scene changes, until OnSceneLoadComplete reads them. There is room for one pair
 * only: a further request made before then overwrites it.
 */
#include "game/screens/ScreenHelper.h"

#include "engine/core/GameObject.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/StaticRef.h"
#include "engine/scene/SceneManager.h"

#include "foundation/singletons/Facades.h"
#include "game/tournament/TournamentManager.h"
#include "presentation/scenes/DefaultSceneLoader.h"
#include "presentation/screens/ScreenFacade.h"

#include <utility>

namespace {

kiln::StaticRef<ScreenHelper>& Instance() {
    static kiln::StaticRef<ScreenHelper> instance;
    return instance;
}

std::string Prefixed(const std::string& text) { return std::string(ScreenHelper::DEBUG_LOG_PREFIX) + text; }

}  // namespace

ScreenHelper* ScreenHelper::_pInstance() {
    if (!Instance()) {
        kiln::GameObject* object = kiln::GameObject::Create(NAME_GAME_OBJECT);
        kiln::DontDestroyOnLoad(object);
        // Awake fills the slot only when it is empty, so whichever assignment comes first, both
        // name the same helper.
        Instance() = kiln::Ref<ScreenHelper>(object->AddComponent<ScreenHelper>());
    }
    return Instance().Get();
}

void ScreenHelper::Awake() {
    // Also when placed in a scene: the request must outlive the load it starts.
    kiln::DontDestroyOnLoad(&gameObject());
    // A later helper does not displace the registered one, which may be holding a request.
    if (!Instance()) Instance() = kiln::Ref<ScreenHelper>(this);
}

void ScreenHelper::OnDestroy() {
    // Only the registered helper empties the slot; a spare one must leave it alone. The next
    // _pInstance call then creates a new helper.
    if (Instance().IsSame(this)) Instance() = kiln::Ref<ScreenHelper>();
}

void ScreenHelper::ShowLoadingScreenLoadSceneAndShowScreen(const std::string& sceneToLoad, const std::string& screenOnComplete,
                                                           DCallback onScreenShown) {
    kiln::Debug::Log(Prefixed("Request To Show Loading Screen and Load Scene Recieved: " + sceneToLoad +
                              ", Screen on finish: " + screenOnComplete));
    ScreenHelper* helper = _pInstance();
    if (!helper) {
        kiln::Debug::LogError(Prefixed("screen helper not initialised yet, cant complete request."));
        return;
    }
    ScreenFacade* facade = Facades<ScreenFacade>::Instance().Get();
    if (!facade) {
        kiln::Debug::LogError(Prefixed("no screen facade, can not show loading screen to load level"));
        return;
    }
    // Looked up before the load starts, so an unknown name is refused while the old scene and
    // screen are still there.
    if (screenOnComplete.empty() || !facade->FindScreen(screenOnComplete)) {
        kiln::Debug::LogError(Prefixed("screen on complete not known by screen facade, Scene load request ignored"));
        return;
    }
    if (!IsLoadableScene(sceneToLoad)) {
        kiln::Debug::LogError(Prefixed("scene name \"" + sceneToLoad + "\" is invalid, Scene load request ignored"));
        return;
    }
    // Stored before the load starts, because its completion reads both fields.
    helper->_screenOnSceneLoadComplete = screenOnComplete;
    helper->_OnScreenShown = std::move(onScreenShown);
    facade->ShowScreen(NAME_SCREEN_LOADING, false, true);
    // The completion holds a Ref instead of a bare pointer, so if the helper is gone by then the
    // call is dropped.
    const kiln::Ref<ScreenHelper> self(helper);
    StartLoad(sceneToLoad, [self] {
        if (ScreenHelper* live = self.Get()) live->OnSceneLoadComplete();
    });
}

// Uses no helper object, as nothing has to be remembered for the end of the load; a screen and
// callback kept by an earlier request stay as they are.
void ScreenHelper::ShowLoadingScreenAndLoadScene(const std::string& sceneToLoad) {
    kiln::Debug::Log(Prefixed("Request To Show Loading Screen and Load Scene Recieved: " + sceneToLoad +
                              ", No screen on load defined."));
    ScreenFacade* facade = Facades<ScreenFacade>::Instance().Get();
    if (!facade) {
        kiln::Debug::LogError(Prefixed("no screen facade, can not show loading screen to load level"));
        return;
    }
    if (!IsLoadableScene(sceneToLoad)) {
        kiln::Debug::LogError(Prefixed("scene name invalid, Scene load request ignored"));
        return;
    }
    facade->ShowScreen(NAME_SCREEN_LOADING, false, true);
    StartLoad(sceneToLoad, {});
}

void ScreenHelper::OnSceneLoadComplete() {
    kiln::Debug::Log(Prefixed("Scene Load Complete, attempting to show screen: " + _screenOnSceneLoadComplete));
    ScreenFacade* facade = Facades<ScreenFacade>::Instance().Get();
    if (!facade) return;
    // Copied: the show may complete inside the call and start a new request.
    DCallback onShown = _OnScreenShown;
    const std::string screen = _screenOnSceneLoadComplete;
    facade->ShowScreen(screen, false, true, std::move(onShown));
}

// Sends tournament stages through the same checks and loading screen as other requests. The
// callback is empty, so the tournament code is not told when the stage's screen is up.
void ScreenHelper::InstallAsTournamentStageLoader() {
    TournamentManager::SetStageLoader([](const std::string& sceneName, const std::string& screenName) {
        ShowLoadingScreenLoadSceneAndShowScreen(sceneName, screenName, {});
    });
}

bool ScreenHelper::IsLoadableScene(const std::string& sceneName) {
    // The empty test comes first, so CanBeLoaded is never asked about an empty name.
    return !sceneName.empty() && kiln::SceneManager::CanBeLoaded(sceneName);
}

// Both request forms load through here, so they share the same flags and differ only in the
// completion, which may be empty.
void ScreenHelper::StartLoad(const std::string& sceneToLoad, std::function<void()> onComplete) {
    DefaultSceneLoader::LoadLevel(sceneToLoad, true, false, true, std::move(onComplete), true, false);
}
