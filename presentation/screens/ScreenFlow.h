#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"

#include <functional>
#include <memory>
#include <vector>

class IScreenTransitionManager;
class ScreenBase;
class ScreenTransition;

/// One navigation stack: a current screen, a history of earlier screens for
/// going back, and the one transition that carries out every change. Made
/// only by the screen facade's pool (shared, so screens and callbacks hold it
/// weakly and find it gone rather than dangling).
///
/// A screen change (ShowScreen, ShowNoScreen, ShowPreviousScreen, End):
///  1. with the clear flag the history is emptied;
///  2. a transition in IN is cancelled (the incoming screen exits at once and
///     the earlier completion is dropped);
///  3. a transition in OUT is retargeted to the new screen and completion
///     (the earlier completion is dropped; nothing is pushed);
///  4. otherwise the current screen (pushed to the history with the add
///     flag) becomes the outgoing screen, or, without one, only the IN stage
///     runs;
///  5. at the end the current screen is stored, _pOnScreenChanged is raised,
///     then the caller's completion runs.
/// While a transition runs the flow has no current screen of its own
/// (_pCurrentScreen then answers the screen in the transition). Main thread
/// only.
class ScreenFlow final : public std::enable_shared_from_this<ScreenFlow> {
    struct PassKey {};

public:
    static constexpr const char* LOG_TAG = "[ScreenFlow] ";

    using DCallback = std::function<void()>;

    static std::shared_ptr<ScreenFlow> Create();
    explicit ScreenFlow(PassKey);
    ~ScreenFlow();
    ScreenFlow(const ScreenFlow&) = delete;
    ScreenFlow& operator=(const ScreenFlow&) = delete;

    /// Null: the error "[ScreenFlow] Null nextScreen". The current screen goes
    /// to the history only when `doAddCurrentScreenToHistory` is set and
    /// `doClearHistory` is not.
    void ShowScreen(ScreenBase* nextScreen, bool doClearHistory, bool doAddCurrentScreenToHistory, DCallback onComplete = {});
    void ShowNoScreen(bool doClearHistory, bool doAddCurrentScreenToHistory, DCallback onComplete = {});
    /// Back one step. With no current screen (also while a transition runs)
    /// or an empty history only `onComplete` runs. A destroyed history entry:
    /// the error "[ScreenFlow] Null prevScreen", and the completion is dropped.
    void ShowPreviousScreen(DCallback onComplete = {});
    /// Shows no screen, pushing the current one, then raises _pOnEnd, then
    /// runs `onComplete`.
    void End(DCallback onComplete = {});
    /// Empties _pOnEnd, the current screen and the history; resets the transition.
    void Reset();

    /// The current screen; during OUT the outgoing one, during IN the incoming
    /// one. A loan.
    ScreenBase* _pCurrentScreen() const;
    bool _pIsTransitioning() const;
    bool _pIsTransitioningIn() const;
    bool _pIsTransitioningOut() const;
    IScreenTransitionManager* _pTransitionManager() const;
    ScreenTransition& _pTransition() const { return *_screenTransition; }
    /// Oldest first; entries may have been destroyed since.
    const std::vector<kiln::Ref<ScreenBase>>& _pScreenHistory() const { return _screenHistory; }

    /// Debug drawing: a column of GUI boxes lineHeight high from (leftX,
    /// topY), GUI pixels. Line 1 the incoming screen during a transition,
    /// else the current one; line 2 the outgoing screen during a transition;
    /// from line 3 the history, newest first. "null" for a missing screen.
    /// Only inside OnGUI.
    void DebugRender(int leftX, int topY, int columnWidth, int lineHeight) const;

    /// Raised when a change completes, before the caller's completion.
    kiln::Event<> _pOnScreenChanged;
    /// Raised when the flow has been ended.
    kiln::Event<> _pOnEnd;

private:
    void ChangeScreen(ScreenBase* target, bool doClearHistory, bool doAddCurrentScreenToHistory, DCallback onComplete);

    kiln::Ref<ScreenBase> _currentScreen;
    std::vector<kiln::Ref<ScreenBase>> _screenHistory;
    std::shared_ptr<ScreenTransition> _screenTransition;
};
