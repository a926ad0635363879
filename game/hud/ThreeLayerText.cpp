/*
 * Keeps one string and copies it to three stacked labels, so a single write changes all the layers
 * that are set.
 */
#include "game/hud/ThreeLayerText.h"

#include "engine/core/FieldCodec.h"
#include "engine/ui/TextGraphic.h"

void ThreeLayerText::Reflect(kiln::TypeBuilder<ThreeLayerText>& type) {
    type.Field("_text", &ThreeLayerText::_text);
    type.Field("_txtUnderlay", &ThreeLayerText::_txtUnderlay);
    type.Field("_txtOutline", &ThreeLayerText::_txtOutline);
    type.Field("_txtNormal", &ThreeLayerText::_txtNormal);
}

void ThreeLayerText::Awake() { Refresh(); }

void ThreeLayerText::SetText(const std::string& text) {
    _text = text;
    Refresh();
}

void ThreeLayerText::Refresh() {
    // The loop walks the addresses of the members, so the references themselves are not copied.
    for (const kiln::Ref<kiln::TextGraphic>* label : {&_txtUnderlay, &_txtOutline, &_txtNormal})
        if (kiln::TextGraphic* graphic = label->Get()) graphic->SetText(_text);
}
