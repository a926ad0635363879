/*
 * Carries out scene loads and unloads, either inside the call or queued until RunRequestedLoads. A
 * request is reduced to a scene name, FindSource decides whether it can be loaded, ReadScene
 * compiles its data, and LoadNow enters it in the scene table, builds its objects and raises the
 * events. The queues and listeners live in one ManagerState per engine context, while the loaded
 * scenes are in SceneTable and the active scene's handle is in ObjectStore. RunRequestedLoads
 * works through deferred loads, then asynchronous loads, then unloads, and finally records the
 * frame, which is how LoadScene knows whether a Single load has to wait.
 */
#include "engine/scene/SceneManager.h"

#include "engine/scene/AssetBundle.h"
#include "engine/scene/ProjectSettings.h"
#include "engine/scene/detail/SceneBuilder.h"
#include "engine/scene/detail/SceneCompiler.h"
#include "engine/scene/detail/ScenePaths.h"
#include "engine/scene/detail/SceneTable.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/detail/ObjectAccess.h"
#include "engine/core/detail/ObjectStore.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/EngineContext.h"
#include "engine/runtime/Time.h"

#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

namespace kiln {

namespace {

using detail::ObjectStore;
using detail::SceneData;
using detail::SceneTable;

constexpr std::string_view kEmptySceneName = "Empty";

// One entry of either load queue. The deferred queue uses only the name and mode; the other fields
// serve the asynchronous one.
struct PendingLoad {
    std::string name;
    LoadSceneMode mode = LoadSceneMode::Single;
    AsyncOperation operation;            // empty for a deferred LoadScene
    std::int64_t requestFrame = 0;
    // Null until the load reaches the head of asyncLoads; then kept, so a load held back for
    // several frames is compiled only once.
    std::shared_ptr<const SceneData> data;
};

struct PendingUnload {
    int handle = 0;
    AsyncOperation operation;
};

struct ManagerState {
    bool initialised = false;
    // Equal to Time::frameCount() only between the end of a SceneLoads phase and the next frame,
    // which is what InsideFrame tests.
    std::int64_t lastFinishedFrame = 0;   // frame whose SceneLoads phase ran last
    std::deque<PendingLoad> deferred;
    std::deque<PendingLoad> asyncLoads;
    std::vector<PendingUnload> unloads;
    Event<Scene, LoadSceneMode> sceneLoaded;
    Event<Scene> sceneUnloaded;
    Event<Scene, Scene> activeSceneChanged;
};

ContextSlot<ManagerState> gManager;
ManagerState& M() { return gManager.Get(); }

void EnsureInitialised() {
    if (!M().initialised) SceneManager::Initialise();
}

// Between the end of one frame's SceneLoads phase and the start of the next,
// no hook of a scene object is running.
bool InsideFrame() { return Time::frameCount() != M().lastFinishedFrame; }

bool IsLoaded(int handle) {
    const detail::SceneEntry* entry = SceneTable::Get().Find(handle);
    return entry && entry->loaded;
}

// Every object stores its own scene handle, so the whole subtree has to be rewritten, not just the
// root.
void SetSceneRecursive(GameObject& go, int handle) {
    ObjectAccess::sceneHandle(go) = handle;
    Transform& t = go.transform();
    for (int i = 0; i < t.childCount(); ++i) SetSceneRecursive(t.GetChild(i)->gameObject(), handle);
}

// ---- finding a scene's data ------------------------------------------------------

enum class SourceKind { Bundle, File, Empty };

// The order sets the priority: a loaded bundle wins over a file, and the built-in "Empty" applies
// only when neither provides a scene of that name.
std::optional<SourceKind> FindSource(const std::string& name) {
    if (name.empty()) return std::nullopt;
    if (AssetBundle::FindScene(name)) return SourceKind::Bundle;
    // With the error_code overload, a file system error counts as "no such file" instead of
    // throwing.
    std::error_code ec;
    if (ProjectSettings::BuildIndexOf(name) >= 0 &&
        std::filesystem::is_regular_file(Application::dataPath() + "/" + detail::ScenePathOf(name), ec))
        return SourceKind::File;
    if (name == kEmptySceneName) return SourceKind::Empty;
    return std::nullopt;
}

bool CheckLoadable(const std::string& name, const char* call) {
    if (FindSource(name)) return true;
    std::string why = "it has not been added to the build settings or the AssetBundle has not been loaded";
    // A listed name that still has no source can only lack its file, so the message names the file
    // instead of the build settings.
    if (ProjectSettings::BuildIndexOf(name) >= 0) why = "its file " + detail::ScenePathOf(name) + " is missing";
    Debug::LogError(std::string(call) + ": scene '" + name + "' couldn't be loaded because " + why + ".");
    return false;
}

// The scene's compiled data; a malformed file gives an empty scene (its errors logged).
std::shared_ptr<const SceneData> ReadScene(const std::string& name) {
    using detail::SceneCompiler;
    std::shared_ptr<const SceneData> data;
    std::string source;
    // The source is looked up again here because a queued load may run long after CheckLoadable
    // accepted it, and the bundle or file may be gone by then.
    if (const Json* bundled = AssetBundle::FindScene(name, &source)) {
        data = SceneCompiler::Compile(*bundled, source, SceneCompiler::Kind::Scene);
    } else if (FindSource(name) == SourceKind::File) {
        const std::string path = detail::ScenePathOf(name);
        std::ifstream in(Application::dataPath() + "/" + path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        data = SceneCompiler::CompileText(text.str(), path, SceneCompiler::Kind::Scene);
    } else if (name != kEmptySceneName) {
        Debug::LogError("SceneManager: scene '" + name + "' is no longer available; an empty scene is loaded");
    }
    // Callers dereference the result without a check, so a null result is replaced by a default
    // SceneData.
    return data ? data : std::make_shared<const SceneData>();
}

// ---- loading and unloading now -----------------------------------------------------

void UnloadAllForSingleLoad() {
    ObjectStore& store = ObjectStore::Get();
    // A copy, not a reference: the loops below still need the old handles while MarkUnloaded and
    // the listeners change the table.
    const std::vector<int> old = SceneTable::Get().loaded();
    const int kept = store.keptSceneHandle;
    // Objects in the kept scene are spared. The kept > 0 test matters while no kept scene exists:
    // the handle is then 0, and objects without a scene would otherwise match it.
    store.DestroyScene(0, [kept](const GameObject& go) { return kept > 0 && go.scene().handle() == kept; });
    for (int handle : old) SceneTable::Get().MarkUnloaded(handle);
    // A second loop, so that every old scene is already marked unloaded when the first listener
    // runs.
    for (int handle : old) M().sceneUnloaded.Invoke(Scene(handle));
}

void LoadNow(const std::string& name, LoadSceneMode mode, const SceneData& data) {
    ObjectStore& store = ObjectStore::Get();
    // Taken before the unload and the switch below, since activeSceneChanged has to report the
    // scene that was active before this load.
    const Scene previousActive(store.activeSceneHandle);
    if (mode == LoadSceneMode::Single) UnloadAllForSingleLoad();
    const detail::SceneEntry& entry = SceneTable::Get().Add(name, detail::ScenePathOf(name), ProjectSettings::BuildIndexOf(name));
    const Scene scene(entry.handle);
    SceneTable::Get().MarkLoaded(entry.handle);
    // Set before Build so that objects created in Awake hooks join the new scene. An Additive load
    // takes over only when the active scene is no longer loaded.
    if (mode == LoadSceneMode::Single || !IsLoaded(store.activeSceneHandle)) store.activeSceneHandle = entry.handle;
    detail::BuildOptions options;
    options.sceneHandle = entry.handle;
    detail::SceneBuilder::Build(data, options);
    // Checked again after Build because hooks may have changed the active scene. Going from scene
    // 3 to 4 raises (3, 4); if an Awake hook has made 5 active, SetActiveScene has already raised
    // (4, 5) and nothing is raised here.
    if (store.activeSceneHandle == scene.handle() && previousActive != scene) M().activeSceneChanged.Invoke(previousActive, scene);
    M().sceneLoaded.Invoke(scene, mode);
}

void UnloadNow(const PendingUnload& unload) {
    ObjectStore& store = ObjectStore::Get();
    // A Single load earlier in the same phase may already have unloaded this scene. The work is
    // then skipped, but the operation below still finishes, so nobody waits on it forever.
    if (IsLoaded(unload.handle)) {
        store.DestroyScene(unload.handle);
        SceneTable::Get().MarkUnloaded(unload.handle);
        const Scene scene(unload.handle);
        if (store.activeSceneHandle == unload.handle) {
            // Read after MarkUnloaded, so the scene being removed cannot be picked as its own
            // successor. With 2, 3 and 5 loaded and 3 active, unloading 3 makes 2 active.
            const auto& loaded = SceneTable::Get().loaded();
            store.activeSceneHandle = loaded.empty() ? 0 : loaded.front();
            M().activeSceneChanged.Invoke(scene, Scene(store.activeSceneHandle));
        }
        M().sceneUnloaded.Invoke(scene);
    }
    unload.operation.Finish();
}

// ---- the SceneLoads phase -------------------------------------------------------------

void RunAsyncLoads() {
    auto& queue = M().asyncLoads;
    while (!queue.empty()) {
        // Only the head is ever read or activated, so a load whose allowSceneActivation is off
        // holds up all those queued behind it.
        PendingLoad& head = queue.front();
        if (!head.data) {
            head.data = ReadScene(head.name);
            head.operation.ReportProgress(0.9f);
        }
        // A load requested in frame 10 is read in that frame's phase at the earliest and stops
        // here, since 10 <= 10; it activates in frame 11. A second load from frame 10 is read and
        // activated in the same pass, right after the first.
        if (!head.operation.allowSceneActivation() || Time::frameCount() <= head.requestFrame) return;
        // Taken off the queue before LoadNow runs hooks. Loads those hooks request are appended
        // with the current frame as requestFrame, so this loop may read them but won't activate
        // them until a later frame.
        PendingLoad load = std::move(head);
        queue.pop_front();
        LoadNow(load.name, load.mode, *load.data);
        load.operation.Finish();
    }
}

}  // namespace

void SceneManager::RunRequestedLoads() {
    ManagerState& m = M();
    if (!m.initialised) return;
    std::deque<PendingLoad> deferred;
    // Swapped out because hooks run by LoadNow may call LoadScene, which must not grow the deque
    // being iterated. Such requests stay in m.deferred for the next phase.
    deferred.swap(m.deferred);
    // Each request is carried out in full: two Single loads asked for in one frame both run their
    // hooks, and the second replaces the first.
    for (PendingLoad& load : deferred) LoadNow(load.name, load.mode, *ReadScene(load.name));
    RunAsyncLoads();
    std::vector<PendingUnload> unloads;
    unloads.swap(m.unloads);
    for (const PendingUnload& unload : unloads) UnloadNow(unload);
    // Written last, so hooks and listeners running in this phase still count as inside the frame.
    // Written earlier, a Single load from an Awake hook would destroy its caller at once.
    m.lastFinishedFrame = Time::frameCount();
}

namespace {

// Objects made before the first scene existed join it.
void AdoptSceneless(int handle) {
    for (GameObject* root : ObjectStore::Get().roots())
        if (root->scene().handle() == 0) SetSceneRecursive(*root, handle);
}

}  // namespace

void SceneManager::Initialise() {
    ManagerState& m = M();
    if (m.initialised) return;
    // Set before the work below, so a SceneManager call made during it returns from
    // EnsureInitialised instead of starting over.
    m.initialised = true;
    // Makes InsideFrame false until the frame count moves on, which lets a Single load at start-up
    // complete inside the call.
    m.lastFinishedFrame = Time::frameCount();
    ProjectSettings::Load();
    ObjectStore& store = ObjectStore::Get();
    if (IsLoaded(store.activeSceneHandle)) return;
    const detail::SceneEntry& entry = SceneTable::Get().Add("Untitled", "", -1);
    SceneTable::Get().MarkLoaded(entry.handle);
    store.activeSceneHandle = entry.handle;
    AdoptSceneless(entry.handle);
}


bool SceneManager::LoadScene(std::string_view nameOrPath, LoadSceneMode mode) {
    EnsureInitialised();
    const std::string name = detail::SceneNameOf(nameOrPath);
    if (!CheckLoadable(name, "LoadScene")) return false;
    // Only Single loads have to wait, because they destroy existing objects, possibly the caller's
    // own. An Additive load destroys nothing and runs at once.
    if (mode == LoadSceneMode::Single && InsideFrame()) {
        M().deferred.push_back({name, mode, {}, Time::frameCount(), nullptr});
        return true;
    }
    LoadNow(name, mode, *ReadScene(name));
    return true;
}

// An empty name is the sign of an index out of range. A valid index becomes a name and takes the
// path of the other overload, which also reports a missing file.
bool SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    const std::string name = ProjectSettings::SceneNameByBuildIndex(buildIndex);
    if (name.empty()) {
        Debug::LogError("LoadScene: build index " + std::to_string(buildIndex) + " is out of range (the build list has " +
                        std::to_string(ProjectSettings::SceneCount()) + " scenes)");
        return false;
    }
    return LoadScene(name, mode);
}

AsyncOperation SceneManager::LoadSceneAsync(std::string_view nameOrPath, LoadSceneMode mode) {
    EnsureInitialised();
    const std::string name = detail::SceneNameOf(nameOrPath);
    if (!CheckLoadable(name, "LoadSceneAsync")) return {};
    AsyncOperation operation = AsyncOperation::Start();
    M().asyncLoads.push_back({name, mode, operation, Time::frameCount(), nullptr});
    return operation;
}

AsyncOperation SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    const std::string name = ProjectSettings::SceneNameByBuildIndex(buildIndex);
    if (name.empty()) {
        Debug::LogError("LoadSceneAsync: build index " + std::to_string(buildIndex) + " is out of range");
        return {};
    }
    return LoadSceneAsync(name, mode);
}

