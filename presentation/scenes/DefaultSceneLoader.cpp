/*
 * Serves scene-change requests through one shared loader, kept in a context slot beside a count of
 * the requests holding the first-screen jobs back. A request writes its settings into that loader,
 * takes a hold if asked to, then starts the attempt. The caller's completion travels inside a
 * closure that gives the hold back first, on success and failure alike.
 */
#include "presentation/scenes/DefaultSceneLoader.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/runtime/EngineContext.h"
#include "engine/scene/SceneManager.h"

#include "foundation/init/InitialisationFacade.h"
#include "presentation/screens/ScreenFlowInit.h"

#include <string>
#include <utility>

namespace {

constexpr std::string_view kEmptySceneName = "Empty";

struct SharedState {
    kiln::Ref<SceneLoader> instance;
    // Requests holding the first-screen jobs back; all share the loader as
    // requester, so the hold is lifted only when the last of them finishes.
    int screenFlowInitHolds = 0;
};

SharedState& Shared() {
    static kiln::ContextSlot<SharedState> state;
    return state.Get();
}

void HoldScreenFlowInit(const SceneLoader* loader) {
    ++Shared().screenFlowInitHolds;
    ScreenFlowInit::DisableAll(loader);
}

// Two overlapping requests raise the count to 2: the first to finish lowers it to 1 and returns,
// the second reaches 0 and re-enables the jobs.
void ReleaseScreenFlowInit() {
    SharedState& shared = Shared();
    if (shared.screenFlowInitHolds <= 0) return;
    if (--shared.screenFlowInitHolds > 0) return;
    ScreenFlowInit::ReenableAll(shared.instance.Get());
}

}  // namespace

void DefaultSceneLoader::CheckCreateInstance() {
    SharedState& shared = Shared();
    if (shared.instance) return;
    kiln::GameObject* go = kiln::GameObject::Create("DefaultSceneLoader");
    kiln::DontDestroyOnLoad(go);
    shared.instance = go->AddComponent<SceneLoader>();
}

SceneLoader* DefaultSceneLoader::_pInstance() { return Shared().instance.Get(); }

bool DefaultSceneLoader::LoadLevel(std::string_view sceneName, bool isAsync, bool isAdditive, bool isReload,
                                   DOnComplete onComplete, bool isWaitForSceneInit, bool isIgnoreScreenFlowInit) {
    if (sceneName.empty()) return false;
    CheckCreateInstance();
    SceneLoader* loader = _pInstance();
    if (!loader) return false;
    loader->levelName = std::string(sceneName);
    loader->assetbundle = false;
    loader->forceLoadIfAlreadyLoaded = isReload;
    loader->loadAdditively = isAdditive;
    loader->loadAsync = isAsync;
    // Taken before the attempt, since an already loaded scene runs the completion, and with it the
    // release, inside AttemptLoadLevel.
    if (isIgnoreScreenFlowInit) HoldScreenFlowInit(loader);

    DOnComplete finish = [onComplete = std::move(onComplete), isIgnoreScreenFlowInit] {
        if (isIgnoreScreenFlowInit) ReleaseScreenFlowInit();
        if (onComplete) onComplete();
    };
    return loader->AttemptLoadLevel([finish = std::move(finish), isWaitForSceneInit](bool success) {
        if (isWaitForSceneInit && success && InitialisationFacade::_pExists()) {
            InitialisationFacade* facade = InitialisationFacade::_pInstance();
            if (facade && !facade->_pHasFinished()) {
                facade->_pOnFinished().Add(finish);
                return;
            }
        }
        finish();
    });
}

bool DefaultSceneLoader::ClearScene(bool isAsync, DOnComplete onComplete) {
    // Because isReload is false, a loaded list that already has "Empty" makes the request complete
    // at once and return false.
    return LoadLevel(kEmptySceneName, isAsync, false, false, std::move(onComplete), false, false);
}

bool DefaultSceneLoader::ReloadLevel(DOnComplete onComplete, bool isWaitForSceneInit, bool isIgnoreScreenFlowInit) {
    // With no scene recorded the name is empty, which LoadLevel turns away without running
    // onComplete. Otherwise isReload has to be true, because the name comes from the loaded list
    // itself and would count as already loaded.
    const std::string lastScene = SceneLoader::_pLastLoadedSceneName().value_or(std::string());
    return LoadLevel(lastScene, true, false, true, std::move(onComplete), isWaitForSceneInit, isIgnoreScreenFlowInit);
}
