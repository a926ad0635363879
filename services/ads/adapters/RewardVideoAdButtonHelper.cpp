/*
 * Turns a button press into a result for the caller, with or without an ad in between.
 * OnButtonPressed parks the caller's callback in _onNextResult, and the path that follows (free
 * press, early refusal, or an ad that reports through OnAdResult) empties that slot through
 * Deliver. The class-wide handlers sit in one Statics object shared by the helpers, while the
 * shown flag, count and user action belong to the component. The identifier has to be set before
 * Initialize, because the stored count is read under a key built from it.
 */
#include "services/ads/adapters/RewardVideoAdButtonHelper.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/EngineContext.h"
#include "engine/ui/Button.h"
#include "services/ads/AdFacade.h"

#include <utility>

namespace PelkoEngine::Ads {

namespace {

using Helper = RewardVideoAdButtonHelper;

const bool kUserActionRegistered = kiln::RegisterEnum<Helper::EAnalyticsUserAction>(
    "RewardVideoAdButtonHelper.EAnalyticsUserAction", {{"NONE", 0}, {"PRESS", 1}, {"OTHER", 2}});

// Class-wide handlers, forgotten with each engine world.
struct Statics {
    std::shared_ptr<Helper::IRewardVideoAdHandler> rewardVideoAdHandler;
    std::shared_ptr<Helper::IAnalyticsEventHandler> analyticsEventHandler;
};

Statics& S() {
    static kiln::ContextSlot<Statics> statics;
    return statics.Get();
}

// Empties the slot before calling, so a callback that starts a new press can store its own
// callback there without this call wiping it, and a second delivery finds nothing to call.
void Deliver(DAdResultCallback& slot, EAdResult result) {
    if (DAdResultCallback callback = std::exchange(slot, {})) callback(result);
}

}  // namespace

void RewardVideoAdButtonHelper::Reflect(kiln::TypeBuilder<RewardVideoAdButtonHelper>& type) {
    (void)kUserActionRegistered;
    type.Field("_rvAdButtonId", &Helper::_rvAdButtonId)
        .Field("_useFTUEMode", &Helper::_useFTUEMode)
        .Field("_analyticsId", &Helper::_analyticsId);
}

void RewardVideoAdButtonHelper::SetPressedCount(std::int32_t newCount) {
    // An unchanged count is not written again. With the identifier "shop", a change from 0 to 1
    // writes 1 under "RVABC_shop".
    if (newCount == _pressedCount) return;
    _pressedCount = newCount;
    kiln::PlayerPrefs::SetInt(SaveKey(), _pressedCount);
}

kiln::Button* RewardVideoAdButtonHelper::_pButton() const { return _button.Get(); }
void RewardVideoAdButtonHelper::_pButton(kiln::Button* button) { _button = kiln::Ref<kiln::Button>(button); }

bool RewardVideoAdButtonHelper::_pIsRewardVideoAdReady() {
    if (S().rewardVideoAdHandler) return S().rewardVideoAdHandler->_pIsRewardVideoAdReady();
    if (AdFacade* facade = AdFacade::_pInstance()) return facade->_pRewardVideoReady();
    return false;
}

void RewardVideoAdButtonHelper::SetRewardVideoAdHandler(std::shared_ptr<IRewardVideoAdHandler> handler) {
    S().rewardVideoAdHandler = std::move(handler);
}

void RewardVideoAdButtonHelper::SetAnalyticsEventHandler(std::shared_ptr<IAnalyticsEventHandler> eventHandler) {
    S().analyticsEventHandler = std::move(eventHandler);
}

void RewardVideoAdButtonHelper::Setup(const std::string& rvAdButtonId, bool useFTUEMode,
                                      const std::string& analyticsId) {
    _rvAdButtonId = rvAdButtonId;
    _useFTUEMode = useFTUEMode;
    _analyticsId = analyticsId;
}

void RewardVideoAdButtonHelper::Initialize() {
    _button = kiln::Ref<kiln::Button>(gameObject().GetComponent<kiln::Button>());
    InitPressedCount();
}

void RewardVideoAdButtonHelper::InitPressedCount() {
    _pressedCount = kiln::PlayerPrefs::GetInt(SaveKey(), _pressedCount);
}

// ---- Visibility and user actions -----------------------------------------------

void RewardVideoAdButtonHelper::OnButtonShown() {
    if (_isShowingButton) kiln::Debug::LogError(_pLogTag() + "OnButtonShown: Button already marked as shown", this);
    _isShowingButton = true;
    if (auto handler = S().analyticsEventHandler) handler->OnRewardVideoAdButtonShown(*this);
    _userAction = EAnalyticsUserAction::NONE;
    _otherUserActionId.clear();
}

void RewardVideoAdButtonHelper::OnButtonGone() {
    if (!_isShowingButton) return;
    // Copies, because the handler gets the identifier by reference and may call back into this
    // helper, for instance OnButtonShown, which clears the field.
    const EAnalyticsUserAction userAction = _userAction;
    const std::string otherUserActionId = _otherUserActionId;
    _isShowingButton = false;
    if (auto handler = S().analyticsEventHandler) handler->OnRewardVideoAdButtonGone(*this, userAction, otherUserActionId);
}

void RewardVideoAdButtonHelper::OnOtherUserAction(const std::string& actionId) {
    if (!_isShowingButton) return;
    _userAction = EAnalyticsUserAction::OTHER;
    _otherUserActionId = actionId;
}

void RewardVideoAdButtonHelper::OnButtonPressed(DAdResultCallback onResult) {
    if (!_isShowingButton) {
        kiln::Debug::LogError(_pLogTag() + "OnButtonPressed: Button not marked as shown", this);
        if (onResult) onResult(EAdResult::ERROR_STATE);
        return;
    }
    // The earlier press still owns _onNextResult, so this caller is answered directly and the slot
    // is left alone.
    if (_isShowingAd) {
        if (onResult) onResult(EAdResult::OK_BLOCKED);
        return;
    }
    _userAction = EAnalyticsUserAction::PRESS;
    _onNextResult = std::move(onResult);
    if (_pIsFTUEMode()) {
        Deliver(_onNextResult, EAdResult::OK_COMPLETED);
    } else {
        ShowRewardVideoAd();
    }
    // Raised after the result path has run, so the first-use test above still saw the old count:
    // from 0 the first press is free and leaves 1, and the second goes to the ad. A callback
    // delivered during the press sees the old count too.
    SetPressedCount(_pressedCount + 1);
}

void RewardVideoAdButtonHelper::OnResult(EAdResult result) { Deliver(_onNextResult, result); }

// ---- The ad ----------------------------------------------------------------------

void RewardVideoAdButtonHelper::ShowRewardVideoAd(DAdResultCallback onResult) {
    if (auto handler = S().rewardVideoAdHandler) {
        handler->ShowRewardVideoAd(std::move(onResult));
    } else if (AdFacade* facade = AdFacade::_pInstance()) {
        facade->ShowRewardVideo(std::string(), std::move(onResult));
    } else if (onResult) {
        onResult(EAdResult::ERROR_STATE);
    }
}

void RewardVideoAdButtonHelper::ShowRewardVideoAd() {
    // Asked separately, because _pIsRewardVideoAdReady answers false both without a service and
    // without a video, and the two give different results.
    if (!S().rewardVideoAdHandler && !AdFacade::_pInstance()) {
        Deliver(_onNextResult, EAdResult::ERROR_STATE);
        return;
    }
    if (!_pIsRewardVideoAdReady()) {
        Deliver(_onNextResult, EAdResult::ERROR_NO_AD);
        return;
    }
    // Set before the call, since a report that arrives inside it must find the flag set and clear
    // it last.
    _isShowingAd = true;
    // The result may come long after the press. The reference is resolved then, and if the
    // component is gone the result is dropped.
    const kiln::Ref<RewardVideoAdButtonHelper> self(this);
    ShowRewardVideoAd([self](EAdResult result) {
        if (RewardVideoAdButtonHelper* helper = self.Get()) helper->OnAdResult(result);
    });
}

void RewardVideoAdButtonHelper::OnAdResult(EAdResult result) {
    // Cleared first, so the caller's callback can press again without getting OK_BLOCKED.
    _isShowingAd = false;
    // Analytics hears of the ad only once its result is in, so started, rewarded and complete
    // arrive back to back. A result for an ad that was not shown raises none of them.
    if (AdResult::WasAdShown(result)) {
        auto handler = S().analyticsEventHandler;
        if (handler) handler->OnRewardVideoAdStarted(*this);
        if (AdResult::WasRewarded(result)) {
            if (handler) handler->OnRewardVideoAdRewarded(*this);
            if (handler) handler->OnRewardVideoAdComplete(*this, true);
        } else if (handler) {
            handler->OnRewardVideoAdComplete(*this, false);
        }
    }
    Deliver(_onNextResult, result);
}

}  // namespace PelkoEngine::Ads
