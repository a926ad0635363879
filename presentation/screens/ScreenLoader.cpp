/*
 * Creates screens from a list of templates in small steps, then shows one of them. The job's start
 * only sets the counters; each updateInitialisation call then runs one LoadStep, which loads one
 * entry or, past the last, finishes. The facade's registration batch is opened in the first step
 * and closed in FinishLoading, before any screen is looked up by name.
 */
#include "presentation/screens/ScreenLoader.h"

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/runtime/Debug.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/SceneManager.h"

#include "foundation/singletons/Facades.h"
#include "presentation/screens/ScreenBase.h"
#include "presentation/screens/ScreenFacade.h"

#include <string>

namespace {

const bool kInfoRegistered = kiln::RegisterRecord<ScreenLoaderInfo>("ScreenLoaderInfo", [](auto& record) {
    record.Field("screenBase", &ScreenLoaderInfo::screenBase)
        .Field("immediatelyShowOnLoad", &ScreenLoaderInfo::immediatelyShowOnLoad);
});

// The name the copy of a template gets (and is found by).
std::string TemplateName(const kiln::Object& screenTemplate) {
    // A prefab answers with its root's name rather than its own, and a component with its
    // object's: a component on the object "Shop" gives "Shop". The result must match the name
    // FindScreen searches for.
    if (const auto* prefab = dynamic_cast<const kiln::Prefab*>(&screenTemplate)) return prefab->rootName();
    if (const auto* component = dynamic_cast<const kiln::Component*>(&screenTemplate)) return component->gameObject().name();
    return screenTemplate.name();
}

}  // namespace

void ScreenLoader::Reflect(kiln::TypeBuilder<ScreenLoader>& type) {
    (void)kInfoRegistered;
    type.Field("initialiseGameSceneAfterScreenLoad", &ScreenLoader::initialiseGameSceneAfterScreenLoad)
        .Field("dontDestroyOnLoad", &ScreenLoader::dontDestroyOnLoad)
        .Field("emulateLowMemInEditor", &ScreenLoader::emulateLowMemInEditor)
        .Field("screensToLoad", &ScreenLoader::screensToLoad)
        .Field("showScreens", &ScreenLoader::showScreens);
}

void ScreenLoader::Awake() {
    if (dontDestroyOnLoad && !transform().parent()) kiln::DontDestroyOnLoad(&gameObject());
    InitialisationObject::Awake();
}

void ScreenLoader::startInitialising() {
    _currentState = InitialisationState::INITIALISING;
    LoadScreens();
}

void ScreenLoader::LoadScreens() {
    _currentScreenLoad = 0;
    // The count is fixed here, so entries added during loading are not loaded. If the list shrinks
    // instead, the index check in LoadStep skips the missing ones.
    _numScreensToLoad = static_cast<int>(screensToLoad.size());
    _isLoading = true;
}

InitialisationState ScreenLoader::updateInitialisation() {
    // A step may finish the job, so the state is read after it and the end is reported in the same
    // call.
    if (_isLoading) LoadStep();
    return _currentState;
}

void ScreenLoader::LoadStep() {
    // Looked up again in each step rather than kept, so a facade that goes away during loading
    // ends the job with an error.
    ScreenFacade* facade = Facades<ScreenFacade>::Instance().Get();
    if (!facade) {
        kiln::Debug::LogError(std::string(LOG_TAG) + "Screen Facade not found!", this);
        Finish();
        return;
    }
    // The index is 0 in one step per run, since that step either raises it or finishes. Two
    // templates take three calls: begin and load the first, load the second, end the batch. An
    // empty list begins and ends in one call.
    if (_currentScreenLoad == 0) facade->BeginScreenRegistrationJob();
    if (_currentScreenLoad < _numScreensToLoad) {
        const auto index = static_cast<std::size_t>(_currentScreenLoad);
        if (index < screensToLoad.size())
            if (const kiln::Object* screenTemplate = screensToLoad[index].screenBase.Get())
                facade->LoadScreenPrefab(*screenTemplate);
        // Raised for an empty entry as well, so a blank template still uses up its step.
        ++_currentScreenLoad;
        return;
    }
    FinishLoading(*facade);
}

void ScreenLoader::FinishLoading(ScreenFacade& facade) {
    // Closing the batch may run code that destroys the facade, so it is held by handle and checked
    // again before use.
    const kiln::Ref<ScreenFacade> facadeRef(&facade);
    facade.EndScreenRegistrationJob();
    ScreenFacade* screens = facadeRef.Get();
    if (!screens) {
        Finish();
        return;
    }
    ScreenBase* first = nullptr;
    for (const ScreenLoaderInfo& entry : screensToLoad) {
        const kiln::Object* screenTemplate = entry.screenBase.Get();
        if (!entry.immediatelyShowOnLoad || !screenTemplate) continue;
        first = screens->FindScreen(TemplateName(*screenTemplate));
        // The search stops at the first hit, but a marked entry that isn't found doesn't end it:
        // with A missing and B found, B is shown.
        if (first) break;
    }
    if (first) screens->ShowScreen(first, false, true);
    Finish();
}

void ScreenLoader::Finish() {
    _isLoading = false;
    _currentState = InitialisationState::FINISHED;
}
