/*
 * Carries a scene load from request to completion. An attempt's name, mode and completion are
 * moved from the loader's fields into a shared PendingLoad, which then passes through an optional
 * bundle download and either a routine or a blocking call. Loads that span frames sit in
 * _runningLoads, so that destroying the loader can still complete them. A successful load is
 * recorded in the list shared by all loaders before its completion runs. Completions are emptied
 * out of their holder before being called, which keeps them to one run even when they start
 * another attempt.
 */
#include "presentation/scenes/SceneLoader.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/EngineContext.h"
#include "engine/runtime/Routine.h"
#include "engine/scene/AssetBundle.h"
#include "engine/scene/SceneManager.h"

#include "foundation/files/FileHelper.h"
#include "services/downloads/DownloadRequest_LocalOnly.h"
#include "services/downloads/GlobalDownloadQueue.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <utility>

/// One attempt's own data, fixed when its load starts.
struct SceneLoader::PendingLoad {
    std::string levelName;
    bool additive = false;
    // End-of-frame waits still to do; LoadLevelAsync counts this copy down, so overlapping loads
    // do not use up each other's delay.
    int delayFrames = 0;
    // Emptied by whichever path reports the end, so a later path finds nothing to call.
    DOnLoadComplete onComplete;
};

namespace {

constexpr float kSettleSecondsAfterUnload = 0.1f;

std::vector<std::string>& LoadedSceneNames() {
    static kiln::ContextSlot<std::vector<std::string>> names;
    return names.Get();
}

// The error_code overload keeps a missing or unreadable path from throwing; it simply counts as no
// file.
bool IsFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

kiln::LoadSceneMode ModeOf(bool additive) {
    return additive ? kiln::LoadSceneMode::Additive : kiln::LoadSceneMode::Single;
}

// A completion belongs to game code: whatever it throws stays with it.
void RunCompletion(const SceneLoader::DOnLoadComplete& onComplete, bool success, const kiln::Object* context) {
    if (!onComplete) return;
    try {
        onComplete(success);
    } catch (const std::exception& e) {
        kiln::Debug::LogError(std::string(SceneLoader::LOG_TAG) + "Load completion threw: " + e.what(), context);
    } catch (...) {
        kiln::Debug::LogError(std::string(SceneLoader::LOG_TAG) + "Load completion threw", context);
    }
}

}  // namespace

// The two private flags have no setter, so registering them here is what lets their values be set
// from outside.
void SceneLoader::Reflect(kiln::TypeBuilder<SceneLoader>& type) {
    type.Field("levelName", &SceneLoader::levelName)
        .Field("assetbundle", &SceneLoader::assetbundle)
        .Field("forceLoadIfAlreadyLoaded", &SceneLoader::forceLoadIfAlreadyLoaded)
        .Field("loadAdditively", &SceneLoader::loadAdditively)
        .Field("loadAsync", &SceneLoader::loadAsync)
        .Field("_isClearResourcesOnLoadComplete", &SceneLoader::_isClearResourcesOnLoadComplete)
        .Field("_dontDestroyOnLoad", &SceneLoader::_dontDestroyOnLoad);
}

void SceneLoader::Awake() {
    if (_dontDestroyOnLoad) kiln::DontDestroyOnLoad(&gameObject());
}

void SceneLoader::OnDestroy() {
    // The routines die with the object: their callers still hear the end.
    std::vector<PendingLoadPtr> running = std::move(_runningLoads);
    _runningLoads.clear();
    // Runs over the local list, so a completion that reaches back into the loader cannot disturb
    // the loop. The context is null because the loader is going away.
    for (const PendingLoadPtr& load : running) RunCompletion(std::exchange(load->onComplete, {}), false, nullptr);
    // Covers a completion that no load has taken yet, which the running list does not hold.
    SafeCallOnLoadCompleteAction(false);
}

void SceneLoader::Log(std::string_view message, const kiln::Object* context) const {
    (void)message;
    (void)context;
}

// ---- Attempts -----------------------------------------------------------------------

