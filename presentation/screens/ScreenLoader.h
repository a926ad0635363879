#pragma once

#include "engine/core/Ref.h"

#include "foundation/init/InitialisationObject.h"

#include <vector>

namespace kiln {
class Object;
}
class ScreenFacade;

/// One screen template for ScreenLoader: a kiln::Prefab whose root holds a
/// ScreenBase, or a scene object used as a template. A registered record
/// (`screenBase`, `immediatelyShowOnLoad`).
struct ScreenLoaderInfo {
    ScreenLoaderInfo() = default;
    explicit ScreenLoaderInfo(kiln::Object* screen) : screenBase(screen) {}

    kiln::Ref<kiln::Object> screenBase;
    bool immediatelyShowOnLoad = false;
};

/// A start-up job that creates the screens of its template list, one per
/// frame, under the screen facade's canvas (registered in one registration
/// batch and left inactive), then shows in the main flow the first entry
/// marked immediatelyShowOnLoad that the facade finds by name. N templates
/// take N + 1 frames from the job's start; an empty list finishes in the
/// first frame. It finishes without waiting for that screen's show.
///
/// Entries without a template are skipped. Without a registered screen
/// facade it logs "[ScreenLoader] Screen Facade not found!" and finishes.
///
/// Editor-set fields: `screensToLoad`, `dontDestroyOnLoad` (default true: the
/// object is kept across scene loads when it is a root), and three flags
/// nothing reads: `initialiseGameSceneAfterScreenLoad` (true),
/// `emulateLowMemInEditor`, `showScreens`.
class ScreenLoader final : public InitialisationObject {
    KILN_COMPONENT(ScreenLoader, InitialisationObject);

public:
    static constexpr const char* LOG_TAG = "[ScreenLoader] ";

    static void Reflect(kiln::TypeBuilder<ScreenLoader>& type);

    /// Starts loading from the first entry (the job's start calls it).
    void LoadScreens();
    bool _pIsLoading() const { return _isLoading; }

    bool initialiseGameSceneAfterScreenLoad = true;
    bool dontDestroyOnLoad = true;
    bool emulateLowMemInEditor = false;
    std::vector<ScreenLoaderInfo> screensToLoad;
    bool showScreens = false;

protected:
    void Awake() override;
    void startInitialising() override;
    InitialisationState updateInitialisation() override;

private:
    void LoadStep();
    void FinishLoading(ScreenFacade& facade);
    void Finish();

    int _currentScreenLoad = 0;
    int _numScreensToLoad = 0;
    bool _isLoading = false;
};
