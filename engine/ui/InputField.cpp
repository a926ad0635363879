/*
 * Keeps one string, its display and its listeners in step: typed characters, SetText and a lowered
 * limit go through Assign, which cuts, stores, shows and then notifies. Typing has an effect only
 * between ActivateInputField and DeactivateInputField, which switch the focus flag that
 * OnTextInput checks before each character. Start is the exception to the Assign path: it cuts the
 * initial text directly and raises no event.
 */
#include "engine/ui/InputField.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Text.h"
#include "engine/ui/detail/UIEventCodec.h"
#include "engine/ui/detail/Utf8.h"

#include "engine/core/GameObject.h"

namespace kiln {

InputField::InputField() = default;
InputField::~InputField() = default;

void InputField::Reflect(TypeBuilder<InputField>& type) {
    type.Field("text", &InputField::_text)
        .Field("characterLimit", &InputField::_characterLimit)
        .Field("textComponent", &InputField::_textComponent)
        .Field("placeholder", &InputField::_placeholder)
        .Field("onValueChanged", &InputField::_onValueChanged)
        .Field("onEndEdit", &InputField::_onEndEdit);
}

void InputField::Start() {
    if (_characterLimit < 0) _characterLimit = 0;
    if (_characterLimit > 0) detail::TruncateCodePoints(_text, static_cast<std::size_t>(_characterLimit));
    ShowText();
}

void InputField::OnDisable() {
    // Runs before the base class, so the edit ends and onEndEdit is raised ahead of Selectable's
    // own handling.
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::SetText(std::string text) { Assign(std::move(text), true); }
void InputField::SetTextWithoutNotify(std::string text) { Assign(std::move(text), false); }

void InputField::Assign(std::string text, bool notify) {
    if (_characterLimit > 0) detail::TruncateCodePoints(text, static_cast<std::size_t>(_characterLimit));
    // Compared after the cut, so with limit 3 and text abc, setting abcd changes nothing and
    // raises no event.
    if (text == _text) return;
    _text = std::move(text);
    ShowText();
    if (notify) _onValueChanged.Invoke(_text);
}

void InputField::SetCharacterLimit(int limit) {
    _characterLimit = limit < 0 ? 0 : limit;
    if (_characterLimit > 0 && detail::CountCodePoints(_text) > static_cast<std::size_t>(_characterLimit)) {
        // Works on a copy because Assign returns early when the new text equals _text; cutting
        // _text in place would skip both the display and the event.
        std::string cut = _text;
        detail::TruncateCodePoints(cut, static_cast<std::size_t>(_characterLimit));
        Assign(std::move(cut), true);
    }
}

void InputField::ActivateInputField() {
    if (_focused || !isActiveAndEnabled() || !IsInteractable()) return;
    _focused = true;
    if (!isSelected()) Select();
}

void InputField::DeactivateInputField() {
    if (!_focused) return;
    // Cleared before the event, so a listener that disables or deselects the field does not raise
    // onEndEdit a second time.
    _focused = false;
    _onEndEdit.Invoke(_text);
}

Text* InputField::textComponent() const { return _textComponent.Get(); }

void InputField::SetTextComponent(Text* text) {
    _textComponent = text;
    ShowText();
}

Graphic* InputField::placeholder() const { return _placeholder.Get(); }

void InputField::SetPlaceholder(Graphic* graphic) {
    _placeholder = graphic;
    ShowText();
}

void InputField::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != 0) return;
    ActivateInputField();
}

void InputField::OnDeselect(PointerEventData& eventData) {
    Selectable::OnDeselect(eventData);
    DeactivateInputField();
}

void InputField::OnTextInput(const std::string& utf8) {
    if (!_focused || !IsInteractable()) return;
    // Listeners run inside this loop and may destroy the field or end the edit, so both are
    // checked again before each character.
    const Ref<InputField> self(this);
    for (char32_t c : detail::DecodeUtf8(utf8)) {
        if (!self || !_focused) return;
        if (c == U'\n' || c == U'\r') {
            DeactivateInputField();
            return;
        }
        std::string next = _text;
        if (c == U'\b') {
            if (next.empty()) continue;
            detail::PopBackCodePoint(next);
        } else {
            if (c < 0x20 || c == 0x7F) continue;   // other control characters are not text
            // Skips rather than stops, so later characters still count: at limit 3, abc followed
            // by d, backspace and e gives abe.
            if (_characterLimit > 0 && detail::CountCodePoints(next) >= static_cast<std::size_t>(_characterLimit)) continue;
            detail::AppendUtf8(next, c);
        }
        Assign(std::move(next), true);
    }
}

void InputField::ShowText() const {
    if (Text* shown = _textComponent.Get()) shown->SetText(_text);
    if (Graphic* hint = _placeholder.Get()) hint->SetEnabled(_text.empty());
}

}  // namespace kiln
