#include "engine/ui/SdfText.h"

#include "engine/core/FieldCodec.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace kiln {

SdfText::SdfText() = default;
SdfText::~SdfText() = default;

void SdfText::Reflect(TypeBuilder<SdfText>& type) {
    type.Field("text", &SdfText::_text)
        .Field("font", &SdfText::_font)
        .Field("fontSize", &SdfText::_fontSize)
        .Field("alignment", &SdfText::_alignment)
        .Field("supportRichText", &SdfText::_supportRichText)
        .Field("enableWordWrapping", &SdfText::_enableWordWrapping)
        .Field("lineSpacing", &SdfText::_lineSpacing);
}

void SdfText::SetText(std::string text) { _text = std::move(text); _layoutValid = false; SetVerticesDirty(); }
Font* SdfText::font() const { return _font.Get(); }
void SdfText::SetFont(Font* font) { _font = font; _layoutValid = false; }
void SdfText::SetFontSize(float size) { _fontSize = size < 1.0f ? 1.0f : size; _layoutValid = false; }
void SdfText::SetAlignment(TextAnchor alignment) { _alignment = alignment; _layoutValid = false; }
void SdfText::SetSupportRichText(bool value) { _supportRichText = value; _layoutValid = false; }
void SdfText::SetEnableWordWrapping(bool value) { _enableWordWrapping = value; _layoutValid = false; }
void SdfText::SetLineSpacing(float value) { _lineSpacing = value; _layoutValid = false; }

TextSettings SdfText::Settings() const {
    TextSettings s;
    s.font = _font.Get();
    s.fontSize = _fontSize;
    s.alignment = _alignment;
    s.richText = _supportRichText;
    s.wrap = _enableWordWrapping;
    s.lineSpacing = _lineSpacing;
    s.color = color();
    s.rect = rectTransform().rect();
    return s;
}

const TextLayout& SdfText::layout() const {
    const TextSettings settings = Settings();
    if (!_layoutValid || !(settings == _layoutSettings) || _layoutText != _text) {
        _layout = TextLayout::Generate(_text, settings);
        _layoutSettings = settings;
        _layoutText = _text;
        _layoutValid = true;
    }
    return _layout;
}

const std::vector<SdfText::LinkInfo>& SdfText::linkInfo() const {
    const TextLayout& current = layout();
    _linkInfo.clear();
    for (const TextLayout::Link& link : current.links) _linkInfo.push_back({link.id, link.text});
    return _linkInfo;
}

int SdfText::FindIntersectingLink(Vector2 screenPoint, const Camera* camera) const {
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(rectTransform(), screenPoint, camera, local)) return -1;
    const TextLayout& current = layout();
    const int glyph = current.FindGlyphAt(local);
    return glyph < 0 ? -1 : current.glyphs[static_cast<std::size_t>(glyph)].linkIndex;
}

float SdfText::preferredWidth() const { return layout().preferredWidth; }
float SdfText::preferredHeight() const { return layout().preferredHeight; }

}  // namespace kiln
