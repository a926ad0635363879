#pragma once

#include "engine/ui/TextGraphic.h"

namespace kiln {

/// The plain text element (see TextGraphic). Wraps at spaces while
/// horizontalWrap is on; 14 pixels per em unless set.
class Text final : public TextGraphic {
    KILN_COMPONENT(Text, TextGraphic);

public:
    Text();
    ~Text() override;

    bool horizontalWrap() const { return wordWrap(); }
    void SetHorizontalWrap(bool value) { SetWordWrap(value); }

    static void Reflect(TypeBuilder<Text>& type);
};

}  // namespace kiln
