#pragma once

#include "engine/core/Object.h"
#include "engine/core/Registration.h"
#include "engine/core/TypeInfo.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {

/// A file that carries scenes and assets, read through the same loader as
/// content files:
///
///     {"scenes": {"Race1": {"objects": [...]}, ...},
///      "assets": {"Config/Tuning": {"type": "GameData", "fields": {...}},
///                 "Props/Cone": {"objects": [...]},      // a template
///                 "Notes": "plain text"}}                // a text asset
///
/// While a bundle is loaded, SceneManager loads its scenes by name (a bundle
/// scene needs no entry in the build list), before looking at content files.
/// Bundles are owned by the engine until Unload or the end of the test world.
class AssetBundle final : public Object {
    KILN_COMPONENT(AssetBundle, kiln::Object);

public:
    AssetBundle();
    ~AssetBundle() override;

    /// Reads a bundle file; nullptr and one error naming the file when it is
    /// missing or malformed.
    static AssetBundle* LoadFromFile(const std::string& filePath);
    /// The same from bytes already in memory (a download); `label` names it in messages.
    static AssetBundle* LoadFromMemory(std::span<const std::uint8_t> bytes, const std::string& label = "bundle in memory");
    static AssetBundle* LoadFromMemory(std::string_view text, const std::string& label = "bundle in memory");
    /// Loaded bundles, oldest first.
    static std::vector<AssetBundle*> GetAllLoadedAssetBundles();

    /// "Scenes/NAME.scene.json" for each scene, in file order.
    std::vector<std::string> GetAllScenePaths() const;
    std::vector<std::string> GetAllAssetNames() const;
    bool Contains(std::string_view assetName) const;

    /// The named asset, made once and then cached by the bundle; nullptr when
    /// the bundle has none or it is not a T. With `unloadAllLoadedObjects`,
    /// Unload destroys the assets made from the bundle too.
    Object* LoadAsset(std::string_view assetName, const TypeInfo& type);
    template <class T> T* LoadAsset(std::string_view assetName) { return static_cast<T*>(LoadAsset(assetName, T::StaticType())); }

    /// Forgets the bundle (destroying it); scenes already loaded from it stay.
    void Unload(bool unloadAllLoadedObjects);

    /// The JSON of a scene held by a loaded bundle (newest bundle first), or
    /// nullptr; `outSource` names it for messages. Valid until that bundle is
    /// unloaded. For the scene manager.
    static const Json* FindScene(std::string_view sceneName, std::string* outSource = nullptr);

private:
    struct Content;
    static AssetBundle* Adopt(std::unique_ptr<Content> content, const std::string& label);
    std::unique_ptr<Content> _content;
};

}  // namespace kiln
