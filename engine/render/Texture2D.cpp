/*
 * Keeps a texture's pixels in main memory, bottom row first and four bytes each whatever the
 * format, and converts them from image files and to PNG. Edits change the pixels and mark them
 * pending; Apply then raises the update count and clears the mark. An RGB24 texture stores alpha
 * as 255 on every write, so readers need not check the format. The registered .png loader goes
 * through the same LoadImage that callers use.
 */
#include "engine/render/Texture2D.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/detail/ObjectStore.h"
#include "engine/render/detail/RenderRegistration.h"
#include "engine/resources/FileText.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/MemoryStats.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <climits>
#include <memory>
#include <string>
#include <utility>

namespace kiln {

static_assert(sizeof(Color32) == 4, "the renderer uploads Color32 pixels as RGBA8 bytes");

namespace {
// Returns false so that a caller can report and leave in one statement; the reason is dropped when
// no string was passed.
bool Fail(std::string* outError, std::string reason) {
    if (outError) *outError = std::move(reason);
    return false;
}

// The PNG writer's callback: `context` is the vector passed to stbi_write_png_to_func, and each
// piece is added after the last.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// Hands an owned texture back to its caller and, unlike Create, does not adopt it into the object
// store. Both failures are logged and give nullptr.
std::unique_ptr<Object> LoadPngResource(const Resources::LoadRequest& request) {
    const std::string shown = "Resources/" + request.resourcePath + ".png";
    std::string bytes;
    if (!ReadWholeFile(request.filePath, bytes)) {
        Debug::LogError("Texture2D: cannot read '" + shown + "'");
        return nullptr;
    }
    auto texture = std::make_unique<Texture2D>();
    std::string reason;
    if (!texture->LoadImage(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), &reason)) {
        Debug::LogError("Texture2D: '" + shown + "' is not a readable image: " + reason);
        return nullptr;
    }
    return texture;
}

}  // namespace

Texture2D* Texture2D::Create(int width, int height, TextureFormat format, std::string_view name) {
    KILN_ASSERT(width >= 1 && width <= kMaxSize && height >= 1 && height <= kMaxSize,
                "give a texture a size of 1..16384 pixels on each side");
    auto texture = std::make_unique<Texture2D>();
    texture->SetName(name);
    // The clamp still gives a usable size if execution goes on after a failed assertion: 0 becomes
    // 1 and 20000 becomes 16384.
    texture->Resize(Mathf::Clamp(width, 1, kMaxSize), Mathf::Clamp(height, 1, kMaxSize), format);
    return static_cast<Texture2D*>(detail::ObjectStore::Get().Adopt(std::move(texture)));
}

// Discards the old pixels instead of scaling them. The format must be set before the fill, because
// Stored reads it: the clear colour keeps its own alpha in RGBA32 but gets 255 in RGB24.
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
    // Writes outside the texture are ignored, whereas GetPixel clamps to the nearest edge.
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    // Rows lie one after another: in a texture 4 wide, pixel (1, 2) is at index 2 * 4 + 1 = 9.
    _pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) + static_cast<std::size_t>(x)] =
        Stored(colour);
    _pendingChanges = true;
}

Color Texture2D::GetPixel(int x, int y) const {
    // An empty texture has no edge to clamp to, since _width - 1 would be -1.
    if (_pixels.empty()) return Color::clear();
    // In a texture 4 wide, x = -3 reads column 0 and x = 9 reads column 3.
    const int cx = Mathf::Clamp(x, 0, _width - 1);
    const int cy = Mathf::Clamp(y, 0, _height - 1);
    return Color(_pixels[static_cast<std::size_t>(cy) * static_cast<std::size_t>(_width) + static_cast<std::size_t>(cx)]);
}

