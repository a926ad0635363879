/*
 * Drives one ad type through loading and showing as a small state machine. PrepareAd and ShowAd
 * queue callbacks and call the adapter's hooks; OnReady, OnShown, OnClicked and OnError bring the
 * answers back and fire the matching list. A show requested before the ad has loaded is queued as
 * a ready callback that calls ShowAd again. State changes come before hooks and callbacks, because
 * either may call back into the controller at once.
 */
#include "services/ads/AdControllerBase.h"

#include <memory>
#include <utility>

namespace PelkoEngine::Ads {

EAdState AdControllerBase::_pState() {
    // READY and NOT_READY are re-read from the hook on each call, since a loaded ad can expire.
    // The other three states stay until a report or a setter changes them.
    if (_state == EAdState::NOT_READY || _state == EAdState::READY) SetReadyOrNot();
    return _state;
}

void AdControllerBase::SetReadyOrNot() { _state = CheckAdReady() ? EAdState::READY : EAdState::NOT_READY; }

bool AdControllerBase::CheckAdReady() const { return !_pAdReady || _pAdReady(); }

AdCallbackList::ListenerId AdControllerBase::QueueForLoad(Callback onReady, Callback onError) {
    // The id of the ready entry is dropped; the error entry's id is the one returned.
    _pOnNextReady.Add(std::move(onReady));
    return _pOnNextError.Add(std::move(onError));
}

bool AdControllerBase::PrepareAd(const std::string& placementID, Callback onReady, Callback onError) {
    switch (_pState()) {
    case EAdState::READY:
        if (onReady) onReady();
        return true;
    case EAdState::PREPARING:
        QueueForLoad(std::move(onReady), std::move(onError));
        return true;
    case EAdState::NOT_READY:
        // Set before the hook runs: OnReady fires the ready list only from PREPARING, so a hook
        // that reports at once would otherwise leave onReady waiting.
        _state = EAdState::PREPARING;
        QueueForLoad(std::move(onReady), std::move(onError));
        if (_pPrepareAd) _pPrepareAd(placementID);
        else if (CheckAdReady()) OnReady();
        else OnError();
        return true;
    case EAdState::SHOW_REQUESTED:
    case EAdState::SHOWING:
        return false;
    }
    return false;
}

// Builds the ready callback that repeats a show. The id comes through a shared pointer because
// onError is queued after this callback is built: if Add returns 7, the pointer then holds 7 and
// the repeat removes entry 7.
AdControllerBase::Callback AdControllerBase::MakeShowAgain(const std::string& placementID, Callback onShown,
                                                           Callback onClick, Callback onError,
                                                           std::shared_ptr<AdCallbackList::ListenerId> loadErrorId) {
    // The controller owns the lists that hold this callback, so `this` outlives it.
    return [this, placementID, onShown = std::move(onShown), onClick = std::move(onClick),
            onError = std::move(onError), loadErrorId] {
        // The show queues onError again; drop the copy queued for the load.
        _pOnNextError.Remove(*loadErrorId);
        ShowAd(placementID, onShown, onClick, onError);
    };
}

bool AdControllerBase::ShowAd(const std::string& placementID, Callback onShown, Callback onClick, Callback onError) {
    switch (_pState()) {
    case EAdState::NOT_READY: {
        auto loadErrorId = std::make_shared<AdCallbackList::ListenerId>(0);
        Callback showAgain = MakeShowAgain(placementID, onShown, onClick, onError, loadErrorId);
        // PrepareAd's NOT_READY step, done here so the queued onError's id is known
        // before the prepare hook may report within the call.
        _state = EAdState::PREPARING;
        // Both entries are in place before the hook, so a report made within the call finds them.
        _pOnNextReady.Add(std::move(showAgain));
        *loadErrorId = _pOnNextError.Add(std::move(onError));
        if (_pPrepareAd) _pPrepareAd(placementID);
        else if (CheckAdReady()) OnReady();
        else OnError();
        // False when the load already failed within this call; onError has been fired by then.
        return _pState() != EAdState::NOT_READY;
    }
    case EAdState::PREPARING: {
        auto loadErrorId = std::make_shared<AdCallbackList::ListenerId>(0);
        _pOnNextReady.Add(MakeShowAgain(placementID, onShown, onClick, onError, loadErrorId));
        *loadErrorId = _pOnNextError.Add(std::move(onError));
        return true;
    }
    case EAdState::READY:
        // Two shows waiting for one load meet here: the first moves READY to SHOW_REQUESTED, the
        // second then joins it below, and the show hook is called once.
        _state = EAdState::SHOW_REQUESTED;
        _pOnNextShown.Add(std::move(onShown));
        _pOnNextClicked.Add(std::move(onClick));
        _pOnNextError.Add(std::move(onError));
        OnPreShowAd();
        if (_pShowAd) {
            _pShowAd(placementID);
        } else {
            _state = EAdState::SHOWING;
            _pOnNextShown.Fire();
        }
        return true;
    case EAdState::SHOW_REQUESTED:
        _pOnNextShown.Add(std::move(onShown));
        _pOnNextClicked.Add(std::move(onClick));
        _pOnNextError.Add(std::move(onError));
        return true;
    case EAdState::SHOWING:
        // The shown report has already passed, so a queued onShown would wait for some later ad.
        if (onShown) onShown();
        _pOnNextClicked.Add(std::move(onClick));
        _pOnNextError.Add(std::move(onError));
        return true;
    }
    return false;
}

void AdControllerBase::OnReady() {
    switch (_pState()) {
    case EAdState::PREPARING:
        _state = EAdState::READY;
        _pOnNextReady.Fire();
        break;
    case EAdState::NOT_READY:
        _state = EAdState::READY;
        break;
    // A ready report during a show changes nothing.
    default:
        break;
    }
}

void AdControllerBase::OnError() {
    // Settles the state first, so error callbacks see READY or NOT_READY rather than the state
    // that failed.
    SetReadyOrNot();
    _pOnNextError.Fire();
    OnResetEvents();
}

void AdControllerBase::OnShown() {
    // Nothing here leaves SHOWING when the ad closes; that takes OnError, SetReadyOrNot or the
    // _pState setter.
    _state = EAdState::SHOWING;
    _pOnNextShown.Fire();
}

void AdControllerBase::OnResetEvents() {
    _pOnNextReady.Clear();
    _pOnNextShown.Clear();
    _pOnNextClicked.Clear();
    _pOnNextError.Clear();
}

}  // namespace PelkoEngine::Ads