bool SceneLoader::AttemptLoadLevel(DOnLoadComplete onLoadComplete) {
    Log("AttemptLoadLevel: " + levelName, this);
    _delayFrames = DELAY_FRAMES;
    // Has to come before the new completion is stored, or the new one would be told false instead
    // of the old one.
    SafeCallOnLoadCompleteAction(false);
    _onLoadCompleteAction = std::move(onLoadComplete);

    if (IsSceneLoaded(levelName) && !forceLoadIfAlreadyLoaded) {
        Log("AttemptLoadLevel: already loaded: " + levelName, this);
        // The two results differ on purpose here: the completion's true says the scene is there,
        // the returned false says no load was started.
        SafeCallOnLoadCompleteAction(true);
        return false;
    }
    if (!assetbundle) {
        LoadLevel(nullptr);
        return true;
    }

    const std::string streamingPath = _pStreamingBundlePath();
    const std::string persistentPath = _pPersistentBundlePath();
    const bool isSafeName = FileHelper::IsPlainFileName(levelName + ".assetbundle");
    // The name check comes first and short-circuits, so a levelName that is not a plain file name
    // never gets its paths looked up; it ends in the same error as a missing bundle.
    if (!isSafeName || (!IsFile(streamingPath) && !IsFile(persistentPath))) {
        kiln::Debug::LogError(std::string(LOG_TAG) + "AttemptLoadLevel: Scene bundle not found: '" + streamingPath +
                                  "' or '" + persistentPath + "'",
                              this);
        SafeCallOnLoadCompleteAction(false);
        return false;
    }
    // When both files exist, the streaming copy wins.
    return StartBundleDownload(IsFile(streamingPath) ? streamingPath : persistentPath);
}

bool SceneLoader::StartBundleDownload(const std::string& bundlePath) {
    const std::string url = FileHelper::AddLocalFileUrlScheme(bundlePath);
    GlobalDownloadQueue* queue = GlobalDownloadQueue::_pInstance();
    if (!gameObject().activeInHierarchy() || !queue) {
        // No routine runs on an inactive object, so the download could never be awaited.
        kiln::Debug::LogError(std::string(LOG_TAG) + "AttemptLoadLevel: Cannot download the scene bundle '" + url + "'", this);
        SafeCallOnLoadCompleteAction(false);
        return false;
    }
    auto request = std::make_shared<DownloadRequest_LocalOnly>();
    request->requestUrl(url);
    request->SetAssetType(EDownloadAssetType::ASSET_BUNDLE);
    // A negative result means the request was not queued. The completion is still in
    // _onLoadCompleteAction at this point, so it is reported from there and not through EndLoad.
    if (queue->Download(request, nullptr) < 0) {
        kiln::Debug::LogError(std::string(LOG_TAG) + "AttemptLoadLevel: Cannot queue the scene bundle '" + url + "'", this);
        SafeCallOnLoadCompleteAction(false);
        return false;
    }
    // The attempt owns its settings and completion from here, as a started load does.
    PendingLoadPtr load = TakePendingLoad();
    // Listed while the download runs, so OnDestroy can complete the load with false.
    _runningLoads.push_back(load);
    StartRoutine(AwaitBundle(load, std::move(request), url));
    return true;
}

// The parameters are taken by value because the routine outlives the call that starts it.
kiln::Routine SceneLoader::AwaitBundle(PendingLoadPtr load, std::shared_ptr<DownloadRequest> request, std::string url) {
    // A named wait: a lambda temporary holding a shared_ptr must not sit inside co_await.
    kiln::WaitUntil ended{[request] {
        const DownloadStatus status = request->_pCurrentStatus();
        return status == DownloadStatus::SUCCEEDED || status == DownloadStatus::FAILED || status == DownloadStatus::ERROR;
    }};
    co_await ended;
    // A failed request and a successful one without a bundle both become null here and share the
    // error path below.
    kiln::AssetBundle* bundle = request->_pCurrentStatus() == DownloadStatus::SUCCEEDED ? request->_pAssetBundle() : nullptr;
    if (!bundle) {
        kiln::Debug::LogError(std::string(LOG_TAG) + "AttemptLoadLevel: Scene bundle could not be read: '" + url + "'", this);
        EndLoad(load, false);
        co_return;
    }
    // Taken off the list before StartLoad, which lists an asynchronous load again. Without this
    // the load would be in there twice, and EndLoad removes just one entry.
    auto it = std::find(_runningLoads.begin(), _runningLoads.end(), load);
    if (it != _runningLoads.end()) _runningLoads.erase(it);
    StartLoad(load, bundle);
}

void SceneLoader::LoadLevel(kiln::AssetBundle* bundle) {
    PendingLoadPtr load = TakePendingLoad();
    StartLoad(load, bundle);
}

// Moves the completion out of the loader, so the next attempt's call with false cannot reach a
// load that is already under way.
SceneLoader::PendingLoadPtr SceneLoader::TakePendingLoad() {
    auto load = std::make_shared<PendingLoad>();
    load->levelName = levelName;
    load->additive = loadAdditively;
    load->delayFrames = _delayFrames;
    load->onComplete = std::exchange(_onLoadCompleteAction, {});
    return load;
}

