#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

#include <string>

/// Fills the Text on its object from the localisation table by `_key`, and
/// again whenever the language or the table changes. The text the template
/// gives the widget is the fallback when the table lacks the key (see
/// ScreenText::Get). An empty key or no Text: nothing.
///
/// Editor-set field: `_key`.
class LocalisedLabel final : public kiln::Behaviour {
    KILN_COMPONENT(LocalisedLabel, kiln::Behaviour);

public:
    static void Reflect(kiln::TypeBuilder<LocalisedLabel>& type);

    const std::string& _pKey() const { return _key; }
    void Refresh();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::string _key;
    std::string _fallback;
    kiln::Subscription _refresh;
};
