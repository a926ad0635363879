#pragma once

#include "engine/ui/TextAnchor.h"

#include "engine/core/math/Color.h"
#include "engine/core/math/Rect.h"

#include <string>
#include <vector>

namespace kiln {

class Font;

/// How a text element lays out its text (one call of TextLayout::Generate).
struct TextSettings {
    const Font* font = nullptr;      // nullptr: Font::GetDefault()
    float fontSize = 14.0f;          // pixels per em, canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;            // tags are markup (else shown as typed)
    bool wrap = true;                // break lines at spaces to fit the width
    float lineSpacing = 1.0f;        // multiplies the font's line height
    Color color = Color::white();    // the colour of untagged text
    Rect rect;                       // the element's local rectangle
};

/// Exact comparison (layout caches use it).
bool operator==(const TextSettings& a, const TextSettings& b);

/// The laid-out form of a text: visible characters with their rectangles,
/// lines, colour runs and links. Rich text understands <color=#RRGGBB>,
/// <color=#RRGGBBAA>, <color=name> (quotes allowed) and </color>,
/// <link="id"> (or <link=id>) and </link>, <b>, </b>, <i>, </i>,
/// <size=N> (pixels, or N%) and </size>; a tag it does not know, or one not
/// closed with '>', stays as text. Tags nest; a closing tag with nothing open
/// is dropped. '\n' breaks a line. A bold character advances
/// kBoldExtraAdvance em further than its font says and its ink sits half of
/// that to the right, so the thickened outline drawn over it stays in its
/// own cell; wrapping, preferred sizes and hit tests all use this advance.
struct TextLayout {
    static constexpr float kBoldExtraAdvance = 0.05f;   // em

    struct Glyph {
        char32_t codepoint = 0;
        int visibleIndex = 0;        // index in visibleText's code points
        Rect cell;                   // advance x line ascent..descent, local space (hit tests)
        Rect ink;                    // the glyph's drawn box, local space (empty for spaces)
        Color color;
        float fontSize = 0.0f;
        bool bold = false;
        bool italic = false;
        int linkIndex = -1;          // index into links, or -1
        int line = 0;
    };
    struct Line {
        int firstGlyph = 0;
        int glyphCount = 0;
        float baseline = 0.0f;       // local y
        float width = 0.0f;
    };
    struct Link {
        std::string id;
        std::string text;            // the visible text inside the tag, UTF-8
        int firstGlyph = 0;
        int glyphCount = 0;
    };

    std::string visibleText;         // the text without tags, UTF-8
    std::vector<Glyph> glyphs;       // every visible code point except '\n'
    std::vector<Line> lines;
    std::vector<Link> links;
    float preferredWidth = 0.0f;     // the widest line without wrapping
    float preferredHeight = 0.0f;    // height of all lines at the rect's width

    /// Lays `text` out in `settings.rect`. Invalid UTF-8 bytes show as U+FFFD.
    static TextLayout Generate(const std::string& text, const TextSettings& settings);
    /// The glyph whose cell contains the local point (edges included), or -1.
    int FindGlyphAt(Vector2 localPoint) const;
};

}  // namespace kiln
