#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/scene/AsyncOperation.h"

#include "foundation/init/InitialisationProxy.h"
#include "foundation/init/InitialisationState.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {
class AssetBundle;
}
class DownloadRequest;

/// Loads one scene by name: asynchronously behind a short frame delay (or
/// synchronously), as the only scene or added to the open ones, optionally
/// from a scene bundle file, optionally followed by unloading unused assets.
/// Keeps a class-wide list of the scenes it has loaded. Placed in the boot
/// scene it can be a start-up job through an InitialisationProxy (ITarget).
/// Main thread only.
///
/// Each attempt owns its scene name, mode and completion: a second attempt
/// while a load runs starts a load of its own and leaves the first one
/// running, and every completion runs once, when its own load has ended, with
/// its own result. The loaded list records the scene each load really loaded.
///
/// AttemptLoadLevel(onLoadComplete):
///  1. the frame delay is reset to DELAY_FRAMES;
///  2. a completion of an earlier attempt that never reached a load is
///     called with false;
///  3. `levelName` already in the loaded list and no `forceLoadIfAlreadyLoaded`:
///     the completion runs with true inside the call and the result is false;
///  4. a plain scene: the load starts (LoadLevel) and the result is true;
///  5. a bundle scene (`assetbundle`): the bundle file is looked for at the
///     streaming path, then the persistent path; with neither, one error
///     names both paths, the completion gets false and the result is false.
///     With the file found, a local-only download request for its file
///     address, expecting an ASSET_BUNDLE, is queued on the global download
///     queue (no group) and the result is true. Once the request's status is
///     SUCCEEDED, FAILED or ERROR (checked once per frame), a success with a
///     bundle starts the load of the current settings from it (LoadLevel);
///     anything else logs one error naming the address and the completion
///     gets false. A local-only request reads only the download cache's
///     copies of that address (DownloadRequest), so a bundle that was never
///     cached under it ends as that error, and a start-up job driven by the
///     loader still finishes.
///
/// An asynchronous load, stepped once per frame:
///  1. DELAY_FRAMES end-of-frame waits;
///  2. the engine's asynchronous load (additive or single), awaited;
///  3. with a bundle: an end-of-frame wait, then the bundle is unloaded,
///     keeping the objects made from it;
///  4. with `_isClearResourcesOnLoadComplete`: unused assets are unloaded and
///     awaited, then 0.1 s of unscaled time pass (a frozen game, time scale
///     0, does not stop the load);
///  5. post-load: the scene goes into the loaded list (AddLoadedScene for
///     additive loads, SetLoadedScene otherwise), then the completion (true).
/// A scene the engine refuses (not in the build list, no file) ends the load
/// with the completion false and no list change, after the engine's error.
/// A synchronous load does steps 2, 3 and 5 inside the call; with unused-asset
/// unloading it waits for that (checked once per frame) before step 5.
/// Loads that are still running when the loader's object is destroyed call
/// their completions with false.
class SceneLoader final : public kiln::Behaviour, public InitialisationProxy::ITarget {
    KILN_COMPONENT(SceneLoader, kiln::Behaviour);

public:
    static constexpr const char* LOG_TAG = "[SceneLoader] ";
    static constexpr int DELAY_FRAMES = 2;
    /// Gates only the trace hook (Log), which writes nothing.
    inline static bool DO_DEBUG = true;

    /// Called once with whether the scene was loaded.
    using DOnLoadComplete = std::function<void(bool success)>;

    static void Reflect(kiln::TypeBuilder<SceneLoader>& type);

    // Editor-set (registered), or set by DefaultSceneLoader before each attempt.
    std::string levelName;
    bool assetbundle = false;
    bool forceLoadIfAlreadyLoaded = false;
    bool loadAdditively = false;
    bool loadAsync = true;

    /// The load operation started last, until its load has ended; empty otherwise.
    kiln::AsyncOperation levelLoader;

    /// Starts loading `levelName` with the current settings (see the class
    /// comment); true when a load was started.
    bool AttemptLoadLevel(DOnLoadComplete onLoadComplete);
    /// Starts the load of the current settings now, without the loaded-list
    /// check, taking the completion set by the last attempt (if not taken
    /// yet): the asynchronous routine when `loadAsync` (with the frame delay
    /// as it stands), else the synchronous path. `bundle` (may be null) is
    /// unloaded after the load, keeping its objects.
    void LoadLevel(kiln::AssetBundle* bundle);

    /// A load operation exists and has not finished.
    bool isLoading() const;
    /// The operation's progress as the engine reports it (0..1); 0 without one.
    float _pLoadingProgress() const;
    void UpdateLoadingFeedback() {}

    /// "Android": the bundle folder under the streaming and persistent folders.
    static std::string GetPlatformFolder() { return "Android"; }
    /// <streaming assets>/Android/<levelName>.assetbundle and the same under
    /// the persistent data folder.
    std::string _pStreamingBundlePath() const;
    std::string _pPersistentBundlePath() const;

    // The class-wide list of loaded scenes, oldest first. Scenes loaded by
    // other means (the boot scene) are not in it, and nothing removes names
    // of scenes closed later.
    static bool IsSceneLoaded(std::string_view sceneName);
    static bool IsSceneLoadedLast(std::string_view sceneName);
    /// The last entry; nullopt while the list is empty.
    static std::optional<std::string> _pLastLoadedSceneName();
    static const std::vector<std::string>& _pLoadedSceneNames();
    /// Unchanged when the name is the last entry already; else an earlier
    /// entry of the name is removed and the name appended.
    static void AddLoadedScene(std::string_view sceneName);
    /// The list becomes just this name.
    static void SetLoadedScene(std::string_view sceneName);

    // InitialisationProxy::ITarget: the start-up job ends when the attempt
    // ends, whatever its result (at once when nothing was started).
    InitialisationState _pInitialisationState() const override { return _initialisationState; }
    void _pInitialisationState(InitialisationState state) override { _initialisationState = state; }
    void OnStartInitialising() override;
    InitialisationState OnUpdateInitialising() override { return _initialisationState; }

    /// The trace hook, called at each step; writes nothing.
    void Log(std::string_view message, const kiln::Object* context = nullptr) const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    struct PendingLoad;
    using PendingLoadPtr = std::shared_ptr<PendingLoad>;

    PendingLoadPtr TakePendingLoad();
    void StartLoad(const PendingLoadPtr& load, kiln::AssetBundle* bundle);
    kiln::Routine LoadLevelAsync(PendingLoadPtr load, kiln::Ref<kiln::AssetBundle> bundle);
    bool StartBundleDownload(const std::string& bundlePath);
    kiln::Routine AwaitBundle(PendingLoadPtr load, std::shared_ptr<DownloadRequest> request, std::string url);
    void LoadLevelBlocking(const PendingLoadPtr& load, kiln::AssetBundle* bundle);
    kiln::Routine FinishBlockingLoad(PendingLoadPtr load);
    void OnPostSceneLoad(const PendingLoadPtr& load);
    static void RecordLoadedScene(const PendingLoad& load);
    void EndLoad(const PendingLoadPtr& load, bool success);
    void SafeCallOnLoadCompleteAction(bool success);

    bool _isClearResourcesOnLoadComplete = false;
    bool _dontDestroyOnLoad = true;
    int _delayFrames = DELAY_FRAMES;
    InitialisationState _initialisationState = InitialisationState::WAITING_TO_START;
    /// The completion of the last attempt until a load takes it.
    DOnLoadComplete _onLoadCompleteAction;
    /// Loads started and not yet ended, oldest first.
    std::vector<PendingLoadPtr> _runningLoads;
};
