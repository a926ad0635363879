/*
 * Stores a finished request's body and, when asked, decodes it by handler type into a texture or
 * an asset bundle. Complete is the entry point and picks the decoder; a failed decoder leaves its
 * reason in _error and returns false, which the request turns into its own result.
 */
#include "engine/net/DownloadHandler.h"

#include "engine/core/detail/ObjectStore.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/FileText.h"
#include "engine/scene/AssetBundle.h"

#include <memory>
#include <span>
#include <utility>

namespace kiln {

Texture2D* DownloadHandler::texture() const { return _texture.Get(); }

AssetBundle* DownloadHandler::assetBundle() const { return _assetBundle.Get(); }

bool DownloadHandler::Complete(std::vector<std::uint8_t> body, bool decode, const std::string& label) {
    // Stored before decoding, because the decoders read _data; the bytes therefore stay readable
    // when decoding fails.
    _data = std::move(body);
    _done = true;
    if (!decode) return true;
    switch (_type) {
        case DownloadHandlerType::Buffer: return true;
        case DownloadHandlerType::Texture: return DecodeTexture(label);
        case DownloadHandlerType::AssetBundle: return DecodeAssetBundle(label);
    }
    return true;
}

bool DownloadHandler::DecodeTexture(const std::string& label) {
    auto texture = std::make_unique<Texture2D>();
    std::string reason;
    if (!texture->LoadImage(_data, &reason)) {
        _error = "Failed to decode the texture from " + label + ": " + reason;
        return false;
    }
    texture->SetName(StemOf(label));
    // The object store takes ownership and the handler keeps only a Ref. On the failure path
    // above, the unique_ptr still owns the texture and frees it.
    _texture = static_cast<Texture2D*>(detail::ObjectStore::Get().Adopt(std::move(texture)));
    return true;
}

bool DownloadHandler::DecodeAssetBundle(const std::string& label) {
    AssetBundle* bundle = AssetBundle::LoadFromMemory(std::span<const std::uint8_t>(_data), label);
    if (!bundle) {
        _error = "Failed to read the asset bundle from " + label;
        return false;
    }
    _assetBundle = bundle;
    return true;
}

}  // namespace kiln
