/*
 * Fills in an attribution event's parameters and revenue. The two public parameter methods share
 * AddParameter, differing only in the list they change and the word used in the warning.
 */
#include "engine/platform/attribution/AttributionEvent.h"

#include "engine/runtime/Debug.h"

#include <algorithm>

namespace kiln::platform {

void AttributionEvent::AddCallbackParameter(std::string key, std::string value) {
    AddParameter(_callbackParameters, "callback", std::move(key), std::move(value));
}

void AttributionEvent::AddPartnerParameter(std::string key, std::string value) {
    AddParameter(_partnerParameters, "partner", std::move(key), std::move(value));
}

// A second call replaces the earlier revenue; amounts are not added up.
void AttributionEvent::SetRevenue(double amount, std::string currency) { _revenue = Revenue{amount, std::move(currency)}; }

void AttributionEvent::AddParameter(Parameters& parameters, const char* kind, std::string key, std::string value) {
    if (key.empty()) {
        Debug::LogWarning(std::string("[Attribution] Event '") + _eventToken + "': " + kind +
                          " parameter with an empty key ignored");
        return;
    }
    // A linear search keeps insertion order, which a sorted map would lose: adding a=1, b=2, a=3
    // leaves a=3, b=2.
    auto same = std::find_if(parameters.begin(), parameters.end(), [&](const auto& p) { return p.first == key; });
    if (same != parameters.end()) same->second = std::move(value);
    else parameters.emplace_back(std::move(key), std::move(value));
}

}  // namespace kiln::platform
