/*
 * Holds the text settings and turns them into a cached layout on demand. Setters only mark the
 * cache stale; the work happens in layout(), which the preferred sizes also go through. There the
 * settings are gathered afresh and compared with those of the last run.
 */
#include "engine/ui/TextGraphic.h"

#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"

#include "engine/core/FieldCodec.h"

namespace kiln {

TextGraphic::TextGraphic(float defaultFontSize) : _fontSize(defaultFontSize) {}
TextGraphic::~TextGraphic() = default;

void TextGraphic::Reflect(TypeBuilder<TextGraphic>& type) {
    type.Field("text", &TextGraphic::_text)
        .Field("font", &TextGraphic::_font)
        .Field("fontSize", &TextGraphic::_fontSize)
        .Field("alignment", &TextGraphic::_alignment)
        .Field("supportRichText", &TextGraphic::_supportRichText)
        .Field("lineSpacing", &TextGraphic::_lineSpacing);
}

void TextGraphic::SetText(std::string text) { _text = std::move(text); _layoutValid = false; SetVerticesDirty(); }
Font* TextGraphic::font() const { return _font.Get(); }
void TextGraphic::SetFont(Font* font) { _font = font; _layoutValid = false; }
// A NaN passes this test unchanged; TextLayout::Generate then lays it out at 1.
void TextGraphic::SetFontSize(float size) { _fontSize = size < 1.0f ? 1.0f : size; _layoutValid = false; }
void TextGraphic::SetAlignment(TextAnchor alignment) { _alignment = alignment; _layoutValid = false; }
void TextGraphic::SetSupportRichText(bool value) { _supportRichText = value; _layoutValid = false; }
void TextGraphic::SetWordWrap(bool value) { _wordWrap = value; _layoutValid = false; }
void TextGraphic::SetLineSpacing(float value) { _lineSpacing = value; _layoutValid = false; }

TextSettings TextGraphic::Settings() const {
    TextSettings s;
    s.font = _font.Get();
    s.fontSize = _fontSize;
    s.alignment = _alignment;
    s.richText = _supportRichText;
    s.wrap = _wordWrap;
    s.lineSpacing = _lineSpacing;
    s.color = color();
    s.rect = rectTransform().rect();
    return s;
}

const TextLayout& TextGraphic::layout() const {
    const TextSettings settings = Settings();
    // The flag alone is not enough: the rectangle, the colour and fields filled through Reflect
    // change without a setter of this class, so settings and text are compared too. A new run
    // overwrites _layout in place, which changes what earlier returned references show.
    if (!_layoutValid || !(settings == _layoutSettings) || _layoutText != _text) {
        _layout = TextLayout::Generate(_text, settings);
        _layoutSettings = settings;
        _layoutText = _text;
        _layoutValid = true;
    }
    return _layout;
}

float TextGraphic::preferredWidth() const { return layout().preferredWidth; }
// Depends on the rectangle's current width when wrapping, so set the width before reading this.
float TextGraphic::preferredHeight() const { return layout().preferredHeight; }

}  // namespace kiln
