#pragma once

#include "engine/core/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kiln {

class AssetBundle;
class Texture2D;

/// What a WebRequest does with the body it receives.
enum class DownloadHandlerType : int {
    Buffer = 0,       // keeps the bytes
    Texture = 1,      // keeps the bytes and decodes them (PNG, JPEG) into a Texture2D
    AssetBundle = 2,  // keeps the bytes and reads them as an AssetBundle
};

/// The receiving end of one WebRequest, owned by it (WebRequest::downloadHandler).
/// Main thread only.
///
/// Until the request is done the handler is empty and isDone() is false. When
/// it is done the handler holds the whole body, also the body of an error
/// response (a 404 page). A Texture or AssetBundle handler decodes the body
/// only when the transfer succeeded; when decoding fails the request's result
/// is DataProcessingError and error() tells why.
///
/// The texture and the bundle are engine objects made for the caller: they
/// outlive the request and stay until Destroy (the texture), Unload (the
/// bundle) or the end of the test world. The pointers returned are loans for
/// the current block; keep a Ref.
class DownloadHandler final {
public:
    explicit DownloadHandler(DownloadHandlerType type = DownloadHandlerType::Buffer) : _type(type) {}

    DownloadHandlerType type() const { return _type; }
    /// The body has arrived in full and has been decoded (or failed to).
    bool isDone() const { return _done; }

    /// The bytes received; empty until done.
    const std::vector<std::uint8_t>& data() const { return _data; }
    /// The same bytes as text, unchanged (no character set conversion).
    std::string text() const { return std::string(_data.begin(), _data.end()); }

    /// The decoded texture of a done Texture handler; nullptr for other types,
    /// before done, after a decoding failure or once the texture is destroyed.
    Texture2D* texture() const;
    /// The loaded bundle of a done AssetBundle handler; nullptr as for texture().
    AssetBundle* assetBundle() const;

    /// Why decoding failed; "" otherwise.
    const std::string& error() const { return _error; }

private:
    friend class WebRequest;

    /// Takes the body, and decodes it when `decode` is set. `label` names the
    /// source in messages and names the texture. False when decoding failed.
    bool Complete(std::vector<std::uint8_t> body, bool decode, const std::string& label);
    bool DecodeTexture(const std::string& label);
    bool DecodeAssetBundle(const std::string& label);

    DownloadHandlerType _type;
    bool _done = false;
    std::vector<std::uint8_t> _data;
    std::string _error;
    Ref<Texture2D> _texture;
    Ref<AssetBundle> _assetBundle;
};

}  // namespace kiln
