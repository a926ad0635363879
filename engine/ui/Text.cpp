#include "engine/ui/Text.h"

#include "engine/core/FieldCodec.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"

namespace kiln {

Text::Text() = default;
Text::~Text() = default;

void Text::Reflect(TypeBuilder<Text>& type) {
    type.Field("text", &Text::_text)
        .Field("font", &Text::_font)
        .Field("fontSize", &Text::_fontSize)
        .Field("alignment", &Text::_alignment)
        .Field("supportRichText", &Text::_supportRichText)
        .Field("horizontalWrap", &Text::_horizontalWrap)
        .Field("lineSpacing", &Text::_lineSpacing);
}

void Text::SetText(std::string text) { _text = std::move(text); _layoutValid = false; SetVerticesDirty(); }
Font* Text::font() const { return _font.Get(); }
void Text::SetFont(Font* font) { _font = font; _layoutValid = false; }
void Text::SetFontSize(float size) { _fontSize = size < 1.0f ? 1.0f : size; _layoutValid = false; }
void Text::SetAlignment(TextAnchor alignment) { _alignment = alignment; _layoutValid = false; }
void Text::SetSupportRichText(bool value) { _supportRichText = value; _layoutValid = false; }
void Text::SetHorizontalWrap(bool value) { _horizontalWrap = value; _layoutValid = false; }
void Text::SetLineSpacing(float value) { _lineSpacing = value; _layoutValid = false; }

TextSettings Text::Settings() const {
    TextSettings s;
    s.font = _font.Get();
    s.fontSize = _fontSize;
    s.alignment = _alignment;
    s.richText = _supportRichText;
    s.wrap = _horizontalWrap;
    s.lineSpacing = _lineSpacing;
    s.color = color();
    s.rect = rectTransform().rect();
    return s;
}

const TextLayout& Text::layout() const {
    const TextSettings settings = Settings();
    if (!_layoutValid || !(settings == _layoutSettings) || _layoutText != _text) {
        _layout = TextLayout::Generate(_text, settings);
        _layoutSettings = settings;
        _layoutText = _text;
        _layoutValid = true;
    }
    return _layout;
}

float Text::preferredWidth() const { return layout().preferredWidth; }
float Text::preferredHeight() const { return layout().preferredHeight; }

}  // namespace kiln
