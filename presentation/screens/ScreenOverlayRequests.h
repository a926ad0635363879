#pragma once

#include "foundation/state/BooleanStateRequests.h"

class ScreenBase;

namespace PelkoEngine {

/// Lets several parties ask for one overlay screen to be open: it shows (as a
/// popup overlay in a flow of its own) while at least one request stands and
/// closes (through its flow's end) when the last one is withdrawn. The state
/// the arbiter reads is the overlay's _pIsShowing, so a request made while the
/// overlay is open anyway changes nothing, and withdrawing the last request
/// closes it however it was opened; withdrawing while it still shows in
/// cancels the show. Owned by whoever makes it; main thread only.
class ScreenOverlayRequests final : public BooleanStateRequests {
public:
    static constexpr const char* LOG_TAG = "[ScreenOverlayRequests] ";

    /// Guards `overlay` (held as a handle), default state closed.
    explicit ScreenOverlayRequests(ScreenBase* overlay, ERequestField requestIdFields = DEFAULT_ID_FIELDS);
    ScreenOverlayRequests(DSetState setState, DGetState getState, bool defaultState,
                          ERequestField requestIdFields = DEFAULT_ID_FIELDS);

    /// Null: nothing. Closed and wanted: the facade's ShowPopupOverlay
    /// (without a facade: an error). Showing and not wanted: the overlay's
    /// EndFlow.
    static void SetOverlayState(ScreenBase* overlay, bool wantShowing);
    /// The overlay exists and is showing.
    static bool GetOverlayState(const ScreenBase* overlay);
};

}  // namespace PelkoEngine
