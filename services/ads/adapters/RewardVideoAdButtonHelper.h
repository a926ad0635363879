#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Registration.h"
#include "services/ads/AdResult.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace kiln {
class Button;
}

namespace PelkoEngine::Ads {

/// A component for a button that offers a reward for watching an ad. It
/// counts the presses of its button identifier in the preference store
/// ("RVABC_" + identifier, written at every counted press and kept across
/// runs), can give the first press ever for free (first-use mode), shows a
/// reward video through the class-wide handler when one is set, else through
/// the ad facade, and reports the result of every press to the caller, once.
/// An optional class-wide analytics handler hears when the button was shown
/// and went away (and what the user did meanwhile) and how the ad ended.
///
/// A press (OnButtonPressed):
///  1. not marked shown: an error with the button's tag, ERROR_STATE;
///  2. while this button's ad has not reported back: OK_BLOCKED (not counted);
///  3. else the user action becomes PRESS and the press is counted; in
///     first-use mode with no press so far: OK_COMPLETED at once, no ad;
///     otherwise ERROR_STATE without any ad service, ERROR_NO_AD when no
///     video is ready, else the ad's own result when it reports back.
/// Handlers are held shared; set them to null to remove them. They are
/// forgotten with each test world. Main thread only.
class RewardVideoAdButtonHelper final : public kiln::Behaviour {
    KILN_COMPONENT(PelkoEngine::Ads::RewardVideoAdButtonHelper, kiln::Behaviour);

public:
    static constexpr std::string_view LOG_TAG = "[RewardVideoAdButtonHelper] ";
    static constexpr std::string_view SAVE_KEY_PREFIX = "RVABC_";

    enum class EAnalyticsUserAction : std::int32_t { NONE = 0, PRESS = 1, OTHER = 2 };

    /// Replaces the ad facade for readiness and showing.
    class IRewardVideoAdHandler {
    public:
        virtual ~IRewardVideoAdHandler() = default;
        virtual bool _pIsRewardVideoAdReady() const = 0;
        /// Must call `onResult` once with the outcome.
        virtual void ShowRewardVideoAd(DAdResultCallback onResult) = 0;
    };

    /// Hears the button's analytics events; `otherUserActionId` is empty unless OTHER.
    class IAnalyticsEventHandler {
    public:
        virtual ~IAnalyticsEventHandler() = default;
        virtual void OnRewardVideoAdButtonShown(RewardVideoAdButtonHelper& button) = 0;
        virtual void OnRewardVideoAdButtonGone(RewardVideoAdButtonHelper& button, EAnalyticsUserAction userAction,
                                               const std::string& otherUserActionId) = 0;
        virtual void OnRewardVideoAdStarted(RewardVideoAdButtonHelper& button) = 0;
        virtual void OnRewardVideoAdRewarded(RewardVideoAdButtonHelper& button) = 0;
        virtual void OnRewardVideoAdComplete(RewardVideoAdButtonHelper& button, bool wasRewarded) = 0;
    };

    static void Reflect(kiln::TypeBuilder<RewardVideoAdButtonHelper>& type);

    std::string _pLogTag() const { return "[RewardVideoAdButtonHelper (" + _rvAdButtonId + ")] "; }
    std::int32_t _pPressedCount() const { return _pressedCount; }
    void _pPressedCount(std::int32_t count) { SetPressedCount(count); }
    /// Stores and writes the count when it differs (the store is not flushed).
    void SetPressedCount(std::int32_t newCount);
    kiln::Button* _pButton() const;
    void _pButton(kiln::Button* button);
    const std::string& _pRewardVideoAdButtonId() const { return _rvAdButtonId; }
    const std::string& _pAnalyticsId() const { return _analyticsId; }
    bool _pIsFTUEMode() const { return _useFTUEMode && _pressedCount == 0; }
    bool _pIsShowingAd() const { return _isShowingAd; }

    /// The handler's answer; else the ad facade's; false without either.
    static bool _pIsRewardVideoAdReady();
    static void SetRewardVideoAdHandler(std::shared_ptr<IRewardVideoAdHandler> handler);
    static void SetAnalyticsEventHandler(std::shared_ptr<IAnalyticsEventHandler> eventHandler);

    void Setup(const std::string& rvAdButtonId, bool useFTUEMode, const std::string& analyticsId);
    /// Takes the button on this object and reads the stored count.
    void Initialize();
    /// The stored count; the current one when none is stored.
    void InitPressedCount();

    void OnButtonShown();
    void OnButtonGone();
    void OnButtonPressed(DAdResultCallback onResult);
    /// While shown: the user did something else than pressing.
    void OnOtherUserAction(const std::string& actionId);
    /// Delivers `result` to the current press's callback (once).
    void OnResult(EAdResult result);
    void OnFTUEModeChanged() {}

    /// Through the handler, else the ad facade (no placement); else ERROR_STATE.
    static void ShowRewardVideoAd(DAdResultCallback onResult);

private:
    std::string SaveKey() const { return std::string(SAVE_KEY_PREFIX) + _rvAdButtonId; }
    void ShowRewardVideoAd();
    void OnAdResult(EAdResult result);

    // Scene-set.
    std::string _rvAdButtonId;
    bool _useFTUEMode = false;
    std::string _analyticsId;

    bool _isShowingButton = false;
    std::int32_t _pressedCount = 0;
    EAnalyticsUserAction _userAction = EAnalyticsUserAction::NONE;
    std::string _otherUserActionId;
    bool _isShowingAd = false;
    DAdResultCallback _onNextResult;
    kiln::Ref<kiln::Button> _button;
};

}  // namespace PelkoEngine::Ads
