#pragma once

#include "engine/core/Event.h"
#include "engine/core/Scene.h"
#include "engine/scene/AsyncOperation.h"

#include <string_view>

namespace kiln {

class GameObject;
class Object;

enum class LoadSceneMode : int { Single = 0, Additive = 1 };

/// Loads and unloads scenes: content/Scenes/NAME.scene.json files listed in
/// ProjectSettings' build list (by name, path or build index), scenes held by
/// loaded AssetBundles (no build-list entry needed), and "Empty", which loads
/// as an empty scene even without a file.
///
/// A load makes every object, component and field of the file, then runs
/// Awake and OnEnable object by object in file order (see SceneBuilder), then
/// raises activeSceneChanged (Single) and sceneLoaded. Start follows in the
/// next frame as for any new behaviour.
///
/// Single loads:
///  1. every object that is not kept (DontDestroyOnLoad) is destroyed, their
///     OnDisable and OnDestroy running before any Awake of the new scene, and
///     every loaded scene is unloaded (sceneUnloaded for each);
///  2. the new scene becomes the active one before its objects are made, so
///     objects created in its Awake hooks belong to it.
/// LoadScene with Additive completes inside the call. LoadScene with Single
/// completes inside the call when made outside the frame's hooks (start-up, a
/// test between frames); asked for during a frame (from a hook, a routine, a
/// listener) it runs at this frame's SceneLoads phase, so the caller's own
/// object is never destroyed under it.
///
/// Asynchronous loads finish at the SceneLoads phase of a later frame, one at
/// a time in request order; see AsyncOperation for the progress values.
///
/// Call Initialise once after Engine::Initialise (the program and the test
/// world do); any other call initialises on first use. Main thread only.
class SceneManager {
public:
    SceneManager() = delete;

    /// Reads ProjectSettings (applying the fixed step) and, when no scene is
    /// loaded, opens an empty scene "Untitled" as the active one (objects that
    /// exist already move into it). A second call does nothing. Scenes, pending
    /// operations and listeners belong to the engine context.
    static void Initialise();
    /// The SceneLoads phase's work (the engine's frame list runs it): loads
    /// and unloads asked for during the frame. Nothing before Initialise.
    static void RunRequestedLoads();

    /// False (and one error) when the scene cannot be loaded; true when it was
    /// loaded, or, for a Single load asked for during a frame, will be at the
    /// end of this frame.
    static bool LoadScene(std::string_view nameOrPath, LoadSceneMode mode = LoadSceneMode::Single);
    static bool LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    /// An empty operation (and one error) when the scene cannot be loaded.
    static AsyncOperation LoadSceneAsync(std::string_view nameOrPath, LoadSceneMode mode = LoadSceneMode::Single);
    static AsyncOperation LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    /// Destroys the scene's objects at the next SceneLoads phase. An empty
    /// operation for a scene that is not loaded (an error), for the kept scene
    /// (an error) and for the last loaded scene (a warning: load another one
    /// with Single instead).
    static AsyncOperation UnloadSceneAsync(Scene scene);
    static AsyncOperation UnloadSceneAsync(std::string_view sceneName);

    /// The scene new objects go to; invalid before Initialise.
    static Scene GetActiveScene();
    /// False (and an error) for a scene that is not loaded or is the kept one.
    static bool SetActiveScene(Scene scene);
    /// A loaded scene by name or path (the first loaded of that name); invalid when none.
    static Scene GetSceneByName(std::string_view nameOrPath);
    static Scene GetSceneByBuildIndex(int buildIndex);
    /// Loaded scenes by load order, 0 .. sceneCount()-1; invalid out of range.
    static Scene GetSceneAt(int index);
    /// Loaded scenes, the kept "DontDestroyOnLoad" scene not counted.
    static int sceneCount();
    static int sceneCountInBuildSettings();
    /// In a loaded bundle; or in the build list with its file present; or "Empty".
    static bool CanBeLoaded(std::string_view nameOrPath);
    /// A new empty loaded scene (not active); invalid (and an error) for an empty name.
    static Scene CreateScene(std::string_view name);
    /// Moves a root object (with its children) to a loaded scene; false and
    /// an error for a child object or a scene that is not loaded.
    static bool MoveGameObjectToScene(GameObject* object, Scene scene);

    static Event<Scene, LoadSceneMode>& sceneLoaded();
    static Event<Scene>& sceneUnloaded();
    /// (previous active scene, new active scene).
    static Event<Scene, Scene>& activeSceneChanged();
};

/// Keeps a root object (or the root object of a component) and its children
/// across Single loads by moving it to the scene "DontDestroyOnLoad". On a
/// child object it does nothing but log the warning "DontDestroyOnLoad only
/// works for root GameObjects or components on root GameObjects." Null or a
/// non-scene object: nothing. Allowed inside hooks (Awake included).
void DontDestroyOnLoad(Object* target);

}  // namespace kiln
