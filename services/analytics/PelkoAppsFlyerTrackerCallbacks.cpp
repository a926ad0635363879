/*
 * Turns named engine messages into class-wide events. Awake registers a handler for each message
 * name; when a message arrives, its argument is reduced to an optional text, the handler logs a
 * line, and the matching event is raised with that text. The events live in a per-context slot
 * rather than in the component, so listeners can subscribe without an instance. Awake has to run
 * before a message can be received.
 */
#include "services/analytics/PelkoAppsFlyerTrackerCallbacks.h"

#include "engine/core/Messages.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/EngineContext.h"

namespace PelkoEngine::Analytics {

namespace {

using Self = PelkoAppsFlyerTrackerCallbacks;

// One set of events per engine context, shared by the static accessors and the handlers.
struct Events {
    Self::TextEvent receiveConversionData;
    Self::TextEvent receiveConversionDataWithError;
    Self::TextEvent finishValidateReceipt;
    Self::TextEvent finishValidateReceiptWithError;
    Self::TextEvent appOpenAttribution;
    Self::TextEvent appOpenAttributionFailure;
    kiln::Event<> inAppBillingSuccess;
    Self::TextEvent inAppBillingFailure;
    Self::TextEvent inviteLinkGenerated;

    // A new event has to be added here as well, or its subscriptions would survive a clear.
    void Clear() {
        receiveConversionData.Clear();
        receiveConversionDataWithError.Clear();
        finishValidateReceipt.Clear();
        finishValidateReceiptWithError.Clear();
        appOpenAttribution.Clear();
        appOpenAttributionFailure.Clear();
        inAppBillingSuccess.Clear();
        inAppBillingFailure.Clear();
        inviteLinkGenerated.Clear();
    }
};

// The slot object is static, but the events it hands out belong to the current context. Fetch them
// again for each use instead of storing the reference.
Events& E() {
    static kiln::ContextSlot<Events> events;
    return events.Get();
}


// For log lines only; the events still receive the missing argument as std::nullopt, so listeners
// can tell it from an empty text.
std::string Tail(const Self::Text& text) { return text.value_or(std::string()); }

// Both accepted kinds carry their text in stringParameter. Other kinds, such as a message sent
// without an argument, count as a missing text.
Self::Text ArgumentOf(const kiln::MessageArg& arg) {
    if (arg.kind == kiln::MessageArg::Kind::String || arg.kind == kiln::MessageArg::Kind::AnimationEvent)
        return arg.stringParameter;
    return std::nullopt;
}

// Registers a one-text handler under its own name.
void RegisterText(Self& self, const char* method, void (Self::*handler)(const Self::Text&)) {
    // The handler holds a Ref instead of a plain pointer and looks the component up on each
    // message; when Get gives null, the message is dropped.
    const kiln::Ref<Self> ref(&self);
    kiln::Messages::Register(self, method, [ref, handler](const kiln::MessageArg& arg) {
        if (Self* target = ref.Get()) (target->*handler)(ArgumentOf(arg));
    });
}

}  // namespace

// Missing and empty texts both give an empty result, so the log line simply ends after its label.
// A payload whose size() is 12 gives "<redacted, 12 characters>".
std::string Self::Redacted(const Text& text) {
    if (!text || text->empty()) return {};
    return "<redacted, " + std::to_string(text->size()) + " characters>";
}

Self::TextEvent& Self::_pOnReceiveConversionData() { return E().receiveConversionData; }
Self::TextEvent& Self::_pOnReceiveConversionDataWithError() { return E().receiveConversionDataWithError; }
Self::TextEvent& Self::_pOnFinishValidateReceipt() { return E().finishValidateReceipt; }
Self::TextEvent& Self::_pOnFinishValidateReceiptWithError() { return E().finishValidateReceiptWithError; }
Self::TextEvent& Self::_pOnAppOpenAttribution() { return E().appOpenAttribution; }
Self::TextEvent& Self::_pOnAppOpenAttributionFailure() { return E().appOpenAttributionFailure; }
kiln::Event<>& Self::_pOnInAppBillingSuccess() { return E().inAppBillingSuccess; }
Self::TextEvent& Self::_pOnInAppBillingFailure() { return E().inAppBillingFailure; }
Self::TextEvent& Self::_pOnInviteLinkGenerated() { return E().inviteLinkGenerated; }

// The strings are the names the sender uses, so they must keep their exact spelling and case even
// if a method is renamed.
void Self::Awake() {
    RegisterText(*this, "didReceiveConversionData", &Self::didReceiveConversionData);
    RegisterText(*this, "didReceiveConversionDataWithError", &Self::didReceiveConversionDataWithError);
    RegisterText(*this, "didFinishValidateReceipt", &Self::didFinishValidateReceipt);
    RegisterText(*this, "didFinishValidateReceiptWithError", &Self::didFinishValidateReceiptWithError);
    RegisterText(*this, "onAppOpenAttribution", &Self::onAppOpenAttribution);
    RegisterText(*this, "onAppOpenAttributionFailure", &Self::onAppOpenAttributionFailure);
    // Takes no argument, so it needs no text conversion and is registered directly.
    kiln::Messages::Register(*this, "onInAppBillingSuccess", &Self::onInAppBillingSuccess);
    RegisterText(*this, "onInAppBillingFailure", &Self::onInAppBillingFailure);
    RegisterText(*this, "onInviteLinkGenerated", &Self::onInviteLinkGenerated);
}

void Self::Start() { printCallback("AppsFlyerTrackerCallbacks on Start"); }

// The line is logged before the event is raised, so it comes ahead of whatever the listeners log.
// The other handlers keep the same order.
void Self::didReceiveConversionData(const Text& conversionData) {
    printCallback("AppsFlyerTrackerCallbacks:: got conversion data = " + Redacted(conversionData));
    // Listeners get the full payload; the redaction applies to the log alone.
    _pOnReceiveConversionData().Invoke(conversionData);
}

// Error texts go to the log unredacted, so a sender should not put payload data in them.
void Self::didReceiveConversionDataWithError(const Text& error) {
    printCallback("AppsFlyerTrackerCallbacks:: got conversion data error = " + Tail(error));
    _pOnReceiveConversionDataWithError().Invoke(error);
}

void Self::didFinishValidateReceipt(const Text& validateResult) {
    printCallback("AppsFlyerTrackerCallbacks:: got didFinishValidateReceipt  = " + Redacted(validateResult));
    _pOnFinishValidateReceipt().Invoke(validateResult);
}

void Self::didFinishValidateReceiptWithError(const Text& error) {
    printCallback("AppsFlyerTrackerCallbacks:: got idFinishValidateReceiptWithError error = " + Tail(error));
    _pOnFinishValidateReceiptWithError().Invoke(error);
}

void Self::onAppOpenAttribution(const Text& validateResult) {
    printCallback("AppsFlyerTrackerCallbacks:: got onAppOpenAttribution  = " + Redacted(validateResult));
    _pOnAppOpenAttribution().Invoke(validateResult);
}

void Self::onAppOpenAttributionFailure(const Text& error) {
    printCallback("AppsFlyerTrackerCallbacks:: got onAppOpenAttributionFailure error = " + Tail(error));
    _pOnAppOpenAttributionFailure().Invoke(error);
}

// There is nothing to pass on, so the event itself is the whole message.
void Self::onInAppBillingSuccess() {
    printCallback("AppsFlyerTrackerCallbacks:: got onInAppBillingSuccess succcess");
    _pOnInAppBillingSuccess().Invoke();
}

void Self::onInAppBillingFailure(const Text& error) {
    printCallback("AppsFlyerTrackerCallbacks:: got onInAppBillingFailure error = " + Tail(error));
    _pOnInAppBillingFailure().Invoke(error);
}

// A link may identify the user who shares it, so only its length is logged.
void Self::onInviteLinkGenerated(const Text& link) {
    printCallback("AppsFlyerTrackerCallbacks:: generated userInviteLink " + Redacted(link));
    _pOnInviteLinkGenerated().Invoke(link);
}

// Passing this attaches the component to the log entry as its context.
void Self::printCallback(const std::string& text) { kiln::Debug::Log(text, this); }

}  // namespace PelkoEngine::Analytics
