#pragma once

#include "engine/core/Behaviour.h"

#include "foundation/init/InitialisationProxy.h"
#include "foundation/init/InitialisationState.h"
#include "foundation/prefs/DateTime.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The game's reminder scheduler. Whenever the player leaves the app (pause,
/// focus lost, quit) it schedules its reminders, each `_delaySeconds` after
/// the moment of leaving but moved into the daily receive window; whenever
/// the player comes back (resume, focus regained) it cancels them all. It
/// schedules and cancels through LocalPushNotificationFacade, and reads the
/// time from PelkoEngine::InternetTime::_pFallbackNow.
///
/// A scene component kept across scene loads and a start-up job target
/// (through an InitialisationProxy). Start-up step, finished at once:
///   1. everything still scheduled is cancelled;
///   2. on the very first run (no preference "cpnsp"): "cpnsp" = 0 is stored
///      and the facade's EnablePushNotifications opens the app's notification
///      settings page when notifications are off.
///
/// Leaving several times without coming back (pause and focus loss arrive
/// together) schedules once; coming back cancels once. A pass made while
/// notifications are off schedules nothing but still counts.
///
/// The receive window (`_receiveFromTimeOfDay` to `_receiveUntilTimeOfDay`,
/// ends included) is scene data: a time of day "H:mm" or "H:mm:ss", with an
/// optional " AM"/" PM" and an optional leading date "yyyy-MM-dd " whose date
/// part is ignored. When either text does not read, the delays stay as they
/// are, without a message. A fire time outside the window moves to the
/// window's next start: the same day when it is before the start, the next
/// day when it is after the end. A window whose start is later than its end
/// runs across midnight (22:00 to 06:00 receives from 22:00 to 06:00 the
/// next morning), so only fire times between its end and its start move, to
/// the start of the same day.
///
/// Main thread only; the engine delivers the pause, focus and quit hooks there.
class ControllerPushNotifications final : public kiln::Behaviour, public InitialisationProxy::ITarget {
    KILN_COMPONENT(ControllerPushNotifications, kiln::Behaviour);

public:
    static constexpr const char* DEBUG_LOG_PREFIX = "ControllerPushNotifications - ";
    static constexpr const char* PLAYER_PREFS_KEY_SET_PERMISSION = "cpnsp";

    /// One reminder, set in the scene. An entry with neither title nor body
    /// is an empty entry and is skipped.
    struct NoteData {
        std::int32_t _delaySeconds = 0;  // after the moment of leaving
        std::string _txtTitle;
        std::string _txtBody;

        NoteData() = default;
        NoteData(std::int32_t delaySeconds, std::string txtTitle, std::string txtBody)
            : _delaySeconds(delaySeconds), _txtTitle(std::move(txtTitle)), _txtBody(std::move(txtBody)) {}
        bool IsEmpty() const { return _txtTitle.empty() && _txtBody.empty(); }
    };

    static void Reflect(kiln::TypeBuilder<ControllerPushNotifications>& type);

    // Scene data (registered).
    std::vector<NoteData> _notifications;
    std::string _receiveFromTimeOfDay;
    std::string _receiveUntilTimeOfDay;

    /// One scheduling pass, unless one was made since the last cancel.
    void ScheduleNotificaitons();
    /// Cancels all when a pass was made since the last cancel, or when forced.
    void ClearNotificaitons(bool force);
    bool _pIsScheduled() const { return _scheduled; }

    /// Where DelayIntoWindow moved the fire time: not at all, to the window's
    /// start on the same day, or to its start on the next day.
    enum class EWindowMove : int { NONE = 0, SAME_DAY = 1, NEXT_DAY = 2 };
    /// The delay in whole seconds (cut toward zero) from `now` to the fire
    /// time `now` + `delaySeconds` moved into the window [from, until] (times
    /// of day, see the class comment).
    static std::int64_t DelayIntoWindow(PelkoEngine::DateTime now, std::int64_t delaySeconds, PelkoEngine::DateTimeTicks from,
                                        PelkoEngine::DateTimeTicks until, EWindowMove* outMove = nullptr);
    /// The time of day a window text stands for (see the class comment);
    /// nullopt when it does not read.
    static std::optional<PelkoEngine::DateTimeTicks> ParseTimeOfDay(std::string_view text);

    // InitialisationProxy::ITarget
    InitialisationState _pInitialisationState() const override { return _currentState; }
    void _pInitialisationState(InitialisationState state) override { _currentState = state; }
    void OnStartInitialising() override;
    InitialisationState OnUpdateInitialising() override { return _currentState; }

protected:
    void Awake() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationQuit() override;

private:
    std::int32_t DelayFor(const NoteData& note) const;

    bool _scheduled = false;
    InitialisationState _currentState = InitialisationState::WAITING_TO_START;
};
