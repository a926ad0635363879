/*
 * Packs a font's distance-field glyphs into one square byte image, filling rows from the bottom
 * up, and remembers where each glyph sits and how its quad differs from the glyph's box. For finds
 * or makes the atlas of a font, and Glyph answers from the stored entries or calls Bake on first
 * request. Bake advances a pen shared by all glyphs of the atlas, so places follow the order of
 * request.
 */
#include "engine/render/detail/SdfGlyphAtlas.h"

#include "engine/core/Ref.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/EngineContext.h"
#include "engine/ui/Font.h"

#include <algorithm>
#include <memory>

namespace kiln::detail {

namespace {

ContextSlot<std::map<InstanceID, std::unique_ptr<SdfGlyphAtlas>>> gAtlases;
std::map<InstanceID, std::unique_ptr<SdfGlyphAtlas>>& Atlases() { return gAtlases.Get(); }

}  // namespace

SdfGlyphAtlas::SdfGlyphAtlas() : _pixels(static_cast<std::size_t>(kSize) * kSize, 0) {}

SdfGlyphAtlas& SdfGlyphAtlas::For(const Font& font) {
    std::unique_ptr<SdfGlyphAtlas>& atlas = Atlases()[font.GetInstanceID()];
    if (!atlas) atlas.reset(new SdfGlyphAtlas());
    return *atlas;
}

void SdfGlyphAtlas::DropDestroyed() {
    std::erase_if(Atlases(), [](const auto& entry) { return !Ref<Font>::FromInstanceID(entry.first); });
}

// Entries for glyphs without ink or without room are stored as well, so Bake runs once per code
// point.
const SdfGlyphAtlas::Entry& SdfGlyphAtlas::Glyph(const Font& font, char32_t codepoint) {
    auto it = _entries.find(codepoint);
    if (it == _entries.end()) it = _entries.emplace(codepoint, Bake(font, codepoint)).first;
    return it->second;
}

SdfGlyphAtlas::Entry SdfGlyphAtlas::Bake(const Font& font, char32_t codepoint) {
    Entry entry;
    const Font::SdfGlyph glyph = font.BakeSdfGlyph(codepoint, kBakeSize, kPadding);
    if (glyph.width <= 0 || glyph.height <= 0) return entry;
    // Starts a new row, one pixel above the tallest glyph of the last. The height check below
    // needs the pen's new position, so this comes first.
    if (_penX + glyph.width + 1 > kSize) {
        _penX = 0;
        _penY += _rowHeight + 1;
        _rowHeight = 0;
    }
    if (glyph.width + 1 > kSize || _penY + glyph.height + 1 > kSize) {
        if (!_fullLogged) Debug::LogError("CanvasRenderer: the glyph atlas of '" + font.path() + "' is full; further glyphs are not drawn");
        _fullLogged = true;
        return entry;
    }
    // The bitmap's rows run from the top; the atlas' from the bottom.
    for (int row = 0; row < glyph.height; ++row) {
        const std::uint8_t* source = glyph.pixels.data() + static_cast<std::size_t>(row) * glyph.width;
        // With the pen at 10 and a height of 4, source row 0 lands on atlas row 13 and row 3 on
        // row 10.
        const int atlasRow = _penY + glyph.height - 1 - row;
        std::copy(source, source + glyph.width, _pixels.begin() + static_cast<std::ptrdiff_t>(atlasRow) * kSize + _penX);
    }
    const float size = static_cast<float>(kSize);
    entry.hasInk = true;
    entry.uv = Rect(static_cast<float>(_penX) / size, static_cast<float>(_penY) / size,
                    static_cast<float>(glyph.width) / size, static_cast<float>(glyph.height) / size);
    const Font::GlyphBox box = font.GetGlyphBox(codepoint, kBakeSize);
    // Bitmap edges from the pen, y up.
    const float l = static_cast<float>(glyph.xOffset);
    const float r = static_cast<float>(glyph.xOffset + glyph.width);
    const float t = static_cast<float>(-glyph.yOffset);
    const float b = static_cast<float>(-glyph.yOffset - glyph.height);
    // Each edge is stored as its distance from the glyph box's edge, as a fraction of the bake
    // size.
    entry.left = (l - box.xMin) / kBakeSize;
    entry.right = (r - box.xMax) / kBakeSize;
    entry.bottom = (b - box.yMin) / kBakeSize;
    entry.top = (t - box.yMax) / kBakeSize;
    _penX += glyph.width + 1;
    _rowHeight = std::max(_rowHeight, glyph.height);
    ++_version;
    return entry;
}

}  // namespace kiln::detail
