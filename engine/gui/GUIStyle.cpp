/*
 * Measures GUI text for layout without drawing it. CalcSize and CalcHeight both lay the text out
 * through GuiContext, which also supplies the font, then add padding; a fixed size above 0 takes
 * the place of the measured one. Height is counted as lines times font size, the same step
 * DrawText advances by.
 */
#include "engine/gui/GUIStyle.h"

#include "engine/gui/GUISkin.h"
#include "engine/gui/detail/GuiContext.h"

#include <algorithm>

namespace kiln {

using detail::GuiContext;
using detail::GuiTextLine;

namespace {

float MeasureLines(const GUIStyle& style, const GUIContent& content, float wrapWidth, float* outWidth) {
    GuiContext& context = GuiContext::Get();
    const std::string text = style.richText ? GuiContext::StripRichText(content.text) : content.text;
    const float size = static_cast<float>(style.EffectiveFontSize());
    const std::vector<GuiTextLine> lines = context.LayoutLines(context.ResolveFont(style), size, text, wrapWidth);
    if (outWidth) {
        *outWidth = 0.0f;
        for (const GuiTextLine& line : lines) *outWidth = std::max(*outWidth, line.width);
    }
    return size * static_cast<float>(lines.size());
}

}  // namespace

int GUIStyle::EffectiveFontSize() const { return fontSize > 0 ? fontSize : GUISkin::kDefaultFontSize; }

Vector2 GUIStyle::CalcSize(const GUIContent& content) const {
    float width = 0.0f;
    const float height = MeasureLines(*this, content, 0.0f, &width);
    return {fixedWidth > 0.0f ? fixedWidth : width + static_cast<float>(padding.horizontal()),
            fixedHeight > 0.0f ? fixedHeight : height + static_cast<float>(padding.vertical())};
}

// The floor of 1 matters because LayoutLines takes a wrap width of 0 or less as no wrapping: width
// 10 with 12 of padding gives 1, not -2.
float GUIStyle::CalcHeight(const GUIContent& content, float width) const {
    if (fixedHeight > 0.0f) return fixedHeight;
    // Wrapping needs some room; a rectangle narrower than its padding wraps at every glyph.
    const float wrapWidth = wordWrap ? std::max(width - static_cast<float>(padding.horizontal()), 1.0f) : 0.0f;
    return MeasureLines(*this, content, wrapWidth, nullptr) + static_cast<float>(padding.vertical());
}

}  // namespace kiln
