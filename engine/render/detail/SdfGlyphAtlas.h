#pragma once

#include "engine/core/Object.h"
#include "engine/core/math/Rect.h"

#include <cstdint>
#include <map>
#include <vector>

namespace kiln {
class Font;
}

namespace kiln::detail {

/// The signed distance fields of one font's glyphs, packed into one
/// single-channel texture image on the CPU. Each glyph is baked once, at
/// kBakeSize pixels per em, the first time a text asks for it; the canvas
/// quads scale it to any size. Kept per font by instance id, dropped with
/// DropDestroyed and at every test world's reset. No GL here: the canvas
/// renderer uploads pixels() when version() changes. Main thread only.
class SdfGlyphAtlas final {
public:
    static constexpr float kBakeSize = 48.0f;   // pixels per em
    static constexpr int kPadding = 6;          // distance-field pixels around the ink
    static constexpr int kSize = 1024;          // the atlas is kSize x kSize

    struct Entry {
        bool hasInk = false;     // false: nothing to draw (a space, a fallback font, a full atlas)
        Rect uv;                 // normalised; v = 0 is the atlas' first row
        // The bitmap's edges minus the ink box's, in em (left/bottom <= 0,
        // right/top >= 0): multiply by the font size to grow an ink rectangle
        // to the quad.
        float left = 0.0f, bottom = 0.0f, right = 0.0f, top = 0.0f;
    };

    /// The atlas of `font`, made empty on first use.
    static SdfGlyphAtlas& For(const Font& font);
    /// Forgets atlases whose font is gone.
    static void DropDestroyed();

    /// The glyph's entry, baking it now when it is new. A glyph that does not
    /// fit any more is logged once and has no ink.
    const Entry& Glyph(const Font& font, char32_t codepoint);
    /// kSize x kSize bytes, row 0 first (the bottom of the texture in GL).
    const std::vector<std::uint8_t>& pixels() const { return _pixels; }
    /// Grows whenever a glyph is added to the pixels.
    std::uint32_t version() const { return _version; }

private:
    SdfGlyphAtlas();
    Entry Bake(const Font& font, char32_t codepoint);

    std::map<char32_t, Entry> _entries;
    std::vector<std::uint8_t> _pixels;
    std::uint32_t _version = 0;
    int _penX = 0, _penY = 0, _rowHeight = 0;   // shelf packing
    bool _fullLogged = false;
};

}  // namespace kiln::detail