AsyncOperation SceneManager::UnloadSceneAsync(Scene scene) {
    EnsureInitialised();
    if (!scene.isLoaded()) {
        Debug::LogError("UnloadSceneAsync: scene '" + scene.name() + "' is not loaded");
        return {};
    }
    if (scene.handle() == ObjectStore::Get().keptSceneHandle) {
        Debug::LogError("UnloadSceneAsync: the scene 'DontDestroyOnLoad' cannot be unloaded");
        return {};
    }
    // A repeated request for the same scene gets the operation already pending, so each scene is
    // queued once.
    for (const PendingUnload& pending : M().unloads)
        if (pending.handle == scene.handle()) return pending.operation;
    if (SceneTable::Get().loaded().size() <= 1) {
        Debug::LogWarning("UnloadSceneAsync: unloading the last loaded scene '" + scene.name() +
                          "' is not supported; load another scene with LoadSceneMode::Single instead");
        return {};
    }
    AsyncOperation operation = AsyncOperation::Start();
    M().unloads.push_back({scene.handle(), operation});
    return operation;
}

// When several loaded scenes share the name, GetSceneByName picks the first, and only that one is
// unloaded.
AsyncOperation SceneManager::UnloadSceneAsync(std::string_view sceneName) {
    const Scene scene = GetSceneByName(sceneName);
    if (!scene.IsValid()) {
        Debug::LogError("UnloadSceneAsync: no loaded scene is named '" + std::string(sceneName) + "'");
        return {};
    }
    return UnloadSceneAsync(scene);
}

