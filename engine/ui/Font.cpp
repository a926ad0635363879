/*
 * Turns TrueType files into scaled text metrics and distance-field glyphs. LoadFile fetches a
 * parsed face from a process-wide cache keyed by path, and the metric methods multiply its font
 * units by a scale for the requested size. Without a face they answer from the fixed fallback
 * constants, so callers need no separate path for a failed load. Fonts come either from
 * CreateFromFile, which hands them to the object store, or from the resource loader registered at
 * the end.
 */
#include "engine/ui/Font.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/detail/ObjectStore.h"
#include "engine/resources/FileText.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/EngineContext.h"
#include "engine/ui/detail/UiRegistration.h"

#include <stb_truetype.h>

#include <map>
#include <memory>

namespace kiln {

namespace detail {
// The stb_truetype info keeps pointers into bytes, so the buffer must stay unchanged and in place
// for as long as info is used. Sharing one heap-allocated face, instead of copying it, ensures
// that.
struct FontFace {
    std::string bytes;
    stbtt_fontinfo info{};
    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
};
}  // namespace detail

namespace {

constexpr float kFallbackAdvance = 0.5f;
constexpr float kFallbackAscent = 0.8f;
constexpr float kFallbackDescent = -0.2f;

// Faces are immutable, so one per file serves every font and every world.
std::map<std::string, std::shared_ptr<const detail::FontFace>>& FaceCache() {
    // Allocated once and never freed, so it stays valid during static destruction. The key is the
    // path as given: two spellings of one file make two faces.
    static auto* cache = new std::map<std::string, std::shared_ptr<const detail::FontFace>>();
    return *cache;
}

// Only a fully parsed face enters the cache. A failed path is therefore read and logged again on
// the next request, while a cached one is not read again even if its file changes.
std::shared_ptr<const detail::FontFace> LoadFace(const std::string& path) {
    auto& cache = FaceCache();
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    auto face = std::make_shared<detail::FontFace>();
    if (!ReadWholeFile(path, face->bytes)) {
        Debug::LogError("Font: cannot read the font file '" + path + "'; text uses fixed-advance metrics");
        return nullptr;
    }
    const auto* data = reinterpret_cast<const unsigned char*>(face->bytes.data());
    // Index 0 picks the first font when the file is a collection; a negative offset means the data
    // was not recognised.
    const int offset = stbtt_GetFontOffsetForIndex(data, 0);
    if (offset < 0 || !stbtt_InitFont(&face->info, data, offset)) {
        Debug::LogError("Font: '" + path + "' is not a TrueType font; text uses fixed-advance metrics");
        return nullptr;
    }
    stbtt_GetFontVMetrics(&face->info, &face->ascent, &face->descent, &face->lineGap);
    cache.emplace(path, face);
    return face;
}

// Maps font units to pixels by the em square. With 2048 units per em and size 16 the scale is
// 1/128, so an ascent of 1536 units becomes 12 pixels.
float Scale(const detail::FontFace& face, float size) { return stbtt_ScaleForMappingEmToPixels(&face.info, size); }

// Fonts in content/Resources load like any asset: Resources::Load<Font>("Fonts/Title").

}  // namespace

Font::Font() = default;
Font::~Font() = default;

void Font::Reflect(TypeBuilder<Font>&) {}

Font* Font::GetDefault() {
    // Per world: the object store is emptied between test worlds.
    static ContextSlot<Ref<Font>> font;
    // An empty or expired reference triggers a new font, so the default comes back after the store
    // has been emptied.
    Ref<Font>& slot = font.Get();
    if (!slot) slot = CreateFromFile(kDefaultFontPath);
    return slot.Get();
}

Font* Font::CreateFromFile(const std::string& path) {
    auto font = std::make_unique<Font>();
    font->LoadFile(path);
    // The store takes ownership here; the returned pointer is only a loan.
    return static_cast<Font*>(detail::ObjectStore::Get().Adopt(std::move(font)));
}

// Path and name are set even when loading fails, so a fallback font can still be identified.
void Font::LoadFile(const std::string& path) {
    _path = path;
    _face = LoadFace(path);
    SetName(StemOf(path));
}

bool Font::isFallback() const { return !_face; }

float Font::Ascent(float size) const { return _face ? _face->ascent * Scale(*_face, size) : kFallbackAscent * size; }
float Font::Descent(float size) const { return _face ? _face->descent * Scale(*_face, size) : kFallbackDescent * size; }
float Font::LineGap(float size) const { return _face ? _face->lineGap * Scale(*_face, size) : 0.0f; }
// Descent is negative, so subtracting it adds height: a fallback font at size 20 gives 16 + 4 + 0
// = 20.
float Font::LineHeight(float size) const { return Ascent(size) - Descent(size) + LineGap(size); }

float Font::Advance(char32_t codepoint, float size) const {
    if (!_face) return kFallbackAdvance * size;
    int advance = 0, bearing = 0;
    // A code point the font lacks gets the advance of its missing-glyph shape, not zero. The
    // bearing is required by the call but unused.
    stbtt_GetCodepointHMetrics(&_face->info, static_cast<int>(codepoint), &advance, &bearing);
    return advance * Scale(*_face, size);
}

float Font::Kerning(char32_t left, char32_t right, float size) const {
    if (!_face) return 0.0f;
    return stbtt_GetCodepointKernAdvance(&_face->info, static_cast<int>(left), static_cast<int>(right)) * Scale(*_face, size);
}

bool Font::HasGlyph(char32_t codepoint) const {
    // Glyph index 0 is TrueType's missing glyph.
    return !_face || stbtt_FindGlyphIndex(&_face->info, static_cast<int>(codepoint)) != 0;
}

Font::GlyphBox Font::GetGlyphBox(char32_t codepoint, float size) const {
    if (!_face) {
        if (codepoint == U' ') return {};
        return {0.0f, 0.0f, kFallbackAdvance * size, kFallbackAscent * size};
    }
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Fails for a glyph without an outline, which then gets an empty box.
    if (!stbtt_GetCodepointBox(&_face->info, static_cast<int>(codepoint), &x0, &y0, &x1, &y1)) return {};
    const float s = Scale(*_face, size);
    return {x0 * s, y0 * s, x1 * s, y1 * s};
}

// Padding is the reach of the field in pixels beyond the outline. With padding 4 the value drops
// 32 per pixel: 128 on the edge, 64 two pixels out and 0 at four. A padding below 1 returns early,
// before the division.
Font::SdfGlyph Font::BakeSdfGlyph(char32_t codepoint, float size, int padding) const {
    SdfGlyph glyph;
    if (!_face || padding < 1) return glyph;
    const float distanceScale = 128.0f / static_cast<float>(padding);
    unsigned char* pixels = stbtt_GetCodepointSDF(&_face->info, Scale(*_face, size), static_cast<int>(codepoint), padding,
                                                  128, distanceScale, &glyph.width, &glyph.height, &glyph.xOffset,
                                                  &glyph.yOffset);
    if (!pixels) return SdfGlyph();
    glyph.pixels.assign(pixels, pixels + static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(glyph.height));
    // stb_truetype allocated the bitmap, so it is freed by the library's own call once the pixels
    // are copied.
    stbtt_FreeSDF(pixels, nullptr);
    return glyph;
}

void detail::RegisterFont() {
    // The loader returns a font even when the file is unusable, so loading then yields fallback
    // metrics. Ownership passes to the caller, not to the object store as in CreateFromFile.
    Resources::RegisterLoader(".ttf", Font::StaticType(), [](const Resources::LoadRequest& request) {
        auto font = std::make_unique<Font>();
        font->LoadFile(request.filePath);
        return std::unique_ptr<Object>(std::move(font));
    });
}

}  // namespace kiln
