#pragma once

#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"
#include "engine/scene/AsyncOperation.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {

/// The resource store: assets under content/Resources, found by path without
/// extension ("Config/GameData", "BuildInfo").
///
/// 1. Load<T>(path) tries, in the order of their extensions' names, every
///    registered loader whose type fits T: templates (.prefab.json -> Prefab),
///    data assets (.asset.json -> a ScriptableObject subclass), text
///    (.bytes, .csv, .json, .txt, .xml -> TextAsset); later modules add
///    textures, audio clips, animator controllers the same way
///    (RegisterLoader).
/// 2. The first file that exists is loaded once and cached by file: later
///    loads of the same path return the same object. The asset is named
///    after the file ("GameData") and owned by the engine.
/// 3. A missing file, or one whose asset is not a T, gives nullptr without a
///    message; a file that exists but cannot be read logs one error naming
///    the file (and the object and field, for templates and data assets).
///
/// Returned pointers are loans: keep a Ref<T>. Assets stay loaded until
/// Resources::UnloadAsset, Destroy, or the end of the test world. Main thread
/// only; allowed inside hooks.
class Resources {
public:
    Resources() = delete;

    struct LoadRequest {
        std::string resourcePath;   // "Config/GameData"
        std::string filePath;       // the file on disk
        std::string assetName;      // "GameData"
    };
    /// Makes an asset from a file; nullptr when it cannot (after logging why).
    using Loader = std::function<std::unique_ptr<Object>(const LoadRequest& request)>;

    /// Adds a loader for files ending in `extension` (".png") that make
    /// objects of `type` (or of types derived from it). Registered once per
    /// extension and type, at start-up; a second registration replaces the first.
    static void RegisterLoader(std::string extension, const TypeInfo& type, Loader loader);

    static Object* Load(std::string_view path, const TypeInfo& type);
    template <class T> static T* Load(std::string_view path) { return static_cast<T*>(Load(path, T::StaticType())); }

    /// Every asset of a fitting type in the folder and its subfolders, by file
    /// path order. An empty folder name means all of content/Resources.
    static std::vector<Object*> LoadAll(std::string_view folder, const TypeInfo& type);
    template <class T> static std::vector<T*> LoadAll(std::string_view folder) {
        std::vector<T*> result;
        for (Object* asset : LoadAll(folder, T::StaticType())) result.push_back(static_cast<T*>(asset));
        return result;
    }

    /// Whether some loader has a file for this path (nothing is loaded).
    static bool Exists(std::string_view path);

    /// Sub-assets: objects that live inside one asset file and are named by it
    /// (the groups of an AudioMixer). A data file names one as
    ///     {"asset": "Audio/GameMixer", "sub": "SFX/GUI"}
    /// 1. the asset at the path is loaded, whatever its type;
    /// 2. the finder registered for the asset's type (or its nearest
    ///    registered base) picks the named object;
    /// 3. the field takes it when it fits the field's type.
    /// A missing asset, an asset type without a finder, an unknown name or an
    /// object of another type is an error naming the path and the name.
    struct SubAssetFinder {
        /// The type of the objects it finds.
        const TypeInfo* subType = nullptr;
        /// The object called `name` inside `asset`, or nullptr.
        std::function<Object*(Object& asset, std::string_view name)> find;
        /// The asset that holds `sub`, with `sub`'s name in `outName` (the
        /// name `find` takes back); nullptr when `sub` belongs to none.
        std::function<Object*(const Object& sub, std::string& outName)> ownerOf;
    };
    /// Registered once per asset type, at start-up; a second registration
    /// replaces the first.
    static void RegisterSubAssetFinder(const TypeInfo& assetType, SubAssetFinder finder);

    /// The object named `subName` inside the asset at `path`, when it is a
    /// `type`; otherwise nullptr without a message (as Load). A loan.
    static Object* LoadSubAsset(std::string_view path, std::string_view subName, const TypeInfo& type);
    template <class T> static T* LoadSubAsset(std::string_view path, std::string_view subName) {
        return static_cast<T*>(LoadSubAsset(path, subName, T::StaticType()));
    }

    /// The path an asset was loaded by ("Audio/GameMixer"); empty when it is
    /// not in the store (made in code, unloaded, destroyed).
    static std::string PathOf(const Object& asset);

    /// Destroys a loaded asset now and forgets it; the next Load reads the
    /// file again. Refs to it turn absent. Scene objects are refused (an error).
    static void UnloadAsset(Object* asset);
    /// Forgets cached entries whose asset was destroyed. Live assets stay:
    /// the engine cannot see every handle game code holds, so it never drops
    /// one on its own. Done when it returns (the operation is already done).
    static AsyncOperation UnloadUnusedAssets();

    /// Forgets the cache (the assets themselves are destroyed with the test
    /// world). Loaders stay registered.
    static void Reset();

    /// Files are looked up under Application::dataPath()/Resources.
    static std::string RootFolder();
};

}  // namespace kiln