Scene SceneManager::GetActiveScene() {
    EnsureInitialised();
    return Scene(ObjectStore::Get().activeSceneHandle);
}

bool SceneManager::SetActiveScene(Scene scene) {
    EnsureInitialised();
    ObjectStore& store = ObjectStore::Get();
    if (!scene.isLoaded() || scene.handle() == store.keptSceneHandle) {
        Debug::LogError("SetActiveScene: scene '" + scene.name() + "' is not a loaded scene");
        return false;
    }
    const Scene previous(store.activeSceneHandle);
    // Choosing the scene that is already active succeeds without raising activeSceneChanged.
    if (previous == scene) return true;
    // Stored before the event, so listeners calling GetActiveScene already get the new scene.
    store.activeSceneHandle = scene.handle();
    M().activeSceneChanged.Invoke(previous, scene);
    return true;
}

Scene SceneManager::GetSceneByName(std::string_view nameOrPath) {
    const std::string name = detail::SceneNameOf(nameOrPath);
    for (int handle : SceneTable::Get().loaded())
        if (Scene(handle).name() == name) return Scene(handle);
    return {};
}

Scene SceneManager::GetSceneByBuildIndex(int buildIndex) {
    for (int handle : SceneTable::Get().loaded())
        if (buildIndex >= 0 && Scene(handle).buildIndex() == buildIndex) return Scene(handle);
    return {};
}

