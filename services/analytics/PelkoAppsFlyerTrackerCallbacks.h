#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

#include <optional>
#include <string>

namespace PelkoEngine::Analytics {

/// Receives the attribution SDK's answers, which the SDK sends as engine
/// messages (kiln::Messages, one text argument) to the object named
/// "AppsFlyerTrackerCallbacks" that carries this component, and republishes
/// each through a class-wide event, so listeners need no reference to it.
///
/// Each handler logs one message-level line, "AppsFlyerTrackerCallbacks:: "
/// and the callback's text, then raises its event with the argument as it
/// came. A message without a text argument is a missing (null) argument:
/// logged as an empty tail and passed on as std::nullopt. Payloads that may
/// carry personal data (conversion data, receipt validation, app-open
/// attribution, invite links) are logged redacted, by their length only;
/// errors are logged as they came.
///
/// Message names: didReceiveConversionData, didReceiveConversionDataWithError,
/// didFinishValidateReceipt, didFinishValidateReceiptWithError,
/// onAppOpenAttribution, onAppOpenAttributionFailure, onInAppBillingSuccess
/// (no argument), onInAppBillingFailure, onInviteLinkGenerated.
///
/// Events are class-wide and emptied with each test world; keep the
/// Subscription in the listener. Main thread only.
class PelkoAppsFlyerTrackerCallbacks final : public kiln::Behaviour {
    KILN_COMPONENT(PelkoEngine::Analytics::PelkoAppsFlyerTrackerCallbacks, kiln::Behaviour);

public:
    using Text = std::optional<std::string>;
    using TextEvent = kiln::Event<const Text&>;

    /// What the log shows in place of a payload: "<redacted, N characters>".
    static std::string Redacted(const Text& text);

    static TextEvent& _pOnReceiveConversionData();
    static TextEvent& _pOnReceiveConversionDataWithError();
    static TextEvent& _pOnFinishValidateReceipt();
    static TextEvent& _pOnFinishValidateReceiptWithError();
    static TextEvent& _pOnAppOpenAttribution();
    static TextEvent& _pOnAppOpenAttributionFailure();
    static kiln::Event<>& _pOnInAppBillingSuccess();
    static TextEvent& _pOnInAppBillingFailure();
    static TextEvent& _pOnInviteLinkGenerated();

    void didReceiveConversionData(const Text& conversionData);
    void didReceiveConversionDataWithError(const Text& error);
    void didFinishValidateReceipt(const Text& validateResult);
    void didFinishValidateReceiptWithError(const Text& error);
    void onAppOpenAttribution(const Text& validateResult);
    void onAppOpenAttributionFailure(const Text& error);
    void onInAppBillingSuccess();
    void onInAppBillingFailure(const Text& error);
    void onInviteLinkGenerated(const Text& link);

    /// Writes `text` to the engine log at message level.
    void printCallback(const std::string& text);

protected:
    void Awake() override;
    void Start() override;
};

}  // namespace PelkoEngine::Analytics
