#pragma once

#include "engine/core/Ref.h"

#include <string>

namespace kiln {
class Texture2D;
}

namespace PelkoEngine {

/// Names a texture either directly (a preloaded texture set in the editor)
/// or by its path in the resource store. Registered as the record
/// "PelkoEngine.ResourceLoadedTexture" with the editor-set fields
/// `_resourcePath` and `_preLoadedTexture`. Main thread only.
class ResourceLoadedTexture {
public:
    static constexpr const char* LOG_TAG = "[ResourceLoadedTexture] ";

    ResourceLoadedTexture() = default;
    ResourceLoadedTexture(std::string resourcePath, kiln::Ref<kiln::Texture2D> preLoadedTexture);

    /// The preloaded texture while it lives; else nullptr for an empty path;
    /// else Resources::Load at the path (nullptr when there is none). Looked
    /// up on every read; the resource store keeps the loaded copy. The
    /// pointer is a loan for the current block.
    kiln::Texture2D* _pTexture() const;
    /// A preloaded texture is set (and alive) or the path is not empty.
    bool _pIsValid() const;
    /// The preloaded texture's "Name (Texture2D)" when set, else the path.
    std::string ToString() const;

private:
    static const bool kRecordRegistered;

    std::string _resourcePath;
    kiln::Ref<kiln::Texture2D> _preLoadedTexture;
};

}  // namespace PelkoEngine
