/*
 * Keeps one text widget in step with the localisation table. OnEnable fills the widget and
 * subscribes to refreshes, each refresh runs AssignTextFromKey again, and OnDisable drops the
 * subscription. The two widget getters decide between them which widget the reads and writes go
 * to.
 */
#include "presentation/widgets/PelkoNGUILocalize.h"

#include "engine/core/FieldCodec.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "engine/ui/SdfText.h"
#include "engine/ui/Text.h"

#include "services/localisation/LocalisationFacade.h"

#include <optional>

PelkoNGUILocalize::PelkoNGUILocalize() = default;
PelkoNGUILocalize::~PelkoNGUILocalize() = default;

void PelkoNGUILocalize::Reflect(kiln::TypeBuilder<PelkoNGUILocalize>& type) {
    type.Field("key", &PelkoNGUILocalize::key);
}

kiln::Text* PelkoNGUILocalize::_pText() {
    if (!_text) _text = GetComponent<kiln::Text>();
    return _text.Get();
}

kiln::SdfText* PelkoNGUILocalize::_pSdfText() {
    // The legacy widget wins, so at most one of the two getters returns a widget and _pUIText has
    // a single target.
    if (_pText()) return nullptr;
    if (!_sdfText) _sdfText = GetComponent<kiln::SdfText>();
    return _sdfText.Get();
}

std::string PelkoNGUILocalize::_pUIText() {
    if (const kiln::SdfText* sdfText = _pSdfText()) return sdfText->text();
    if (const kiln::Text* text = _pText()) return text->text();
    return {};
}

void PelkoNGUILocalize::_pUIText(const std::string& value) {
    if (kiln::SdfText* sdfText = _pSdfText()) sdfText->SetText(value);
    else if (kiln::Text* text = _pText()) text->SetText(value);
}

void PelkoNGUILocalize::AssignTextFromKey() {
    if (key.empty()) return;
    if (!_pText() && !_pSdfText()) {
        // The flag outlives this call, so later refreshes of the same component stay quiet.
        if (!_hasWarnedNoWidget)
            kiln::Debug::LogWarning(std::string(LOG_TAG) + "AssignTextFromKey: No text widget for key '" + key + "'", this);
        _hasWarnedNoWidget = true;
        return;
    }
    const std::optional<std::string> found = LocalisationFacade::Instance().GetString(key);
    // Binds to the found text or to key without copying; both live until the end of the method.
    const std::string& shown = found && !found->empty() ? *found : key;
    if (_pUIText() != shown) _pUIText(shown);
}

void PelkoNGUILocalize::OnEnable() {
    if (!kiln::Application::isPlaying()) return;
    AssignTextFromKey();
    // The lambda captures this, so the subscription must end before the component does; OnDisable
    // resets it.
    _textRefresh = LocalisationFacade::_pOnTextRefresh().Subscribe([this] { OnTextRefresh(); });
}

void PelkoNGUILocalize::OnDisable() { _textRefresh.Reset(); }