void SceneLoader::StartLoad(const PendingLoadPtr& load, kiln::AssetBundle* bundle) {
    // Tested before the active check, since a blocking load can run on an inactive object without
    // a routine.
    if (!loadAsync) {
        LoadLevelBlocking(load, bundle);
        return;
    }
    if (!gameObject().activeInHierarchy()) {
        // No routine runs on an inactive object, so the load could never end.
        kiln::Debug::LogError(std::string(LOG_TAG) + "LoadLevel: Loader is inactive, cannot load '" + load->levelName + "'",
                              this);
        EndLoad(load, false);
        return;
    }
    _runningLoads.push_back(load);
    // The bundle goes in as a handle, because it may be destroyed during the frames the routine
    // waits.
    StartRoutine(LoadLevelAsync(load, kiln::Ref<kiln::AssetBundle>(bundle)));
}

// ---- Loading --------------------------------------------------------------------------

kiln::Routine SceneLoader::LoadLevelAsync(PendingLoadPtr load, kiln::Ref<kiln::AssetBundle> bundle) {
    // With a delay of 2 the count goes 2, 1, 0, giving two end-of-frame waits before the engine is
    // asked to load.
    while (load->delayFrames > 0) {
        --load->delayFrames;
        co_await kiln::WaitEndOfFrame{};
    }

    Log("LoadLevelAsync: starting: " + load->levelName, this);
    kiln::AsyncOperation operation = kiln::SceneManager::LoadSceneAsync(load->levelName, ModeOf(load->additive));
    if (!operation) {
        EndLoad(load, false);   // the engine has logged why
        co_return;
    }
    // The newest operation replaces an older one here; each routine keeps awaiting its own local
    // copy.
    levelLoader = operation;
    while (!operation.isDone()) co_await kiln::NextFrame{};

    if (bundle.IsSet()) {
        co_await kiln::WaitEndOfFrame{};
        // The handle is resolved after the wait, so a bundle that has gone by then is skipped.
        if (kiln::AssetBundle* loaded = bundle.Get()) loaded->Unload(false);
    }
    if (_isClearResourcesOnLoadComplete) {
        kiln::AsyncOperation unloading = kiln::Resources::UnloadUnusedAssets();
        while (unloading && !unloading.isDone()) co_await kiln::NextFrame{};
        co_await kiln::WaitRealSeconds{kSettleSecondsAfterUnload};
    }
    // Cleared only if it is still this load's operation: when load B has started after load A, A's
    // end leaves B's operation in place. Done before the completion runs, so that code no longer
    // sees the finished operation.
    if (levelLoader.IsSame(operation)) levelLoader = kiln::AsyncOperation();
    OnPostSceneLoad(load);
}

void SceneLoader::LoadLevelBlocking(const PendingLoadPtr& load, kiln::AssetBundle* bundle) {
    Log("LoadLevelBlocking: " + load->levelName, this);
    // Handles: the load may destroy objects, this loader included.
    const kiln::Ref<SceneLoader> self(this);
    const kiln::Ref<kiln::AssetBundle> heldBundle(bundle);
    const bool loaded = kiln::SceneManager::LoadScene(load->levelName, ModeOf(load->additive));
    // Comes before the result is looked at, so the bundle is unloaded after a refused load too.
    if (kiln::AssetBundle* loadedFrom = heldBundle.Get()) loadedFrom->Unload(false);
    if (!self) {
        // A single load made between frames has destroyed a loader that is
        // not kept across scenes: finish the load without it.
        if (loaded) RecordLoadedScene(*load);
        RunCompletion(std::exchange(load->onComplete, {}), loaded, nullptr);
        return;
    }
    if (!loaded) {
        EndLoad(load, false);
        return;
    }
    // An inactive loader cannot run the routine that awaits the unloading, so it skips that step
    // and completes straight away.
    if (!_isClearResourcesOnLoadComplete || !gameObject().activeInHierarchy()) {
        OnPostSceneLoad(load);
        return;
    }
    // From here the blocking load spans frames too, so it is listed for OnDestroy like an
    // asynchronous one.
    _runningLoads.push_back(load);
    StartRoutine(FinishBlockingLoad(load));
}

