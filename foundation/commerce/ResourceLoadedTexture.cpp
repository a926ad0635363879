/*
 * Resolves a texture from one of two sources, a live reference or a resource path, with the
 * reference winning in lookup and text alike. The class caches nothing, so a lookup by path asks
 * the resource store again.
 */
#include "foundation/commerce/ResourceLoadedTexture.h"

#include "engine/core/FieldCodec.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/Resources.h"

#include <utility>

namespace PelkoEngine {

const bool ResourceLoadedTexture::kRecordRegistered =
    kiln::RegisterRecord<ResourceLoadedTexture>("PelkoEngine.ResourceLoadedTexture", [](auto& record) {
        record.Field("_resourcePath", &ResourceLoadedTexture::_resourcePath)
            .Field("_preLoadedTexture", &ResourceLoadedTexture::_preLoadedTexture);
    });

ResourceLoadedTexture::ResourceLoadedTexture(std::string resourcePath, kiln::Ref<kiln::Texture2D> preLoadedTexture)
    : _resourcePath(std::move(resourcePath)), _preLoadedTexture(preLoadedTexture) {}

kiln::Texture2D* ResourceLoadedTexture::_pTexture() const {
    if (kiln::Texture2D* preloaded = _preLoadedTexture.Get()) return preloaded;
    if (_resourcePath.empty()) return nullptr;
    return kiln::Resources::Load<kiln::Texture2D>(_resourcePath);
}

// Judged without loading anything, so a non-empty path counts as valid even when no texture exists
// there; callers must still check _pTexture for nullptr.
bool ResourceLoadedTexture::_pIsValid() const { return static_cast<bool>(_preLoadedTexture) || !_resourcePath.empty(); }

std::string ResourceLoadedTexture::ToString() const {
    if (const kiln::Texture2D* preloaded = _preLoadedTexture.Get()) return preloaded->ToString();
    return _resourcePath;
}

}  // namespace PelkoEngine
