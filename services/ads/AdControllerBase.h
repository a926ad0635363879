#pragma once

#include "services/ads/AdCallbackList.h"
#include "services/ads/AdState.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace PelkoEngine::Ads {

/// The life of one ad type inside one ad network adapter: whether an ad is
/// loaded, asking the network to load and show it through hooks the adapter
/// installs, and turning the network's reports into one-shot callbacks.
/// Owned by its adapter (AdSystemBase); main thread only. Never logs or
/// throws: a request the state cannot take returns false and queues nothing.
///
/// Placement identifiers are free text; empty means none.
///
/// PrepareAd(placement, onReady, onError), by `_pState()`:
///   READY: onReady now, true. PREPARING: queue both, true.
///   NOT_READY: PREPARING, queue both, then the prepare hook (without one:
///   OnReady when CheckAdReady, else OnError), true.
///   SHOW_REQUESTED, SHOWING: false.
/// ShowAd(placement, onShown, onClick, onError), by `_pState()`:
///   NOT_READY: PrepareAd with a callback that shows again; true unless still
///   NOT_READY. PREPARING: queue the show-again and onError, true.
///   READY: SHOW_REQUESTED, queue the three, OnPreShowAd, the show hook (without
///   one: SHOWING and the shown list fires), true.
///   SHOW_REQUESTED: queue the three, true. SHOWING: onShown now, queue the
///   other two, true.
/// An onError queued while the ad still loads is withdrawn when the load
/// succeeds and the show moves on (the show queues it again), so a request
/// hears a later error once, not twice.
/// OnError: ready-or-not, fire the error list, then every list is emptied,
/// so a request that failed never fires later.
class AdControllerBase {
public:
    static constexpr std::string_view LOG_TAG = "[AdController] ";

    using DAdReady = std::function<bool()>;
    using DPlacementAction = std::function<void(const std::string& placementID)>;
    using Callback = AdCallbackList::Callback;

    AdControllerBase() = default;
    virtual ~AdControllerBase() = default;
    AdControllerBase(const AdControllerBase&) = delete;
    AdControllerBase& operator=(const AdControllerBase&) = delete;

    /// The state; NOT_READY and READY are first refreshed from the ready hook.
    EAdState _pState();
    void _pState(EAdState state) { _state = state; }

    /// READY when CheckAdReady, else NOT_READY, whatever the state was.
    void SetReadyOrNot();
    /// The ready hook's answer; true without a hook.
    bool CheckAdReady() const;
    void ResetEvents() { OnResetEvents(); }

    bool PrepareAd(const std::string& placementID, Callback onReady, Callback onError);
    bool ShowAd(const std::string& placementID, Callback onShown, Callback onClick, Callback onError);

    /// Network reports.
    void OnReady();
    void OnError();
    void OnShown();
    void OnClicked() { _pOnNextClicked.Fire(); }

    // Hooks installed by the adapter; each may be empty.
    DAdReady _pAdReady;
    DPlacementAction _pPrepareAd;
    DPlacementAction _pShowAd;

    // One-shot callback lists.
    AdCallbackList _pOnNextReady;
    AdCallbackList _pOnNextShown;
    AdCallbackList _pOnNextClicked;
    AdCallbackList _pOnNextError;

protected:
    /// Before the show hook is called for a READY ad. Does nothing here.
    virtual void OnPreShowAd() {}
    /// Empties the four lists above.
    virtual void OnResetEvents();

private:
    // Queues onReady/onError for a load; returns the id of the queued onError.
    AdCallbackList::ListenerId QueueForLoad(Callback onReady, Callback onError);
    Callback MakeShowAgain(const std::string& placementID, Callback onShown, Callback onClick, Callback onError,
                           std::shared_ptr<AdCallbackList::ListenerId> loadErrorId);

    EAdState _state = EAdState::NOT_READY;
};

}  // namespace PelkoEngine::Ads
