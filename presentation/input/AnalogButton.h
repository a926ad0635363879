#pragma once

#include "presentation/input/AnalogButtonCore.h"
#include "presentation/input/AnalogButtonParams.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace PelkoEngine {

/// Turns an on/off interface button into a value that rises along a curve
/// while held and falls along another after release (a soft throttle or
/// brake button). Scene data binds the button's press and release to the
/// messages "OnPressed" and "OnReleased" (registered in Awake), or code
/// calls them.
///
/// Editor-set fields: `_params` (AnalogButtonParams), `_oppositeButton` (may
/// be none), `_isToggle`.
///  - Start copies `_params` into the core (later edits of `_params` need a
///    new Start; the core keeps its copy).
///  - Update: when the opposite button is held and this one is not, the value
///    drops at once (the up curve at 0); then the core advances by the scaled
///    frame time.
///  - Toggle mode: each press flips held/released and releases are ignored.
class AnalogButton final : public kiln::Behaviour {
    KILN_COMPONENT(PelkoEngine::AnalogButton, kiln::Behaviour);

public:
    AnalogButton();

    void OnPressed();
    void OnReleased();

    float _pValue() const { return _core._pValue(); }
    bool _pIsButtonDown() const { return _buttonDown; }
    const AnalogButtonCore& _pCore() const { return _core; }

    AnalogButtonParams& _pParams() { return _params; }
    void _pOppositeButton(AnalogButton* button) { _oppositeButton = button; }
    void _pIsToggle(bool value) { _isToggle = value; }

    static void Reflect(kiln::TypeBuilder<AnalogButton>& type);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    AnalogButtonParams _params;
    kiln::Ref<AnalogButton> _oppositeButton;
    bool _isToggle = false;
    AnalogButtonCore _core;
    bool _buttonDown = false;
};

}  // namespace PelkoEngine
