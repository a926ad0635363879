/*
 * Turns a JSON bundle into scenes and assets that can be looked up by name. File and byte loads
 * both end in the text overload of LoadFromMemory, which checks the document before Adopt hands
 * the bundle to the ObjectStore and lists it in Loaded(). Scenes stay as JSON for FindScene to
 * hand out, while LoadAsset builds an object from its entry on request and remembers it. Both the
 * bundle list and that cache hold Ref handles, which read as empty once their object is destroyed,
 * so lookups skip or rebuild dead entries.
 */
#include "engine/scene/AssetBundle.h"

#include "engine/scene/Prefab.h"
#include "engine/resources/FileText.h"
#include "engine/scene/detail/ScenePaths.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"
#include "engine/core/detail/ObjectStore.h"
#include "engine/resources/ScriptableObject.h"
#include "engine/resources/TextAsset.h"
#include "engine/resources/detail/DataAssetReader.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/EngineContext.h"

#include <fstream>
#include <map>
#include <sstream>

namespace kiln {

// The JSON must live as long as the bundle: FindScene returns pointers into `scenes`, and `assets`
// is read again whenever an asset has to be made. `made` does not own its objects; the ObjectStore
// does.
struct AssetBundle::Content {
    std::string label;
    Json scenes = Json::object();
    Json assets = Json::object();
    std::map<std::string, Ref<Object>, std::less<>> made;   // asset name -> asset made from it
};

namespace {

// Kept in load order, which FindScene relies on to let the newest bundle win.
std::vector<Ref<AssetBundle>>& Loaded() {
    static ContextSlot<std::vector<Ref<AssetBundle>>> bundles;
    return bundles.Get();
}


// The shape of the value picks the kind of asset, and the order of the tests matters: an object
// with both "objects" and "type" becomes a template. A number, an array or an object with neither
// key logs an error and gives nullptr.
std::unique_ptr<Object> MakeAsset(const Json& value, const std::string& source, const std::string& name) {
    if (value.is_string()) return std::make_unique<TextAsset>(value.get<std::string>());
    if (value.is_object() && value.contains("objects")) return Prefab::Parse(value.dump(), source, name);
    if (value.is_object() && value.contains("type")) return detail::ReadDataAsset(value, source);
    Debug::LogError(source + ": not a template, data asset or text");
    return nullptr;
}

}  // namespace

AssetBundle::AssetBundle() = default;
AssetBundle::~AssetBundle() = default;

AssetBundle* AssetBundle::LoadFromFile(const std::string& filePath) {
    std::ifstream in(filePath, std::ios::binary);
    if (!in) {
        Debug::LogError("AssetBundle.LoadFromFile: '" + filePath + "' cannot be read");
        return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return LoadFromMemory(std::string_view(text.str()), filePath);
}

AssetBundle* AssetBundle::LoadFromMemory(std::span<const std::uint8_t> bytes, const std::string& label) {
    return LoadFromMemory(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), label);
}

AssetBundle* AssetBundle::LoadFromMemory(std::string_view text, const std::string& label) {
    auto content = std::make_unique<Content>();
    content->label = label;
    // Each failure inside this block is thrown, so it ends in the one error below, before anything
    // has been adopted.
    try {
        Json document;
        std::string parseError;
        if (!ParseJsonText(text, document, parseError)) throw std::runtime_error(parseError);
        if (!document.is_object()) throw std::runtime_error("expected a JSON object with \"scenes\" and \"assets\"");
        // A missing section leaves the empty object in place, so `{}` loads as a bundle with no
        // entries. A section of another kind rejects the whole bundle.
        auto readSection = [&](const char* key, Json& out) {
            auto it = document.find(key);
            if (it == document.end()) return;
            if (!it->is_object()) throw std::runtime_error(std::string("'") + key + "' must be an object of named entries");
            out = *it;
        };
        readSection("scenes", content->scenes);
        readSection("assets", content->assets);
    } catch (const std::exception& e) {
        Debug::LogError(label + ": not an asset bundle: " + e.what());
        return nullptr;
    }
    return Adopt(std::move(content), label);
}

AssetBundle* AssetBundle::Adopt(std::unique_ptr<Content> content, const std::string& label) {
    auto bundle = std::make_unique<AssetBundle>();
    // The object is named by the last part of the label: "Data/tracks.json" gives "tracks.json".
    // Messages keep using the full label from Content.
    const std::size_t slash = label.find_last_of('/');
    bundle->SetName(slash == std::string::npos ? label : label.substr(slash + 1));
    bundle->_content = std::move(content);
    auto* adopted = static_cast<AssetBundle*>(detail::ObjectStore::Get().Adopt(std::move(bundle)));
    Loaded().push_back(Ref<AssetBundle>(adopted));
    return adopted;
}

std::vector<AssetBundle*> AssetBundle::GetAllLoadedAssetBundles() {
    std::vector<AssetBundle*> result;
    std::erase_if(Loaded(), [](const Ref<AssetBundle>& b) { return !b; });
    for (const Ref<AssetBundle>& b : Loaded()) result.push_back(b.Get());
    return result;
}

std::vector<std::string> AssetBundle::GetAllScenePaths() const {
    std::vector<std::string> paths;
    for (const auto& [name, scene] : _content->scenes.items()) paths.push_back(detail::ScenePathOf(name));
    return paths;
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> names;
    for (const auto& [name, asset] : _content->assets.items()) names.push_back(name);
    return names;
}

bool AssetBundle::Contains(std::string_view assetName) const { return _content->assets.contains(std::string(assetName)); }

Object* AssetBundle::LoadAsset(std::string_view assetName, const TypeInfo& type) {
    const std::string name(assetName);
    auto made = _content->made.find(name);
    // An asset that was destroyed since it was made reads as nullptr here and is built again from
    // the JSON.
    Object* asset = made == _content->made.end() ? nullptr : made->second.Get();
    if (!asset) {
        auto it = _content->assets.find(name);
        if (it == _content->assets.end()) return nullptr;
        // "Config/Tuning" is named "Tuning", but the cache key stays the full name, so "A/Cone"
        // and "B/Cone" remain separate assets.
        const std::size_t slash = name.find_last_of('/');
        const std::string shortName = slash == std::string::npos ? name : name.substr(slash + 1);
        std::unique_ptr<Object> object = MakeAsset(*it, _content->label + ": asset '" + name + "'", shortName);
        if (!object) return nullptr;
        object->SetName(shortName);
        asset = detail::ObjectStore::Get().Adopt(std::move(object));
        // The asset is cached before its creation step runs, so a LoadAsset of the same name from
        // within that step finds this object instead of making a second one.
        _content->made[name] = Ref<Object>(asset);
        if (auto* data = dynamic_cast<ScriptableObject*>(asset)) detail::RunScriptableObjectCreation(*data);
    }
    // The type is checked last, for cached and new assets alike. A request with the wrong type
    // gets nullptr, yet the asset stays cached for a later request with the right one.
    return asset && asset->GetType().IsA(type) ? asset : nullptr;
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
    if (unloadAllLoadedObjects)
        for (auto& [name, asset] : _content->made) DestroyImmediate(asset.Get());
    _content->made.clear();
    // The bundle leaves the list before it is destroyed, and entries that are already dead go with
    // it.
    std::erase_if(Loaded(), [this](const Ref<AssetBundle>& b) { return !b || b.IsSame(this); });
    DestroyImmediate(this);   // nothing of this object is touched after this line
}

const Json* AssetBundle::FindScene(std::string_view sceneName, std::string* outSource) {
    const std::string name = detail::SceneNameOf(sceneName);
    const auto& bundles = Loaded();
    for (auto it = bundles.rbegin(); it != bundles.rend(); ++it) {
        AssetBundle* bundle = it->Get();
        if (!bundle) continue;
        auto scene = bundle->_content->scenes.find(name);
        if (scene == bundle->_content->scenes.end()) continue;
        // Written only on a hit; after a miss the caller's string is unchanged.
        if (outSource) *outSource = bundle->_content->label + ": scene '" + name + "'";
        return &*scene;
    }
    return nullptr;
}

}  // namespace kiln
