#include "engine/render/Texture2D.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/detail/ObjectStore.h"
#include "engine/runtime/Debug.h"

#include <memory>
#include <string>

namespace kiln {

namespace {
const bool kTextureFormatRegistered = RegisterEnum<TextureFormat>("TextureFormat", {{"RGB24", 3}, {"RGBA32", 4}});
}  // namespace

Texture2D* Texture2D::Create(int width, int height, TextureFormat format, std::string_view name) {
    KILN_ASSERT(width >= 1 && width <= kMaxSize && height >= 1 && height <= kMaxSize,
                "give a texture a size of 1..16384 pixels on each side");
    auto texture = std::make_unique<Texture2D>();
    texture->SetName(name);
    texture->Resize(Mathf::Clamp(width, 1, kMaxSize), Mathf::Clamp(height, 1, kMaxSize), format);
    return static_cast<Texture2D*>(detail::ObjectStore::Get().Adopt(std::move(texture)));
}

void Texture2D::Resize(int width, int height, TextureFormat format) {
    _width = width;
    _height = height;
    _format = format;
    _pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), Stored(Color::clear()));
    _pendingChanges = true;
}

Color32 Texture2D::Stored(Color colour) const {
    Color32 stored(colour);
    if (_format == TextureFormat::RGB24) stored.a = 255;
    return stored;
}

void Texture2D::SetPixel(int x, int y, Color colour) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    _pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) + static_cast<std::size_t>(x)] =
        Stored(colour);
    _pendingChanges = true;
}

Color Texture2D::GetPixel(int x, int y) const {
    if (_pixels.empty()) return Color::clear();
    const int cx = Mathf::Clamp(x, 0, _width - 1);
    const int cy = Mathf::Clamp(y, 0, _height - 1);
    return Color(_pixels[static_cast<std::size_t>(cy) * static_cast<std::size_t>(_width) + static_cast<std::size_t>(cx)]);
}

void Texture2D::SetPixels(const std::vector<Color>& colours) {
    if (colours.size() != _pixels.size()) {
        Debug::LogError("Texture2D.SetPixels: " + std::to_string(colours.size()) + " colours for " +
                            std::to_string(_pixels.size()) + " pixels of '" + name() + "'",
                        this);
        return;
    }
    for (std::size_t i = 0; i < colours.size(); ++i) _pixels[i] = Stored(colours[i]);
    _pendingChanges = true;
}

std::vector<Color> Texture2D::GetPixels() const {
    std::vector<Color> colours;
    colours.reserve(_pixels.size());
    for (const Color32& pixel : _pixels) colours.emplace_back(pixel);
    return colours;
}

void Texture2D::Fill(Color colour) {
    _pixels.assign(_pixels.size(), Stored(colour));
    _pendingChanges = true;
}

void Texture2D::Apply() {
    ++_updateCount;
    _pendingChanges = false;
}

}  // namespace kiln
