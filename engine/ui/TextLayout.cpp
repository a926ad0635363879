/*
 * Turns a string and its settings into positioned glyphs, lines and links. Generate parses the
 * tags into styled characters, breaks them into lines of indices, measures each line and then
 * places glyphs from the top line down, with y growing upward. Lines are broken twice, once
 * without a width for preferredWidth and once with the rectangle's width for everything else.
 * Breaking, measuring and placing must add up advances and kerning alike, or text would overrun
 * the width it was fitted to.
 */
#include "engine/ui/TextLayout.h"

#include "engine/ui/Font.h"
#include "engine/ui/detail/RichText.h"
#include "engine/ui/detail/Utf8.h"

#include <algorithm>

namespace kiln {

namespace {

// Absorbs float rounding: a line that exceeds the width by no more than this still fits.
constexpr float kWrapSlack = 1e-3f;

using detail::StyledChar;

// The font's advance, plus the bold widening.
float OwnAdvance(const Font& font, const StyledChar& c) {
    return font.Advance(c.codepoint, c.size) + (c.bold ? TextLayout::kBoldExtraAdvance * c.size : 0.0f);
}

// Kerning is taken against the previous character of the same line, so the first one has none and
// a character moved to another line must be measured again.
float AdvanceOf(const Font& font, const std::vector<StyledChar>& chars, const std::vector<int>& line, std::size_t k) {
    const StyledChar& c = chars[static_cast<std::size_t>(line[k])];
    float advance = OwnAdvance(font, c);
    if (k > 0) advance += font.Kerning(chars[static_cast<std::size_t>(line[k - 1])].codepoint, c.codepoint, c.size);
    return advance;
}

// Spaces between words count, since the next visible character takes in the whole x; a line of
// spaces alone is 0 wide.
float LineWidth(const Font& font, const std::vector<StyledChar>& chars, const std::vector<int>& line) {
    float x = 0.0f, width = 0.0f;
    for (std::size_t k = 0; k < line.size(); ++k) {
        x += AdvanceOf(font, chars, line, k);
        if (chars[static_cast<std::size_t>(line[k])].codepoint != U' ') width = x;   // trailing spaces do not count
    }
    return width;
}

// Lines as lists of indices into chars ('\n' itself is in no line). With a
// width, a line breaks after its last space before the overflowing
// character, or before that character when the line has no space.
std::vector<std::vector<int>> BreakLines(const Font& font, const std::vector<StyledChar>& chars, bool wrap, float width) {
    // Starts with one line, so empty text still yields an empty line and has a height.
    std::vector<std::vector<int>> lines(1);
    float x = 0.0f;
    int lastSpace = -1;   // position in the current line
    for (int i = 0; i < static_cast<int>(chars.size()); ++i) {
        const char32_t cp = chars[static_cast<std::size_t>(i)].codepoint;
        if (cp == U'\n') {
            lines.emplace_back();
            x = 0.0f;
            lastSpace = -1;
            continue;
        }
        std::vector<int>& line = lines.back();
        line.push_back(i);
        const float advance = AdvanceOf(font, chars, line, line.size() - 1);
        // A line keeps at least one character, so a width narrower than a glyph gives one per
        // line. A space never causes a break but hangs over the edge, and a width of 0 or less
        // turns wrapping off.
        if (wrap && width > 0.0f && line.size() > 1 && cp != U' ' && x + advance > width + kWrapSlack) {
            std::vector<int> tail;
            // With characters 10 wide and a width of 45, "ab cd" overflows at 'd' (50): lastSpace
            // is 2, "cd" moves down, "ab " stays and x restarts at 20.
            if (lastSpace >= 0) tail.assign(line.begin() + lastSpace + 1, line.end());
            else tail.push_back(i);
            line.resize(line.size() - tail.size());
            // This may reallocate lines, so the reference `line` must not be used afterwards.
            lines.push_back(std::move(tail));
            x = 0.0f;
            for (std::size_t k = 0; k < lines.back().size(); ++k) x += AdvanceOf(font, chars, lines.back(), k);
            // The tail began after the last space, so it holds none.
            lastSpace = -1;
            continue;
        }
        x += advance;
        if (cp == U' ') lastSpace = static_cast<int>(line.size()) - 1;
    }
    return lines;
}

struct LineMetrics {
    float ascent = 0.0f;
    float descent = 0.0f;
    float height = 0.0f;
};

LineMetrics MetricsOf(const Font& font, const std::vector<StyledChar>& chars, const std::vector<int>& line,
                      float baseSize, float lineSpacing) {
    // An empty line has no character to take a size from, so it gets the base size; otherwise the
    // largest character decides.
    float size = line.empty() ? baseSize : 0.0f;
    for (int i : line) size = std::max(size, chars[static_cast<std::size_t>(i)].size);
    return {font.Ascent(size), font.Descent(size), font.LineHeight(size) * lineSpacing};
}

// The first line adds only its ascent, so lineSpacing acts between lines alone. Descent is an
// offset from the baseline, negative below it: two lines of ascent 10, descent -4 and height 16
// give 10 + 16 + 4 = 30.
float TotalHeight(const std::vector<LineMetrics>& metrics) {
    if (metrics.empty()) return 0.0f;
    float height = metrics.front().ascent;
    for (std::size_t k = 1; k < metrics.size(); ++k) height += metrics[k].height;
    return height - metrics.back().descent;
}

}  // namespace

TextLayout TextLayout::Generate(const std::string& text, const TextSettings& settings) {
    const Font& font = settings.font ? *settings.font : *Font::GetDefault();
    const float size = settings.fontSize >= 1.0f ? settings.fontSize : 1.0f;
    detail::ParsedText parsed = detail::ParseRichText(text, settings.richText, settings.color, size);

    TextLayout layout;
    std::u32string visible;
    for (const StyledChar& c : parsed.chars) visible.push_back(c.codepoint);
    layout.visibleText = detail::EncodeUtf8(visible);
    for (const std::vector<int>& line : BreakLines(font, parsed.chars, false, 0.0f))
        layout.preferredWidth = std::max(layout.preferredWidth, LineWidth(font, parsed.chars, line));

    const std::vector<std::vector<int>> lines = BreakLines(font, parsed.chars, settings.wrap, settings.rect.width);
    std::vector<LineMetrics> metrics;
    for (const std::vector<int>& line : lines) metrics.push_back(MetricsOf(font, parsed.chars, line, size, settings.lineSpacing));
    layout.preferredHeight = TotalHeight(metrics);

    const Rect& rect = settings.rect;
    const float fromTop = VerticalFraction(settings.alignment);
    // Text 30 high in a rectangle of 100, middle aligned, starts 35 below yMax. Text taller than
    // the rectangle makes the difference negative and starts above yMax, except with upper
    // alignment.
    const float top = rect.yMax() - (rect.height - layout.preferredHeight) * fromTop;
    float baseline = top;
    // One entry per parsed link, in order, so that StyledChar::link can index the list; -1 marks a
    // link that has no glyph yet.
    for (const std::string& id : parsed.linkIds) layout.links.push_back({id, {}, -1, 0});

    for (std::size_t l = 0; l < lines.size(); ++l) {
        const std::vector<int>& line = lines[l];
        const LineMetrics& m = metrics[l];
        baseline -= l == 0 ? m.ascent : m.height;
        const float width = LineWidth(font, parsed.chars, line);
        const float left = rect.xMin() + (rect.width - width) * HorizontalFraction(settings.alignment);
        Line out{static_cast<int>(layout.glyphs.size()), static_cast<int>(line.size()), baseline, width};
        float pen = 0.0f;
        for (std::size_t k = 0; k < line.size(); ++k) {
            const StyledChar& c = parsed.chars[static_cast<std::size_t>(line[k])];
            const float advance = OwnAdvance(font, c);
            const float inkShift = c.bold ? TextLayout::kBoldExtraAdvance * c.size * 0.5f : 0.0f;
            // Kerning moves the pen before the cell is placed, so the cell is exactly the
            // character's own advance wide.
            if (k > 0) pen += font.Kerning(parsed.chars[static_cast<std::size_t>(line[k - 1])].codepoint, c.codepoint, c.size);
            Glyph g;
            g.codepoint = c.codepoint;
            // Counts '\n' as well, so after a line break it runs ahead of the index in glyphs.
            g.visibleIndex = line[k];
            g.cell = Rect(left + pen, baseline + m.descent, advance, m.ascent - m.descent);
            const Font::GlyphBox box = font.GetGlyphBox(c.codepoint, c.size);
            const float inkX = left + pen + inkShift;
            g.ink = Rect::MinMaxRect(inkX + box.xMin, baseline + box.yMin, inkX + box.xMax, baseline + box.yMax);
            g.color = c.color;
            g.fontSize = c.size;
            g.bold = c.bold;
            g.italic = c.italic;
            g.linkIndex = c.link;
            g.line = static_cast<int>(l);
            if (c.link >= 0) {
                Link& link = layout.links[static_cast<std::size_t>(c.link)];
                if (link.firstGlyph < 0) link.firstGlyph = static_cast<int>(layout.glyphs.size());
                ++link.glyphCount;
            }
            layout.glyphs.push_back(g);
            pen += advance;
        }
        layout.lines.push_back(out);
    }
    // Goes over the characters rather than the glyphs, so a '\n' inside a link stays in its text.
    for (std::size_t i = 0; i < parsed.chars.size(); ++i)
        if (const int link = parsed.chars[i].link; link >= 0)
            detail::AppendUtf8(layout.links[static_cast<std::size_t>(link)].text, parsed.chars[i].codepoint);
    // A link without glyphs ends as the empty range 0, 0 instead of keeping the -1 marker.
    for (Link& link : layout.links)
        if (link.firstGlyph < 0) link.firstGlyph = 0;
    return layout;
}

int TextLayout::FindGlyphAt(Vector2 p) const {
    // Neighbouring cells can share an edge; the earlier glyph wins there.
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const Rect& c = glyphs[i].cell;
        if (p.x >= c.xMin() && p.x <= c.xMax() && p.y >= c.yMin() && p.y <= c.yMax()) return static_cast<int>(i);
    }
    return -1;
}

// Fonts are compared by address, not by content.
bool operator==(const TextSettings& a, const TextSettings& b) {
    return a.font == b.font && a.fontSize == b.fontSize && a.alignment == b.alignment && a.richText == b.richText &&
           a.wrap == b.wrap && a.lineSpacing == b.lineSpacing && a.color.ToVector4().IsExactlyEqual(b.color.ToVector4()) &&
           a.rect == b.rect;
}

}  // namespace kiln
