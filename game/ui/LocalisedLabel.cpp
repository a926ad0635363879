/*
 * Writes a localised text into the Text on the same object. Awake has to save the template's text
 * as the fallback before the first Refresh overwrites it.
 */
#include "game/ui/LocalisedLabel.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

#include "game/ui/ScreenText.h"
#include "services/localisation/LocalisationFacade.h"

void LocalisedLabel::Reflect(kiln::TypeBuilder<LocalisedLabel>& type) { type.Field("_key", &LocalisedLabel::_key); }

void LocalisedLabel::Awake() {
    if (const kiln::Text* text = gameObject().GetComponent<kiln::Text>()) _fallback = text->text();
}

void LocalisedLabel::OnEnable() {
    // The subscription lasts only from OnEnable to OnDisable, so this catches up with a language
    // change missed in between.
    Refresh();
    _refresh = LocalisationFacade::_pOnTextRefresh().Subscribe([this] { Refresh(); });
}

void LocalisedLabel::OnDisable() { _refresh.Reset(); }

void LocalisedLabel::Refresh() {
    if (_key.empty()) return;
    kiln::Text* text = gameObject().GetComponent<kiln::Text>();
    if (!text) return;
    // When the template's text was empty too, the key itself is shown.
    const std::string value = ScreenText::Get(_key, _fallback.empty() ? _key : _fallback);
    if (text->text() != value) text->SetText(value);
}
