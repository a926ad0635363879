/*
 * Maps the on/off state of a request arbiter to opening and closing an overlay screen. The base
 * class decides which state is wanted and reaches the screen through a setter and a getter. The
 * overlay itself is the source of the state, so nothing here has to be kept in step with it.
 */
#include "presentation/screens/ScreenOverlayRequests.h"

#include "engine/core/Ref.h"
#include "engine/runtime/Debug.h"

#include "foundation/singletons/Facades.h"
#include "presentation/screens/ScreenBase.h"
#include "presentation/screens/ScreenFacade.h"

#include <string>
#include <utility>

namespace PelkoEngine {

// Each lambda holds its own handle, so the overlay may be destroyed first: the setter then does
// nothing and the getter answers false.
ScreenOverlayRequests::ScreenOverlayRequests(ScreenBase* overlay, ERequestField requestIdFields)
    : BooleanStateRequests([target = kiln::Ref<ScreenBase>(overlay)](bool value) { SetOverlayState(target.Get(), value); },
                           [target = kiln::Ref<ScreenBase>(overlay)] { return GetOverlayState(target.Get()); }, false,
                           requestIdFields) {}

ScreenOverlayRequests::ScreenOverlayRequests(DSetState setState, DGetState getState, bool defaultState,
                                             ERequestField requestIdFields)
    : BooleanStateRequests(std::move(setState), std::move(getState), defaultState, requestIdFields) {}

void ScreenOverlayRequests::SetOverlayState(ScreenBase* overlay, bool wantShowing) {
    if (!overlay) return;
    const bool isShowing = overlay->_pIsShowing();
    // When the actual and wanted states agree, neither branch runs, so a repeated request doesn't
    // open the overlay twice.
    if (!isShowing && wantShowing) {
        ScreenFacade* facade = Facades<ScreenFacade>::Instance().Get();
        if (!facade) {
            kiln::Debug::LogError(std::string(LOG_TAG) + "SetOverlayState: No ScreenFacade for " + overlay->_pScreenName());
            return;
        }
        facade->ShowPopupOverlay(overlay);
    } else if (isShowing && !wantShowing) {
        // Closing goes through the overlay itself and so works without a facade.
        overlay->EndFlow();
    }
}

bool ScreenOverlayRequests::GetOverlayState(const ScreenBase* overlay) { return overlay && overlay->_pIsShowing(); }

}  // namespace PelkoEngine
