/*
 * Finds, loads and caches assets by their path under the Resources folder. A normalised path plus
 * a loader's extension makes a key, which is both the cache key and the file's path below the
 * root; loading looks in the cache before the disk. PathOf goes back from an object to its path,
 * and the reference functions use both directions to read and write asset references. Loaders and
 * finders are kept for the whole process, cached assets per engine context. The lookups that need
 * loaders call RegisterEngine first, since without loaders no file would match.
 */
#include "engine/resources/Resources.h"

#include "engine/EngineRegistration.h"
#include "engine/resources/ScriptableObject.h"
#include "engine/resources/TextAsset.h"
#include "engine/resources/FileText.h"
#include "engine/resources/detail/DataAssetReader.h"
#include "engine/resources/detail/ResourcesRegistration.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/detail/ObjectStore.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/EngineContext.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>

namespace kiln {

namespace {

namespace fs = std::filesystem;

// The extension includes its leading dot, because it is appended directly to the resource path.
// Extension and type together identify an entry, so one extension can serve several types.
struct LoaderEntry {
    std::string extension;
    const TypeInfo* type;
    Resources::Loader load;
};

// At most one entry exists per asset type. WriteAssetReference tries them in order and takes the
// first that yields a path.
struct SubAssetEntry {
    const TypeInfo* assetType;
    Resources::SubAssetFinder finder;
};

// Loaders register once per process; the cache belongs to the engine context.
struct Registrations {
    std::vector<LoaderEntry> loaders;                       // sorted by extension, then type name
    std::vector<SubAssetEntry> subAssetFinders;             // registration order
};
struct Cache {
    std::map<std::string, Ref<Object>, std::less<>> cache;  // "Config/GameData.asset.json" -> asset
};

Registrations& R() {
    static auto* registrations = new Registrations();
    return *registrations;
}

Cache& C() {
    static ContextSlot<Cache> cache;
    return cache.Get();
}

// Accepts both directions: a ScriptableObject loader may produce the derived type wanted, and a
// request for Object may be met by any derived loader. This only picks candidates, so callers
// check the loaded asset's real type afterwards.
bool Fits(const LoaderEntry& loader, const TypeInfo& wanted) {
    return loader.type->IsA(wanted) || wanted.IsA(*loader.type);
}

// The path inside content/Resources, with "." and ".." resolved and leading
// slashes dropped ("" is the folder itself); nullopt (after one error) when it
// would leave the folder. Paths come from content, so none may name a file
// outside it.
std::optional<std::string> Normalise(std::string_view path) {
    // The parts are views into `path` and are copied only when joined. "/UI//./Old/../Main" gives
    // "UI/Main".
    std::vector<std::string_view> parts;
    std::size_t at = 0;
    while (at <= path.size()) {
        std::size_t end = path.find_first_of("/\\", at);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(at, end - at);
        if (part == "..") {
            // Checked at each step, not on the final result: "UI/../../x" is refused at its second
            // "..", and "../Resources/x" is refused although it would lead back inside.
            if (parts.empty()) {
                Debug::LogError("Resources: the path '" + std::string(path) + "' leads outside the Resources folder; refused");
                return std::nullopt;
            }
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = end + 1;
    }
    std::string normalised;
    for (std::string_view part : parts) {
        if (!normalised.empty()) normalised += '/';
        normalised += part;
    }
    return normalised;
}

std::string AssetNameOf(const std::string& resourcePath) {
    const std::size_t slash = resourcePath.find_last_of('/');
    return slash == std::string::npos ? resourcePath : resourcePath.substr(slash + 1);
}

bool ReadText(const std::string& filePath, std::string& out) { return ReadWholeFile(filePath, out); }

// An entry can outlive its asset, in which case its Ref is null and this returns nullptr, so
// callers load the file again.
Object* CachedAsset(const std::string& key) {
    auto it = C().cache.find(key);
    return it == C().cache.end() ? nullptr : it->second.Get();
}

// Loads one file through one loader, adopts and caches it.
Object* LoadFile(const LoaderEntry& loader, const std::string& resourcePath, const std::string& key) {
    Resources::LoadRequest request{resourcePath, Resources::RootFolder() + "/" + key, AssetNameOf(resourcePath)};
    std::unique_ptr<Object> made;
    detail::CallGuarded(nullptr, "Resources.Load", [&] { made = loader.load(request); });
    // Failures are not cached; the next request tries the file again.
    if (!made) return nullptr;
    if (made->name().empty()) made->SetName(request.assetName);
    Object* asset = detail::ObjectStore::Get().Adopt(std::move(made));
    // Cached before the creation callback runs, so a Load of the same path from inside that
    // callback finds this asset and does not load a second one.
    C().cache[key] = Ref<Object>(asset);
    if (auto* data = dynamic_cast<ScriptableObject*>(asset)) detail::RunScriptableObjectCreation(*data);
    return asset;
}

// The longest registered extension that ends `fileName`, or nullptr.
const LoaderEntry* LoaderForFile(const std::string& fileName) {
    // "Main.asset.json" ends in both ".json" and ".asset.json"; the longer one wins, so it is read
    // as a data asset and not as text. On equal length the first in the sorted list stays.
    const LoaderEntry* best = nullptr;
    for (const LoaderEntry& loader : R().loaders) {
        const std::string& ext = loader.extension;
        // The <= also skips a file named exactly like the extension, which would leave an empty
        // path.
        if (fileName.size() <= ext.size() || fileName.compare(fileName.size() - ext.size(), ext.size(), ext) != 0) continue;
        if (!best || ext.size() > best->extension.size()) best = &loader;
    }
    return best;
}

std::unique_ptr<Object> LoadTextFile(const Resources::LoadRequest& request) {
    std::string text;
    if (!ReadText(request.filePath, text)) return nullptr;
    return std::make_unique<TextAsset>(std::move(text));
}

std::unique_ptr<Object> LoadDataAssetFile(const Resources::LoadRequest& request) {
    std::string text;
    if (!ReadText(request.filePath, text)) return nullptr;
    return detail::ReadDataAssetText(text, "Resources/" + request.resourcePath + ".asset.json");
}

Object* LoadForReference(const std::string& path, const TypeInfo* expected) {
    return Resources::Load(path, expected ? *expected : Object::StaticType());
}

// The finder of the asset's type, else of its nearest registered base.
const Resources::SubAssetFinder* FinderFor(const TypeInfo& assetType) {
    // The type chain is the outer loop, so a finder for a nearer type wins over one for its base,
    // whatever the registration order.
    for (const TypeInfo* type = &assetType; type; type = type->base())
        for (const SubAssetEntry& entry : R().subAssetFinders)
            if (entry.assetType == type) return &entry.finder;
    return nullptr;
}

Object* FindSubAsset(const std::string& path, const std::string& subName, const TypeInfo* expected, std::string& error) {
    // Loaded as plain Object because `expected` describes the named object inside, not the asset
    // that holds it.
    Object* asset = Resources::Load(path, Object::StaticType());
    if (!asset) {
        error = "asset '" + path + "' not found";
        return nullptr;
    }
    const Resources::SubAssetFinder* finder = FinderFor(asset->GetType());
    if (!finder || !finder->find) {
        error = "asset '" + path + "' (" + asset->GetType().shortName() + ") holds no named objects; drop 'sub'";
        return nullptr;
    }
    Object* sub = finder->find(*asset, subName);
    if (!sub) {
        error = "asset '" + path + "' has no '" + subName + "'";
        return nullptr;
    }
    if (expected && !sub->GetType().IsA(*expected)) {
        error = "'" + subName + "' in asset '" + path + "' is a " + sub->GetType().shortName() + ", not a " +
                expected->shortName();
        return nullptr;
    }
    return sub;
}

Json WriteAssetReference(const Object& target) {
    // A cached asset is written by its own path, as {"asset": "UI/Main"}. Otherwise the loop looks
    // for an owner that has a path and adds the object's name as "sub". The result is null when
    // neither has one.
    if (std::string path = Resources::PathOf(target); !path.empty()) return Json{{"asset", path}};
    for (const SubAssetEntry& entry : R().subAssetFinders) {
        const Resources::SubAssetFinder& finder = entry.finder;
        if (!finder.ownerOf || !finder.subType || !target.GetType().IsA(*finder.subType)) continue;
        std::string name;
        const Object* owner = finder.ownerOf(target, name);
        if (!owner) continue;
        if (std::string path = Resources::PathOf(*owner); !path.empty()) return Json{{"asset", path}, {"sub", name}};
    }
    return nullptr;
}

}  // namespace

std::string Resources::RootFolder() { return Application::dataPath() + "/Resources"; }

void Resources::RegisterLoader(std::string extension, const TypeInfo& type, Loader loader) {
    auto& loaders = R().loaders;
    // Registering the same extension and type again replaces the old loader, so repeated
    // registration leaves no duplicates. This must run before `extension` is moved from below.
    std::erase_if(loaders, [&](const LoaderEntry& e) { return e.extension == extension && e.type == &type; });
    loaders.push_back({std::move(extension), &type, std::move(loader)});
    // Registration order across files is not fixed; the lookup order must be.
    std::sort(loaders.begin(), loaders.end(), [](const LoaderEntry& a, const LoaderEntry& b) {
        // Gives ".asset.json", ".bytes", ".csv", ".json", ".txt", ".xml" for the loaders
        // registered here, the order in which Load tries them.
        return a.extension != b.extension ? a.extension < b.extension : a.type->fullName() < b.type->fullName();
    });
}

Object* Resources::Load(std::string_view path, const TypeInfo& type) {
    detail::RegisterEngine();   // the loaders
    // A refused path and the Resources folder itself both become "", and neither names an asset.
    const std::string resourcePath = Normalise(path).value_or("");
    if (resourcePath.empty()) return nullptr;
    // The cache is searched for all extensions before any file is opened, so a fitting asset
    // already loaded wins over an unloaded file whose extension sorts earlier.
    for (const LoaderEntry& loader : R().loaders) {
        if (!Fits(loader, type)) continue;
        if (Object* cached = CachedAsset(resourcePath + loader.extension))
            if (cached->GetType().IsA(type)) return cached;
    }
    for (const LoaderEntry& loader : R().loaders) {
        if (!Fits(loader, type)) continue;
        const std::string key = resourcePath + loader.extension;
        if (CachedAsset(key)) continue;   // loaded, but not a fitting type
        std::error_code ec;
        if (!fs::is_regular_file(RootFolder() + "/" + key, ec)) continue;
        // An asset of the wrong type stays cached, but the search goes on with the next loader.
        if (Object* asset = LoadFile(loader, resourcePath, key); asset && asset->GetType().IsA(type)) return asset;
    }
    return nullptr;
}

std::vector<Object*> Resources::LoadAll(std::string_view folder, const TypeInfo& type) {
    detail::RegisterEngine();   // the loaders
    std::vector<Object*> result;
    // Unlike in Load, an empty path is valid here and means the whole Resources tree; only a
    // refused one ends the call.
    const std::optional<std::string> normalised = Normalise(folder);
    if (!normalised) return result;
    const std::string& prefix = *normalised;
    const fs::path root = RootFolder();
    std::error_code ec;
    const fs::path start = prefix.empty() ? root : root / prefix;
    if (!fs::is_directory(start, ec)) return result;
    std::vector<std::string> files;
    // An error while walking ends the walk, and the files found until then are still used. Paths
    // are made relative to the root with forward slashes, so they equal the keys Load builds.
    for (auto it = fs::recursive_directory_iterator(start, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(fs::relative(it->path(), root, ec).generic_string());
    // Directory order is unspecified; sorting makes the load order and the result repeatable.
    std::sort(files.begin(), files.end());
    for (const std::string& key : files) {
        const LoaderEntry* loader = LoaderForFile(key);
        if (!loader || !Fits(*loader, type)) continue;
        Object* asset = CachedAsset(key);
        if (!asset) asset = LoadFile(*loader, key.substr(0, key.size() - loader->extension.size()), key);
        if (asset && asset->GetType().IsA(type) && std::find(result.begin(), result.end(), asset) == result.end())
            result.push_back(asset);
    }
    return result;
}

// Asks about the path with any loader's extension, whatever the type. A living cached asset counts
// even if its file has since been removed.
bool Resources::Exists(std::string_view path) {
    detail::RegisterEngine();   // the loaders
    const std::string resourcePath = Normalise(path).value_or("");
    if (resourcePath.empty()) return false;
    std::error_code ec;
    for (const LoaderEntry& loader : R().loaders)
        if (CachedAsset(resourcePath + loader.extension) || fs::is_regular_file(RootFolder() + "/" + resourcePath + loader.extension, ec))
            return true;
    return false;
}

void Resources::RegisterSubAssetFinder(const TypeInfo& assetType, SubAssetFinder finder) {
    auto& finders = R().subAssetFinders;
    // A replaced finder moves to the end of the list, which changes its turn in
    // WriteAssetReference.
    std::erase_if(finders, [&](const SubAssetEntry& e) { return e.assetType == &assetType; });
    finders.push_back({&assetType, std::move(finder)});
}

Object* Resources::LoadSubAsset(std::string_view path, std::string_view subName, const TypeInfo& type) {
    detail::RegisterEngine();   // the loaders
    std::string ignored;
    const std::optional<std::string> resourcePath = Normalise(path);
    if (!resourcePath) return nullptr;
    return FindSubAsset(*resourcePath, std::string(subName), &type, ignored);
}

std::string Resources::PathOf(const Object& asset) {
    for (const auto& [key, ref] : C().cache) {
        // The second test passes over a destroyed asset whose entry is still in the cache.
        if (!ref.IsSame(&asset) || !ref) continue;
        if (const LoaderEntry* loader = LoaderForFile(key)) return key.substr(0, key.size() - loader->extension.size());
    }
    return {};
}

void Resources::UnloadAsset(Object* asset) {
    if (!asset) return;
    if (dynamic_cast<GameObject*>(asset) || dynamic_cast<Component*>(asset)) {
        Debug::LogError("UnloadAsset: " + asset->ToString() + " is a scene object; use Destroy for scene objects");
        return;
    }
    // The entries go before the object is destroyed, so a Load during its destruction cannot hand
    // it out from the cache.
    std::erase_if(C().cache, [&](const auto& entry) { return entry.second.IsSame(asset); });
    DestroyImmediate(asset);
}

// Removes only entries whose asset has already been destroyed; living assets stay cached. The work
// is finished before the operation is returned.
AsyncOperation Resources::UnloadUnusedAssets() {
    std::erase_if(C().cache, [](const auto& entry) { return !entry.second; });
    return AsyncOperation::MakeDone();
}

// Forgets the entries without destroying the assets here; the registered loaders and finders
// remain.
void Resources::Reset() { C().cache.clear(); }

void detail::RegisterResources() {
    for (const char* ext : {".txt", ".json", ".bytes", ".csv", ".xml"})
        Resources::RegisterLoader(ext, TextAsset::StaticType(), &LoadTextFile);
    Resources::RegisterLoader(".asset.json", ScriptableObject::StaticType(), &LoadDataAssetFile);
    // These three hooks let asset references be resolved and written through the functions above.
    detail::SetAssetLoader(&LoadForReference);
    detail::SetSubAssetLoader(&FindSubAsset);
    detail::SetAssetReferenceWriter(&WriteAssetReference);
}

}  // namespace kiln
