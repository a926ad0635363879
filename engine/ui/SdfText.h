#pragma once

#include "engine/ui/TextGraphic.h"

#include "engine/core/math/Vector2.h"

#include <string>
#include <vector>

namespace kiln {

class Camera;
class Font;

/// The signed-distance-field text element: the text members of TextGraphic,
/// rich text with <color=...> and <link="id"> tags (see TextLayout), and link
/// hit tests on the real glyph metrics of its font. The distance fields are
/// baked by the renderer; the layout here is what it draws. Rich text is on
/// by default.
class SdfText final : public TextGraphic {
    KILN_COMPONENT(SdfText, TextGraphic);

public:
    struct LinkInfo {
        std::string id;
        std::string text;       // the visible text inside the tag, UTF-8
    };

    SdfText();
    ~SdfText() override;

    bool enableWordWrapping() const { return wordWrap(); }
    void SetEnableWordWrapping(bool value) { SetWordWrap(value); }

    /// The links of the current text, in order. Valid until the text changes.
    const std::vector<LinkInfo>& linkInfo() const;
    /// The index into linkInfo of the link under the screen point (pixels,
    /// y = 0 at the bottom; camera nullptr for overlay canvases): the point
    /// must fall in a character cell of the link (its advance by the line's
    /// ascent to descent). -1 when no link is there.
    int FindIntersectingLink(Vector2 screenPoint, const Camera* camera) const;

    static void Reflect(TypeBuilder<SdfText>& type);

private:
    mutable std::vector<LinkInfo> _linkInfo;
};

}  // namespace kiln
