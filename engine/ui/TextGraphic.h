#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/TextLayout.h"

#include "engine/core/Ref.h"

#include <string>

namespace kiln {

class Font;

/// What the text elements share: a string drawn with a font at a size, in the
/// graphic's colour, aligned in its rectangle, wrapped at spaces and, with
/// supportRichText, styled by tags (see TextLayout). Its preferred width is
/// the unwrapped text's width, its preferred height that of the lines at the
/// current width. Layout is computed when read, so it always reflects the
/// current text and rectangle. Without a font the default font is used.
class TextGraphic : public Graphic, public ILayoutElement {
    KILN_COMPONENT(TextGraphic, Graphic);

public:
    ~TextGraphic() override;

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
    float lineSpacing() const { return _lineSpacing; }
    void SetLineSpacing(float value);

    /// The layout for the current text and rectangle. Valid until the next
    /// change of either.
    const TextLayout& layout() const;
    /// The text as shown: tags removed when rich text is on.
    const std::string& visibleText() const { return layout().visibleText; }

    float preferredWidth() const override;
    float preferredHeight() const override;

    static void Reflect(TypeBuilder<TextGraphic>& type);

protected:
    explicit TextGraphic(float defaultFontSize);

    bool wordWrap() const { return _wordWrap; }
    void SetWordWrap(bool value);

    // Each element names its wrap field in data files its own way.
    bool _wordWrap = true;

private:
    TextSettings Settings() const;

    std::string _text;
    Ref<Font> _font;
    float _fontSize;
    TextAnchor _alignment = TextAnchor::UpperLeft;
    bool _supportRichText = true;
    float _lineSpacing = 1.0f;
    mutable TextLayout _layout;
    mutable TextSettings _layoutSettings;
    mutable std::string _layoutText;
    mutable bool _layoutValid = false;
};

}  // namespace kiln
