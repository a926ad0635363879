#pragma once

#include "engine/core/Object.h"
#include "engine/core/Registration.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kiln {

namespace detail {
struct FontFace;
}

/// A TrueType font read through stb_truetype: the metrics text layout needs
/// (ascent, descent, line gap, advances, kerning, glyph boxes). Sizes are in
/// pixels per em (canvas units for canvas text). Owned by the engine; hold it
/// as Ref<Font>. Glyph rendering (signed distance fields) comes with the
/// renderer; the face is shared, so a font is cheap to make again.
///
/// A font whose file cannot be read or parsed logs one error naming the file
/// and falls back to fixed metrics: every glyph advances 0.5 em, ascent
/// 0.8 em, descent -0.2 em, no line gap, no kerning. isFallback() tells.
/// Fonts in content/Resources (PATH.ttf) load with Resources::Load<Font>
/// ("PATH") and can be named as {"asset": "PATH"} in scene files. A Font made
/// empty (by the type registry) has the fallback metrics.
class Font final : public Object {
    KILN_COMPONENT(Font, Object);

public:
    static constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    Font();
    ~Font() override;

    /// The engine's default font (DejaVu Sans, from fonts-dejavu-core), made
    /// on first use in each test world or run. A loan.
    static Font* GetDefault();
    /// A font from a TrueType file; never nullptr (see the fallback above).
    static Font* CreateFromFile(const std::string& path);

    const std::string& path() const { return _path; }
    bool isFallback() const;

    /// Metrics at `size` pixels per em; descent is negative (below the baseline).
    float Ascent(float size) const;
    float Descent(float size) const;
    float LineGap(float size) const;
    /// Ascent - descent + line gap.
    float LineHeight(float size) const;
    float Advance(char32_t codepoint, float size) const;
    float Kerning(char32_t left, char32_t right, float size) const;
    /// Whether the font has a glyph for the code point (the fallback has all).
    bool HasGlyph(char32_t codepoint) const;

    struct GlyphBox {
        float xMin = 0.0f, yMin = 0.0f, xMax = 0.0f, yMax = 0.0f;   // from the pen on the baseline, y up
    };
    /// The glyph's ink box; empty for a space.
    GlyphBox GetGlyphBox(char32_t codepoint, float size) const;

    /// A glyph's signed distance field for the renderer: one byte per pixel,
    /// rows from the top, 128 on the outline, higher inside, falling by
    /// 128 / padding per pixel outside. xOffset / yOffset place the bitmap's
    /// top-left corner relative to the pen on the baseline (y down, pixels).
    struct SdfGlyph {
        int width = 0;
        int height = 0;
        int xOffset = 0;
        int yOffset = 0;
        std::vector<std::uint8_t> pixels;
    };
    /// Empty (0 x 0) for glyphs without ink (a space) and for fallback fonts.
    /// Costs about half a millisecond a glyph: bake once and keep it.
    SdfGlyph BakeSdfGlyph(char32_t codepoint, float size, int padding = 4) const;

    static void Reflect(TypeBuilder<Font>& type);

    /// Reads the face from a file (the fallback when it cannot).
    void LoadFile(const std::string& path);

private:
    std::shared_ptr<const detail::FontFace> _face;   // null: fixed fallback metrics
    std::string _path;
};

}  // namespace kiln
