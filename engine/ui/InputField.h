#pragma once

#include "engine/ui/EventHandlers.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

#include "engine/core/Ref.h"

#include <string>

namespace kiln {

class Graphic;
class Text;

/// A one-line text entry.
///
/// 1. A press on it (or ActivateInputField) focuses it and selects it.
/// 2. While focused, typed text arrives through the input module
///    (ITextInputHandler): characters are appended up to characterLimit
///    code points (0 = no limit), '\b' removes the last code point, '\n'
///    or '\r' ends the edit; every change raises onValueChanged(text).
/// 3. Ending the edit (return, DeactivateInputField, losing the selection,
///    being disabled) unfocuses it and raises onEndEdit(text).
/// The text is shown in textComponent (its text is kept equal), and
/// placeholder is enabled only while the text is empty. Typing is refused
/// while the field is not interactable. Other control characters are dropped.
class InputField final : public Selectable, public IPointerDownHandler, public ITextInputHandler {
    KILN_COMPONENT(InputField, Selectable);

public:
    InputField();
    ~InputField() override;

    const std::string& text() const { return _text; }
    /// Cut to characterLimit; raises onValueChanged when the text changed.
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text);
    UIEvent<std::string>& onValueChanged() { return _onValueChanged; }
    UIEvent<std::string>& onEndEdit() { return _onEndEdit; }
    /// Code points; 0 = no limit. Negative counts as 0. Cuts the text now.
    int characterLimit() const { return _characterLimit; }
    void SetCharacterLimit(int limit);
    bool isFocused() const { return _focused; }
    void ActivateInputField();
    /// Ends the edit (onEndEdit) when focused; else nothing.
    void DeactivateInputField();

    Text* textComponent() const;
    void SetTextComponent(Text* text);
    Graphic* placeholder() const;
    void SetPlaceholder(Graphic* graphic);

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDeselect(PointerEventData& eventData) override;
    void OnTextInput(const std::string& utf8) override;

    static void Reflect(TypeBuilder<InputField>& type);

protected:
    void Start() override;
    void OnDisable() override;

private:
    void Assign(std::string text, bool notify);
    void ShowText() const;

    std::string _text;
    int _characterLimit = 0;
    Ref<Text> _textComponent;
    Ref<Graphic> _placeholder;
    UIEvent<std::string> _onValueChanged;
    UIEvent<std::string> _onEndEdit;
    bool _focused = false;
};

}  // namespace kiln
