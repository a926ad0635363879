#pragma once

#include "services/analytics/AnalyticsDictionary.h"
#include "services/analytics/EGlobalDataHandling.h"

#include <functional>
#include <string>

namespace PelkoEngine::Analytics {

/// An analytics back-end: a component on the analytics facade's scene object
/// or under it. The facade starts it once (Initialise), hands it the global
/// data as its _pGlobalDataHandling asks, and, when the scene lists its object
/// as a main event system, each custom event. Main thread only.
class IAnalyticsSystem {
public:
    /// Reports the end of a back-end's start-up; no arguments.
    using DOnComplete = std::function<void()>;

    virtual ~IAnalyticsSystem() = default;

    virtual EGlobalDataHandling _pGlobalDataHandling() const = 0;
    /// Starts the back-end. True: the back-end takes the job and calls
    /// `onComplete` exactly once, inside this call or on a later frame. False:
    /// nothing to wait for, and `onComplete` must not be called.
    virtual bool Initialise(DOnComplete onComplete) = 0;
    /// One global pair; a null value means the key was removed.
    virtual void SetGlobalData(const std::string& key, const AnalyticsValue& value) = 0;
    /// The whole global dictionary, lent for the call.
    virtual void SetAllGlobalData(const AnalyticsDictionary& dict) = 0;
    /// Sends one event; `eventData` may be null and is lent for the call.
    /// True when the back-end processed the event.
    virtual bool CustomEvent(const std::string& eventId, const AnalyticsDictionary* eventData) = 0;
};

}  // namespace PelkoEngine::Analytics