Scene SceneManager::GetSceneAt(int index) {
    const auto& loaded = SceneTable::Get().loaded();
    if (index < 0 || index >= static_cast<int>(loaded.size())) return {};
    return Scene(loaded[static_cast<std::size_t>(index)]);
}

int SceneManager::sceneCount() { return static_cast<int>(SceneTable::Get().loaded().size()); }

int SceneManager::sceneCountInBuildSettings() { return ProjectSettings::SceneCount(); }

// The same test LoadScene applies, but without logging an error.
bool SceneManager::CanBeLoaded(std::string_view nameOrPath) { return FindSource(detail::SceneNameOf(nameOrPath)).has_value(); }

Scene SceneManager::CreateScene(std::string_view name) {
    EnsureInitialised();
    if (name.empty()) {
        Debug::LogError("CreateScene: a scene needs a name");
        return {};
    }
    const detail::SceneEntry& entry = SceneTable::Get().Add(std::string(name), "", -1);
    SceneTable::Get().MarkLoaded(entry.handle);
    return Scene(entry.handle);
}

bool SceneManager::MoveGameObjectToScene(GameObject* object, Scene scene) {
    if (!object) return false;
    // Children are refused because moving one alone would leave it with a different scene handle
    // from its parent's.
    if (object->ParentObject() || !scene.isLoaded()) {
        Debug::LogError("MoveGameObjectToScene: " + object->ToString() + " must be a root object and '" + scene.name() +
                            "' a loaded scene",
                        object);
        return false;
    }
    SetSceneRecursive(*object, scene.handle());
    return true;
}

Event<Scene, LoadSceneMode>& SceneManager::sceneLoaded() { return M().sceneLoaded; }
Event<Scene>& SceneManager::sceneUnloaded() { return M().sceneUnloaded; }
Event<Scene, Scene>& SceneManager::activeSceneChanged() { return M().activeSceneChanged; }

void DontDestroyOnLoad(Object* target) {
    GameObject* go = dynamic_cast<GameObject*>(target);
    // A component stands for its object, so the root check and the move below apply to the object
    // that owns it.
    if (auto* component = dynamic_cast<Component*>(target)) go = &component->gameObject();
    if (!go) return;
    if (go->ParentObject()) {
        Debug::LogWarning("DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.", go);
        return;
    }
    // Changing the scene handle is enough to keep the tree: UnloadAllForSingleLoad spares objects
    // by comparing that handle with the kept scene's.
    SetSceneRecursive(*go, SceneTable::Get().EnsureKeptScene());
}

}  // namespace kiln