// Waits for the unloading alone, without the settling pause of the asynchronous path. An empty
// operation counts as done.
kiln::Routine SceneLoader::FinishBlockingLoad(PendingLoadPtr load) {
    kiln::AsyncOperation unloading = kiln::Resources::UnloadUnusedAssets();
    while (unloading && !unloading.isDone()) co_await kiln::NextFrame{};
    OnPostSceneLoad(load);
}

void SceneLoader::OnPostSceneLoad(const PendingLoadPtr& load) {
    Log("OnPostSceneLoad: " + load->levelName, this);
    // Recorded before the completion runs, so a completion that asks for the last loaded scene, or
    // reloads it, finds this one.
    RecordLoadedScene(*load);
    EndLoad(load, true);
}

void SceneLoader::RecordLoadedScene(const PendingLoad& load) {
    if (load.additive) AddLoadedScene(load.levelName);
    else SetLoadedScene(load.levelName);
}

// Accepts a load that was never listed, as with a blocking load or one refused on an inactive
// loader. The entry is removed before the completion runs, so code called from there finds the
// load already gone from the list.
void SceneLoader::EndLoad(const PendingLoadPtr& load, bool success) {
    auto it = std::find(_runningLoads.begin(), _runningLoads.end(), load);
    if (it != _runningLoads.end()) _runningLoads.erase(it);
    RunCompletion(std::exchange(load->onComplete, {}), success, this);
}

void SceneLoader::SafeCallOnLoadCompleteAction(bool success) {
    if (!_onLoadCompleteAction) return;
    // Emptied before the call, because the completion may start a new attempt; that attempt then
    // neither calls this one again nor has its own completion wiped afterwards.
    DOnLoadComplete action = std::exchange(_onLoadCompleteAction, {});
    RunCompletion(action, success, this);
}

// ---- Queries --------------------------------------------------------------------------

bool SceneLoader::isLoading() const { return levelLoader && !levelLoader.isDone(); }

float SceneLoader::_pLoadingProgress() const { return levelLoader ? levelLoader.progress() : 0.0f; }

std::string SceneLoader::_pStreamingBundlePath() const {
    return kiln::Application::streamingAssetsPath() + "/" + GetPlatformFolder() + "/" + levelName + ".assetbundle";
}

std::string SceneLoader::_pPersistentBundlePath() const {
    return kiln::Application::persistentDataPath() + "/" + GetPlatformFolder() + "/" + levelName + ".assetbundle";
}

// ---- Start-up job -------------------------------------------------------------------------

void SceneLoader::OnStartInitialising() {
    // Set before the attempt, which may complete inside the call and set FINISHED; the other order
    // would overwrite that and leave the job unfinished.
    _initialisationState = InitialisationState::INITIALISING;
    // A handle and not the bare pointer, since the completion may run once the loader is gone.
    kiln::Ref<SceneLoader> self(this);
    const bool started = AttemptLoadLevel([self](bool) {
        if (SceneLoader* loader = self.Get()) loader->_initialisationState = InitialisationState::FINISHED;
    });
    if (!started) _initialisationState = InitialisationState::FINISHED;
}

// ---- Loaded list ----------------------------------------------------------------------------

bool SceneLoader::IsSceneLoaded(std::string_view sceneName) {
    const std::vector<std::string>& names = LoadedSceneNames();
    return std::find(names.begin(), names.end(), sceneName) != names.end();
}

bool SceneLoader::IsSceneLoadedLast(std::string_view sceneName) {
    const std::vector<std::string>& names = LoadedSceneNames();
    return !names.empty() && names.back() == sceneName;
}

std::optional<std::string> SceneLoader::_pLastLoadedSceneName() {
    const std::vector<std::string>& names = LoadedSceneNames();
    if (names.empty()) return std::nullopt;
    return names.back();
}

const std::vector<std::string>& SceneLoader::_pLoadedSceneNames() { return LoadedSceneNames(); }

// Keeps names unique and ordered by latest load: adding A to [A, B, C] gives [B, C, A], while
// adding C leaves the list as it is.
void SceneLoader::AddLoadedScene(std::string_view sceneName) {
    std::vector<std::string>& names = LoadedSceneNames();
    if (!names.empty() && names.back() == sceneName) return;
    auto it = std::find(names.begin(), names.end(), sceneName);
    if (it != names.end()) names.erase(it);
    names.emplace_back(sceneName);
}

// The name must be text held outside the list, as load.levelName is, because clear destroys the
// old entries before the new one is copied in.
void SceneLoader::SetLoadedScene(std::string_view sceneName) {
    std::vector<std::string>& names = LoadedSceneNames();
    names.clear();
    names.emplace_back(sceneName);
}
