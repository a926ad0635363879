/*
 * Turns each navigation request into a run of a single transition object. The public methods check
 * their input and the history, then ChangeScreen passes the target and a wrapped completion to the
 * transition. The current screen field is emptied when a transition starts from it and filled
 * again by that completion, so in between the getters answer from the transition's stage.
 * Completions hold the flow weakly, so one that arrives after the flow is gone stops early.
 */
#include "presentation/screens/ScreenFlow.h"

#include "engine/gui/GUI.h"
#include "engine/runtime/Debug.h"

#include "presentation/screens/ScreenBase.h"
#include "presentation/screens/ScreenTransition.h"

#include <string>
#include <utility>

std::shared_ptr<ScreenFlow> ScreenFlow::Create() { return std::make_shared<ScreenFlow>(PassKey{}); }

ScreenFlow::ScreenFlow(PassKey) : _screenTransition(ScreenTransition::Create()) { Reset(); }

ScreenFlow::~ScreenFlow() = default;

void ScreenFlow::ShowScreen(ScreenBase* nextScreen, bool doClearHistory, bool doAddCurrentScreenToHistory, DCallback onComplete) {
    if (!nextScreen) {
        kiln::Debug::LogError(std::string(LOG_TAG) + "Null nextScreen");
        return;
    }
    // The add flag is masked because ChangeScreen clears before it pushes: with both flags set, a
    // "cleared" history would end up holding the screen just left.
    ChangeScreen(nextScreen, doClearHistory, doAddCurrentScreenToHistory && !doClearHistory, std::move(onComplete));
}

void ScreenFlow::ShowNoScreen(bool doClearHistory, bool doAddCurrentScreenToHistory, DCallback onComplete) {
    ChangeScreen(nullptr, doClearHistory, doAddCurrentScreenToHistory && !doClearHistory, std::move(onComplete));
}

void ScreenFlow::ShowPreviousScreen(DCallback onComplete) {
    if (!_currentScreen || _screenHistory.empty()) {
        if (onComplete) onComplete();
        return;
    }
    // The handle is copied out because pop_back destroys the element. The entry is removed before
    // it is checked, so a dead one is used up: with [A, destroyed B], the first call logs the
    // error and the next one goes to A.
    const kiln::Ref<ScreenBase> previous = _screenHistory.back();
    _screenHistory.pop_back();
    if (!previous) {
        kiln::Debug::LogError(std::string(LOG_TAG) + "Null prevScreen");
        return;
    }
    // The screen being left is not pushed, so repeated calls walk down the stack: with C showing
    // and [A, B], the first gives B with [A], the second A with an empty history.
    ChangeScreen(previous.Get(), false, false, std::move(onComplete));
}

void ScreenFlow::End(DCallback onComplete) {
    const std::weak_ptr<ScreenFlow> self = weak_from_this();
    // This runs as the caller's completion of the change, so _pOnScreenChanged comes before
    // _pOnEnd. A later change that replaces the completion during OUT also drops the _pOnEnd call.
    ChangeScreen(nullptr, false, true, [self, onComplete = std::move(onComplete)] {
        if (const auto flow = self.lock()) flow->_pOnEnd.Invoke();
        if (onComplete) onComplete();
    });
}

void ScreenFlow::Reset() {
    _pOnEnd.Clear();
    _currentScreen.Reset();
    _screenHistory.clear();
    // Drops the pending completion and makes stage callbacks still under way count as outdated.
    // Subscribers of _pOnScreenChanged are kept.
    _screenTransition->Reset();
}

ScreenBase* ScreenFlow::_pCurrentScreen() const {
    if (ScreenBase* current = _currentScreen.Get()) return current;
    switch (_screenTransition->_pCurrentStage()) {
        case ScreenTransition::EStage::OUT:
            return _screenTransition->_pScreenOut();
        case ScreenTransition::EStage::IN:
            return _screenTransition->_pScreenIn();
        case ScreenTransition::EStage::NULL_:
            break;
    }
    return nullptr;
}

bool ScreenFlow::_pIsTransitioning() const { return _screenTransition->_pCurrentStage() != ScreenTransition::EStage::NULL_; }

bool ScreenFlow::_pIsTransitioningIn() const { return _screenTransition->_pCurrentStage() == ScreenTransition::EStage::IN; }

bool ScreenFlow::_pIsTransitioningOut() const { return _screenTransition->_pCurrentStage() == ScreenTransition::EStage::OUT; }

IScreenTransitionManager* ScreenFlow::_pTransitionManager() const { return _screenTransition.get(); }

void ScreenFlow::DebugRender(int leftX, int topY, int columnWidth, int lineHeight) const {
    auto nameOf = [](const ScreenBase* screen) { return screen ? screen->_pScreenName() : std::string("null"); };
    auto box = [&](int line, const std::string& text) {
        kiln::GUI::Box(kiln::Rect(static_cast<float>(leftX), static_cast<float>(topY + line * lineHeight),
                                  static_cast<float>(columnWidth), static_cast<float>(lineHeight)),
                       text);
    };
    if (_pIsTransitioning()) {
        box(0, nameOf(_screenTransition->_pScreenIn()));
        box(1, nameOf(_screenTransition->_pScreenOut()));
    } else {
        box(0, nameOf(_currentScreen.Get()));
    }
    // History rows start at 2 even when row 1 is empty, so they don't jump when a transition
    // starts. With topY 10 and lineHeight 20 the newest entry is at y 50.
    int line = 2;
    for (auto it = _screenHistory.rbegin(); it != _screenHistory.rend(); ++it) box(line++, nameOf(it->Get()));
}

void ScreenFlow::ChangeScreen(ScreenBase* target, bool doClearHistory, bool doAddCurrentScreenToHistory, DCallback onComplete) {
    if (doClearHistory) _screenHistory.clear();

    const std::weak_ptr<ScreenFlow> self = weak_from_this();
    DCallback completion = [self, target = kiln::Ref<ScreenBase>(target), onComplete = std::move(onComplete)] {
        const auto flow = self.lock();
        if (!flow) return;
        // Stored before the event, so listeners already read the new screen. The locked pointer
        // keeps the flow alive until the caller's completion has returned.
        flow->_currentScreen = target;
        flow->_pOnScreenChanged.Invoke();
        if (onComplete) onComplete();
    };

    ScreenTransition& transition = *_screenTransition;
    // Cancelling leaves the transition idle, so the change goes on to an Init below. The stage is
    // read again afterwards because the cancelled screens' exits may run code that starts another
    // change.
    if (transition._pCurrentStage() == ScreenTransition::EStage::IN) transition.Cancel();
    if (transition._pCurrentStage() == ScreenTransition::EStage::OUT) {
        // With A leaving for B, a request for C lets A finish its exit and then shows C; B is not
        // shown.
        transition.Modify(target, std::move(completion));
        return;
    }
    if (ScreenBase* current = _currentScreen.Get()) {
        if (doAddCurrentScreenToHistory) _screenHistory.push_back(_currentScreen);
        // Must come before Init: with a null target and nothing to wait for, the completion runs
        // inside Init and sets this field, and a later reset would wipe its result.
        _currentScreen.Reset();
        transition.Init(current, target, std::move(completion));
        return;
    }
    transition.Init(this, target, std::move(completion));
}
