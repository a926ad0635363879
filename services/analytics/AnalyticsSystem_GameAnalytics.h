#pragma once

#include "engine/core/Behaviour.h"

#include "services/analytics/IAnalyticsSystem.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace PelkoEngine::Analytics {

/// A placeholder back-end for a game-analytics service (NONE). Starts nothing
/// and sends nothing: Initialise answers false, and CustomEvent logs the
/// warning "[AnalyticsSystem_GameAnalytics] CustomEvent is not supported" and
/// answers false. Its progression and design events build their names and
/// drop them; nothing calls them.
///
/// Segments are text; an empty view stands for a missing segment.
class AnalyticsSystem_GameAnalytics final : public kiln::Behaviour, public IAnalyticsSystem {
    KILN_COMPONENT(PelkoEngine::Analytics::AnalyticsSystem_GameAnalytics, kiln::Behaviour);

public:
    static constexpr std::string_view LOG_TAG = "[AnalyticsSystem_GameAnalytics] ";
    /// The longest design-event name segment, in 16-bit text units.
    static constexpr int MAX_DESIGN_EVENT_NAME_SEG_LENGTH = 16;

    enum class EProgressionEvent : std::int32_t { UNDEFINED = 0, START = 1, COMPLETE = 2, FAILED = 3 };

    EGlobalDataHandling _pGlobalDataHandling() const override { return EGlobalDataHandling::NONE; }
    bool Initialise(DOnComplete onComplete) override;
    void SetGlobalData(const std::string& key, const AnalyticsValue& value) override;
    void SetAllGlobalData(const AnalyticsDictionary& dict) override;
    bool CustomEvent(const std::string& eventId, const AnalyticsDictionary* eventData) override;

    /// All answer false and send nothing.
    bool SendProgressionEvent(EProgressionEvent eventID, std::string_view progressionID1, std::string_view progressionID2,
                              std::string_view progressionID3, std::int32_t score);
    bool SendProgressionEvent(EProgressionEvent eventID, std::string_view progressionID1, std::string_view progressionID2,
                              std::string_view progressionID3);
    bool SendProgressionEvent(EProgressionEvent eventID, std::string_view progressionID1, std::string_view progressionID2,
                              std::int32_t score);
    bool SendProgressionEvent(EProgressionEvent eventID, std::string_view progressionID1, std::string_view progressionID2);
    bool SendProgressionEvent(EProgressionEvent eventID, std::string_view progressionID1, std::int32_t score);
    bool SendProgressionEvent(EProgressionEvent eventID, std::string_view progressionID1);

    /// Build the name from the segments given (GetDesignEventName, so a long
    /// segment is reported), drop it and answer false.
    bool SendDesignEvent(std::string_view seg1, std::string_view seg2, std::string_view seg3, std::string_view seg4,
                         std::string_view seg5, float eventValue);
    bool SendDesignEvent(std::string_view seg1, std::string_view seg2, std::string_view seg3, std::string_view seg4,
                         std::string_view seg5);
    bool SendDesignEvent(std::string_view seg1, std::string_view seg2, std::string_view seg3, std::string_view seg4,
                         float eventValue);
    bool SendDesignEvent(std::string_view seg1, std::string_view seg2, std::string_view seg3, std::string_view seg4);
    bool SendDesignEvent(std::string_view seg1, std::string_view seg2, std::string_view seg3, float eventValue);
    bool SendDesignEvent(std::string_view seg1, std::string_view seg2, std::string_view seg3);
    bool SendDesignEvent(std::string_view seg1, std::string_view seg2, float eventValue);
    bool SendDesignEvent(std::string_view seg1, std::string_view seg2);
    bool SendDesignEvent(std::string_view eventName, float eventValue);
    bool SendDesignEvent(std::string_view eventName);
    bool SendDesignEventCore(std::string_view seg1, std::string_view seg2, std::string_view seg3, std::string_view seg4,
                             std::string_view seg5, float eventValue);
    bool SendDesignEventCore(std::string_view seg1, std::string_view seg2, std::string_view seg3, std::string_view seg4,
                             std::string_view seg5);

    /// The segments joined with ':', empty ones skipped; std::nullopt when all
    /// are empty. A segment longer than MAX_DESIGN_EVENT_NAME_SEG_LENGTH
    /// 16-bit units logs the error "[AnalyticsSystem_GameAnalytics]
    /// GetDesignEventName: Event name segment too long:" + the segment and is
    /// cut to that many units (never inside a character: a character that
    /// would straddle the cut is left out).
    std::optional<std::string> GetDesignEventName(std::string_view seg1, std::string_view seg2, std::string_view seg3,
                                                  std::string_view seg4, std::string_view seg5) const;
};

}  // namespace PelkoEngine::Analytics
