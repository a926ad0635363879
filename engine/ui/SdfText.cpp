/*
 * Answers link queries from the text's layout: the list and the hit test both read layout(), so an
 * index found by one addresses the other.
 */
#include "engine/ui/SdfText.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

#include "engine/core/FieldCodec.h"

namespace kiln {

SdfText::SdfText() : TextGraphic(36.0f) {}
SdfText::~SdfText() = default;

void SdfText::Reflect(TypeBuilder<SdfText>& type) { type.Field("enableWordWrapping", &SdfText::_wordWrap); }

const std::vector<SdfText::LinkInfo>& SdfText::linkInfo() const {
    const TextLayout& current = layout();
    _linkInfo.clear();
    // Copied in layout order, so entry i here describes current.links[i].
    for (const TextLayout::Link& link : current.links) _linkInfo.push_back({link.id, link.text});
    return _linkInfo;
}

int SdfText::FindIntersectingLink(Vector2 screenPoint, const Camera* camera) const {
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(rectTransform(), screenPoint, camera, local)) return -1;
    const TextLayout& current = layout();
    const int glyph = current.FindGlyphAt(local);
    // A negative glyph means the point hit no character cell; otherwise the glyph's own linkIndex
    // is passed on.
    return glyph < 0 ? -1 : current.glyphs[static_cast<std::size_t>(glyph)].linkIndex;
}

}  // namespace kiln
