/*
 * Presses a button either by invoking its click event or by installing two overrides that play a
 * short tap. The attempt returns before any press has happened: the tap advances only as the touch
 * override is called, and the second call ends it and removes both overrides.
 */
#include "presentation/input/SimulateButtonPress.h"

#include "presentation/input/OverridableInput.h"

#include "engine/core/Ref.h"
#include "engine/input/KeyCode.h"
#include "engine/runtime/Debug.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

#include "foundation/geometry/GeometryExtensions.h"

#include <memory>
#include <string>

namespace {

// The synthetic touch and how often the module has read it.
struct TapState {
    kiln::Touch touch;
    int reads = 0;
    kiln::Ref<PelkoEngine::OverridableInput> input;
};

}  // namespace

void SimulateButtonPress::SimulateButtonPressSuccess(kiln::Button& button) { button.onClick().Invoke(); }

void SimulateButtonPress::SimulateButtonPressAttempt(kiln::Button& button) {
    PelkoEngine::OverridableInput* input = PelkoEngine::OverridableInput::_pInstance();
    if (!input) {
        kiln::Debug::LogError(std::string(LOG_TAG) + "Cannot simulate button press without OverridableInput");
        return;
    }
    const kiln::RectTransform* rectTransform = kiln::RectTransform::Of(button);
    if (!rectTransform) {
        kiln::Debug::LogError(std::string(LOG_TAG) + "SimulateButtonPressAttempt: No RectTransform on the button", &button);
        return;
    }
    const kiln::Rect rect = Extensions::GetScreenSpaceRect(*rectTransform, true);

    // Shared because std::function copies its target: each copy of the lambda advances the same
    // count and touch.
    auto state = std::make_shared<TapState>();
    state->touch.fingerId = 1;
    state->touch.position = rect.center();
    state->touch.phase = kiln::TouchPhase::Began;
    state->touch.tapCount = 0;
    state->input = input;

    input->_pGetTouchCountOverride([] { return 1; });
    // First read: the touch begins; second read: it ends, and real input returns.
    input->_pGetTouchOverride([state](int) {
        // The count follows calls, not frames. Call 1 leaves reads at 1 and returns Began; call 2
        // makes it 2, clears both overrides if the input still exists, and returns Ended.
        if (++state->reads >= 2) {
            if (PelkoEngine::OverridableInput* owner = state->input.Get()) {
                owner->_pGetTouchCountOverride(nullptr);
                owner->_pGetTouchOverride(nullptr);
            }
            state->touch.phase = kiln::TouchPhase::Ended;
        }
        return state->touch;
    });
}
