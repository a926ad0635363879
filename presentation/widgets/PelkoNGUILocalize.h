#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

#include <string>

namespace kiln {
class SdfText;
class Text;
}  // namespace kiln

/// Fills the text widget on its object from the localisation table by `key`
/// (editor-set) and refills it whenever the language or the table changes.
/// The widget is the legacy Text on the object, else its SdfText, each found
/// on first use and kept.
///
/// While enabled (and the application is playing) it shows the key's text and
/// listens to LocalisationFacade::_pOnTextRefresh; disabling it stops the
/// listening. The screen base also calls AssignTextFromKey when a screen is
/// first initialised. Main thread only.
class PelkoNGUILocalize final : public kiln::Behaviour {
    KILN_COMPONENT(PelkoNGUILocalize, kiln::Behaviour);

public:
    static constexpr const char* LOG_TAG = "[PelkoNGUILocalize] ";

    /// The localisation key ('/'-separated path); empty: the component does nothing.
    std::string key;

    PelkoNGUILocalize();
    ~PelkoNGUILocalize() override;

    /// The legacy text widget, or nullptr. A loan.
    kiln::Text* _pText();
    /// The signed-distance-field widget: nullptr whenever a legacy widget is
    /// found, else the one on the object (or nullptr). A loan.
    kiln::SdfText* _pSdfText();
    /// The text of the SdfText when there is one, else of the Text; "" and no
    /// write without a widget.
    std::string _pUIText();
    void _pUIText(const std::string& value);

    /// Looks the key up (LocalisationFacade::Instance().GetString): a missing
    /// or empty text shows the key itself. The widget is written only when
    /// its text differs. Nothing for an empty key. No widget on the object:
    /// one warning naming the object, then nothing.
    void AssignTextFromKey();
    void OnTextRefresh() { AssignTextFromKey(); }

    static void Reflect(kiln::TypeBuilder<PelkoNGUILocalize>& type);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    kiln::Ref<kiln::Text> _text;
    kiln::Ref<kiln::SdfText> _sdfText;
    kiln::Subscription _textRefresh;
    bool _hasWarnedNoWidget = false;
};