void Texture2D::SetPixels(const std::vector<Color>& colours) {
    // All or nothing: a wrong count changes no pixel and leaves the pending mark as it was.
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

bool Texture2D::LoadImage(std::span<const std::uint8_t> bytes, std::string* outError) {
    if (bytes.empty()) return Fail(outError, "no image data");
    // stb_image takes the length as an int, so a larger size would not survive the cast below.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return Fail(outError, "image data over 2 GiB");
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int width = 0;
    int height = 0;
    int channels = 0;
    // The header first: a huge declared size must not reach the decoder.
    if (!stbi_info_from_memory(data, length, &width, &height, &channels))
        return Fail(outError, std::string("not a PNG or JPEG image (") + stbi_failure_reason() + ")");
    if (width < 1 || height < 1 || width > kMaxSize || height > kMaxSize)
        return Fail(outError, "an image of " + std::to_string(width) + " x " + std::to_string(height) +
                                  " pixels; the most is 16384 on a side");
    // The final 4 asks for four bytes per pixel whatever the file holds, while `channels` still
    // reports the file's own count. The unique_ptr frees the buffer on every way out.
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(stbi_load_from_memory(data, length, &width, &height, &channels, 4),
                                                     &stbi_image_free);
    if (!pixels) return Fail(outError, std::string("cannot decode the image (") + stbi_failure_reason() + ")");

    // stb counts 1 for grey, 2 for grey with alpha, 3 for RGB and 4 for RGBA, so the even counts
    // carry alpha.
    const bool hasAlpha = channels == 2 || channels == 4;
    // Reached only after decoding succeeded, so a failed load leaves the old size, format and
    // pixels untouched.
    Resize(width, height, hasAlpha ? TextureFormat::RGBA32 : TextureFormat::RGB24);
    const auto w = static_cast<std::size_t>(width);
    // With a height of 3, y = 0 takes file row 2 and y = 2 takes file row 0.
    for (int y = 0; y < height; ++y) {
        // Image files store the top row first; rows here go bottom first.
        const stbi_uc* row = pixels.get() + static_cast<std::size_t>(height - 1 - y) * w * 4;
        for (std::size_t x = 0; x < w; ++x) {
            const stbi_uc* p = row + x * 4;
            _pixels[static_cast<std::size_t>(y) * w + x] = Color32(p[0], p[1], p[2], hasAlpha ? p[3] : 255);
        }
    }
    // A loaded image counts as a finished edit, so the caller need not call Apply.
    Apply();
    return true;
}

std::vector<std::uint8_t> Texture2D::EncodeToPNG() const {
    if (_pixels.empty()) return {};
    const int channels = _format == TextureFormat::RGBA32 ? 4 : 3;
    const auto w = static_cast<std::size_t>(_width);
    std::vector<std::uint8_t> rows;
    rows.reserve(_pixels.size() * static_cast<std::size_t>(channels));
    // Runs from the last row down because PNG wants the top row first; this mirrors the flip in
    // LoadImage, so a saved image loads the same way up.
    for (int y = _height - 1; y >= 0; --y) {
        for (std::size_t x = 0; x < w; ++x) {
            const Color32& p = _pixels[static_cast<std::size_t>(y) * w + x];
            rows.insert(rows.end(), {p.r, p.g, p.b});
            if (channels == 4) rows.push_back(p.a);
        }
    }
    std::vector<std::uint8_t> png;
    // The last argument is the bytes per row, with no padding: 5 RGB pixels take 15. A failed
    // write gives an empty vector, as an empty texture does.
    if (!stbi_write_png_to_func(&AppendBytes, &png, _width, _height, channels, rows.data(), _width * channels)) return {};
    return png;
}

void Texture2D::Apply() {
    ++_updateCount;
    _pendingChanges = false;
}

void detail::RegisterTexture2D() {
    RegisterEnum<TextureFormat>("TextureFormat", {{"RGB24", 3}, {"RGBA32", 4}});
    // Resource files ending in .png are loaded as Texture2D through LoadPngResource.
    Resources::RegisterLoader(".png", Texture2D::StaticType(), &LoadPngResource);
    // The pixels at the size their format gives them.
    MemoryStats::RegisterSizeFunction(Texture2D::StaticType(), [](const Object& object) {
        const auto& texture = static_cast<const Texture2D&>(object);
        // Counts by format, not by the four bytes each pixel takes in _pixels: a 256 x 256 RGB24
        // texture reports 196608 bytes, not 262144.
        const std::int64_t bytesPerPixel = texture.format() == TextureFormat::RGB24 ? 3 : 4;
        return static_cast<std::int64_t>(texture.width()) * texture.height() * bytesPerPixel;
    });
}

}  // namespace kiln
