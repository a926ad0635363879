#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kiln::platform {

/// One event for the attribution SDK (Attribution::TrackEvent): an event
/// token naming the event, text parameters that come back to the app's own
/// server (callback parameters) and ones passed on to ad networks (partner
/// parameters), and an optional revenue. A plain value: build it, track it,
/// reuse or drop it.
class AttributionEvent final {
public:
    struct Revenue {
        double amount = 0.0;
        std::string currency;   // ISO 4217 code, e.g. "EUR"
    };
    using Parameters = std::vector<std::pair<std::string, std::string>>;

    AttributionEvent() = default;
    explicit AttributionEvent(std::string eventToken) : _eventToken(std::move(eventToken)) {}

    const std::string& eventToken() const { return _eventToken; }

    /// Parameters keep the order they were added in; adding a key again
    /// replaces its value in place. An empty key is ignored with a warning
    /// naming the event.
    void AddCallbackParameter(std::string key, std::string value);
    void AddPartnerParameter(std::string key, std::string value);
    const Parameters& callbackParameters() const { return _callbackParameters; }
    const Parameters& partnerParameters() const { return _partnerParameters; }

    void SetRevenue(double amount, std::string currency);
    const std::optional<Revenue>& revenue() const { return _revenue; }

private:
    void AddParameter(Parameters& parameters, const char* kind, std::string key, std::string value);

    std::string _eventToken;
    Parameters _callbackParameters;
    Parameters _partnerParameters;
    std::optional<Revenue> _revenue;
};

}  // namespace kiln::platform
