#pragma once

#include "engine/core/Object.h"
#include "engine/core/Registration.h"
#include "engine/core/math/Color.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {

/// Pixel layouts of a Texture2D. RGBA32 (8 bits per channel) is the default.
enum class TextureFormat : int { RGB24 = 3, RGBA32 = 4 };

/// A 2D texture with its pixels kept on the CPU: made at run time with
/// Create, filled with SetPixel/SetPixels and handed to the renderer with
/// Apply. Owned by the engine: hold it as Ref<Texture2D> and end it with
/// Destroy. Main thread only.
///
/// Pixels are stored at 8 bits per channel, so a colour read back is the one
/// written rounded to 1/255 (alpha reads 1 in RGB24). (0, 0) is the bottom
/// left pixel, x to the right, y upwards; rows are stored bottom first.
///
/// Apply marks the current pixels as the ones to show: the renderer uploads
/// a texture whose updateCount() changed since its last upload. Headless
/// nothing is uploaded and everything else behaves the same.
///
/// Images: LoadImage decodes PNG and JPEG (and the other formats stb_image
/// reads: BMP, TGA, GIF's first frame); EncodeToPNG writes one. The resource
/// store loads "PATH.png" files as textures (Resources::Load<Texture2D>),
/// named after the file; an undecodable file is one error naming it.
class Texture2D final : public Object {
    KILN_COMPONENT(Texture2D, kiln::Object);

public:
    static constexpr int kMaxSize = 16384;

    Texture2D() = default;

    /// A transparent black texture of width x height pixels. A size outside
    /// 1..kMaxSize is a programming error (asserts) and is clamped into it.
    static Texture2D* Create(int width, int height, TextureFormat format = TextureFormat::RGBA32,
                             std::string_view name = {});

    int width() const { return _width; }
    int height() const { return _height; }
    TextureFormat format() const { return _format; }

    /// A pixel outside the texture: SetPixel does nothing, GetPixel reads the
    /// nearest edge pixel.
    void SetPixel(int x, int y, Color colour);
    Color GetPixel(int x, int y) const;
    /// width x height colours, bottom row first. Any other count logs an
    /// error and changes nothing.
    void SetPixels(const std::vector<Color>& colours);
    std::vector<Color> GetPixels() const;
    /// The stored pixels, bottom row first: 4 bytes (r, g, b, a) each, alpha
    /// 255 in RGB24 textures. What the renderer uploads. A loan.
    const std::vector<Color32>& pixels32() const { return _pixels; }
    /// Every pixel set to one colour.
    void Fill(Color colour);

    /// Replaces size, format and pixels with the decoded image: RGBA32 when
    /// the image has an alpha channel (grey + alpha too), else RGB24; grey
    /// images become equal RGB channels. Then Apply runs. Bad or truncated
    /// data, or an image larger than kMaxSize on a side, gives false with the
    /// reason in `outError` and leaves the texture unchanged; nothing is
    /// logged (the caller names the source).
    [[nodiscard]] bool LoadImage(std::span<const std::uint8_t> bytes, std::string* outError = nullptr);
    /// The pixels as a PNG file (RGBA for RGBA32, RGB for RGB24), top row
    /// first as image files store it. Empty for a texture without pixels.
    std::vector<std::uint8_t> EncodeToPNG() const;

    /// Hands the pixels to the renderer (see above).
    void Apply();
    /// How many times Apply ran.
    std::uint32_t updateCount() const { return _updateCount; }
    /// True after a pixel change that no Apply has followed yet.
    bool hasPendingChanges() const { return _pendingChanges; }

private:
    void Resize(int width, int height, TextureFormat format);
    Color32 Stored(Color colour) const;

    int _width = 0;
    int _height = 0;
    TextureFormat _format = TextureFormat::RGBA32;
    std::vector<Color32> _pixels;
    std::uint32_t _updateCount = 0;
    bool _pendingChanges = false;
};

}  // namespace kiln
