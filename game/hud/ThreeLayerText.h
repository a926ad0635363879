#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <string>

namespace kiln {
class TextGraphic;
}

/// One text drawn on three stacked labels (underlay, outline, normal) for a
/// layered outline look; the in-race screen and the countdown write their big
/// texts through it. Each label that is set shows the same text; a missing
/// label is skipped. The labels are refreshed on every write and when the
/// component wakes, so a text set in data shows without a write.
///
/// Editor-set fields: `_text`, `_txtUnderlay`, `_txtOutline`, `_txtNormal`
/// (any text element: Text or SdfText). Main thread only.
class ThreeLayerText final : public kiln::Behaviour {
    KILN_COMPONENT(ThreeLayerText, kiln::Behaviour);

public:
    static void Reflect(kiln::TypeBuilder<ThreeLayerText>& type);

    const std::string& _pText() const { return _text; }
    void _pText(const std::string& text) { SetText(text); }
    /// Stores the text and writes it to every label that is set.
    void SetText(const std::string& text);
    /// Writes the stored text to every label that is set.
    void Refresh();

protected:
    void Awake() override;

private:
    std::string _text;
    kiln::Ref<kiln::TextGraphic> _txtUnderlay;
    kiln::Ref<kiln::TextGraphic> _txtOutline;
    kiln::Ref<kiln::TextGraphic> _txtNormal;
};
