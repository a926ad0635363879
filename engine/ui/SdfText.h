#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/TextLayout.h"

#include "engine/core/Ref.h"
#include "engine/core/math/Vector2.h"

#include <string>
#include <vector>

namespace kiln {

class Camera;
class Font;

/// The signed-distance-field text element: the same text members as Text,
/// rich text with <color=...> and <link="id"> tags (see TextLayout), and link
/// hit tests on the real glyph metrics of its font. The distance fields are
/// baked by the renderer; the layout here is what it draws. Rich text is on
/// by default.
class SdfText final : public Graphic, public ILayoutElement {
    KILN_COMPONENT(SdfText, Graphic);

public:
    struct LinkInfo {
        std::string id;
        std::string text;       // the visible text inside the tag, UTF-8
    };

    SdfText();
    ~SdfText() override;

    const std::string& text() const { return _text; }
    void SetText(std::string text);
    Font* font() const;
    /// Held as a Ref; nullptr means the default font.
    void SetFont(Font* font);
    /// Pixels per em (canvas units); values < 1 count as 1.
    float fontSize() const { return _fontSize; }
    void SetFontSize(float size);
    TextAnchor alignment() const { return _alignment; }
    void SetAlignment(TextAnchor alignment);
    bool supportRichText() const { return _supportRichText; }
    void SetSupportRichText(bool value);
    bool enableWordWrapping() const { return _enableWordWrapping; }
    void SetEnableWordWrapping(bool value);
    float lineSpacing() const { return _lineSpacing; }
    void SetLineSpacing(float value);

    /// The layout for the current text and rectangle. Valid until the next
    /// change of either.
    const TextLayout& layout() const;
    const std::string& visibleText() const { return layout().visibleText; }
    /// The links of the current text, in order. Valid until the text changes.
    const std::vector<LinkInfo>& linkInfo() const;
    /// The index into linkInfo of the link under the screen point (pixels,
    /// y = 0 at the bottom; camera nullptr for overlay canvases): the point
    /// must fall in a character cell of the link (its advance by the line's
    /// ascent to descent). -1 when no link is there.
    int FindIntersectingLink(Vector2 screenPoint, const Camera* camera) const;

    float preferredWidth() const override;
    float preferredHeight() const override;

    static void Reflect(TypeBuilder<SdfText>& type);

private:
    TextSettings Settings() const;

    std::string _text;
    Ref<Font> _font;
    float _fontSize = 36.0f;
    TextAnchor _alignment = TextAnchor::UpperLeft;
    bool _supportRichText = true;
    bool _enableWordWrapping = true;
    float _lineSpacing = 1.0f;
    mutable TextLayout _layout;
    mutable TextSettings _layoutSettings;
    mutable std::string _layoutText;
    mutable bool _layoutValid = false;
    mutable std::vector<LinkInfo> _linkInfo;
};

}  // namespace kiln
