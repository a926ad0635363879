/*
 * Runs a screen from show to exit as a small state machine: ShowScreen and ExitScreen start the
 * tweeners and set the tween state, and Update or a tweener's own report ends it through
 * EndTweenIn or EndTweenOut. Work that waits for an end sits in three callback lists, for the
 * show, the soft exit and the hard exit. Deadlines lie on the unscaled clock, and a negative one
 * means there is none. The flow is held weakly and locked before use, so a screen does not keep
 * its flow alive. Layers are screens themselves and go through the same show and exit calls.
 */
#include "presentation/screens/ScreenBase.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/EngineContext.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"

#include "foundation/singletons/Facades.h"
#include "presentation/screens/IScreenTransitionManager.h"
#include "presentation/screens/ScreenFacade.h"
#include "presentation/screens/ScreenFlow.h"
#include "presentation/widgets/PelkoNGUILocalize.h"
#include "services/localisation/LocalisationFacade.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <utility>

namespace {

const bool kTweenTypeRegistered =
    kiln::RegisterEnum<ScreenBase::ScreenTweenType>("ScreenBase.ScreenTweenType", {{"Idle", 0}, {"TweenIn", 1}, {"TweenOut", 2}});

// Supplies the state name for the error texts. "Unknown" is reached only by a value outside the
// enum.
const char* TweenTypeName(ScreenBase::ScreenTweenType type) {
    switch (type) {
        case ScreenBase::ScreenTweenType::Idle:
            return "Idle";
        case ScreenBase::ScreenTweenType::TweenIn:
            return "TweenIn";
        case ScreenBase::ScreenTweenType::TweenOut:
            return "TweenOut";
    }
    return "Unknown";
}

}  // namespace

ScreenBase::ScreenBase() = default;
ScreenBase::~ScreenBase() = default;

void ScreenBase::Reflect(kiln::TypeBuilder<ScreenBase>& type) {
    (void)kTweenTypeRegistered;
    type.Field("_canvas", &ScreenBase::_canvas)
        .Field("_kguiScreenDepth", &ScreenBase::_kguiScreenDepth)
        .Field("_isLayer", &ScreenBase::_isLayer)
        .Field("_isUseSecondaryRootCanvas", &ScreenBase::_isUseSecondaryRootCanvas)
        .Field("_layers", &ScreenBase::_layers);
}

kiln::Event<ScreenBase&>& ScreenBase::_pOnScreenDepthChanged() {
    static kiln::ContextSlot<kiln::Event<ScreenBase&>> event;   // listeners belong to the run
    return event.Get();
}

void ScreenBase::Awake() {
    // Only a canvas found here receives the depth at this point; one assigned in the editor keeps
    // its sorting order until the depth changes or a refresh is asked for.
    if (!_canvas) {
        _canvas = GetComponent<kiln::Canvas>();
        RefreshCanvasSortingOrder();
    }
    _panel = GetComponent<kiln::CanvasGroup>();
}

// ---- Life cycle ----------------------------------------------------------------

void ScreenBase::Initialise() {
    // Clearing first lets Initialise run again without listing a tweener twice. A tweener added
    // below the screen later is not seen until then.
    _tweeners.clear();
    for (IScreenTweener* tweener : gameObject().GetComponentsInChildren<IScreenTweener>(true)) _tweeners.emplace_back(tweener);
    // Set before OnInitialise, so a ShowScreen call made from that hook does not start the set-up
    // again.
    _initialised = true;
    for (PelkoNGUILocalize* text : gameObject().GetComponentsInChildren<PelkoNGUILocalize>(true)) text->AssignTextFromKey();
    OnInitialise();
}

void ScreenBase::RegisterScreen() { OnRegisterScreen(); }

void ScreenBase::ShowScreen(ScreenFlow* screenFlow, bool isScreenTransition, DCallback onComplete) {
    (void)isScreenTransition;
    if (!_initialised) Initialise();
    const std::shared_ptr<ScreenFlow> currentFlow = _screenFlow.lock();
    // A flow that has been destroyed no longer locks and so does not block a new one. While the
    // old flow lives, passing null counts as a different flow too.
    if (currentFlow && currentFlow.get() != screenFlow) {
        kiln::Debug::LogError(
            "ShowScreen: '" + _pScreenName() + "' already has a different screen flow set, ie already shown in a different flow!",
            this);
        return;
    }
    // weak_from_this gives a usable handle only if a shared_ptr owns the flow. Both members get
    // it, but the exit resets only _screenFlow, so navigation still works afterwards.
    std::weak_ptr<ScreenFlow> flow = screenFlow ? screenFlow->weak_from_this() : std::weak_ptr<ScreenFlow>();
    _screenFlow = flow;
    _screenFlowForNavigateEndFlow = flow;
    gameObject().SetActive(true);
    _isVisible = true;

    // Read before the hook and the assignment below, since it decides whether this is a fresh show
    // or a repeat that completes without tweens. OnShowScreen still sees the old _isShowing.
    const bool wasShowing = _isShowing;
    OnShowScreen();
    _isShowing = true;
    // Queued before either path can complete, because OnScreenShowComplete runs whatever is in the
    // list at that moment.
    if (onComplete) _onNextShowComplete.push_back(std::move(onComplete));
    if (wasShowing) {
        OnScreenShowComplete();
        return;
    }

    // Holds the longest duration during the loop and the end time of the tween in after it. With
    // durations 0.3, 0.5 and -1 at clock time 10 it becomes 0.5, then 10.5. If all are untimed it
    // stays at -1 and Update never ends the tween.
    _screenStartTime = -1.0f;
    int started = 0;
    for (std::size_t i = 0; i < _tweeners.size(); ++i) {
        IScreenTweener* tweener = TweenerAt(i);
        if (!tweener || !tweener->_pIsAutoTweenIn()) continue;
        const float duration = tweener->_pAutoTweenInDuration();
        tweener->BeginAutoTweenIn();
        ++started;
        if (duration >= 0.0f) _screenStartTime = std::max(_screenStartTime, duration);
    }
    if (_screenStartTime >= 0.0f) _screenStartTime += kiln::Time::unscaledTime();

    // Counts started tweeners, not timed ones: a single untimed tweener is enough to keep the
    // screen in TweenIn until it reports.
    if (started > 0)
        _tweenType = ScreenTweenType::TweenIn;
    else
        OnScreenShowComplete();
}

float ScreenBase::ExitScreen(bool isScreenTransition, bool isForceExitImmediate) {
    OnExitScreen();
    if (isScreenTransition) {
        if (const std::shared_ptr<ScreenFlow> flow = _screenFlow.lock()) {
            IScreenTransitionManager* manager = flow->_pTransitionManager();
            // Both jobs are opened before any tween starts, and their closing callbacks are queued
            // here too, so an exit that completes inside this call still finds them. Each Begin is
            // matched by one End, from the hard and the soft list respectively.
            manager->BeginExitScreenJob();
            manager->BeginBlockNextScreenJob();
            // The manager lives as long as its flow; the flow may not outlive the facade.
            const std::weak_ptr<ScreenFlow> owner = flow;
            // The manager is a raw pointer, so the callback touches it only after the flow has
            // locked. If the flow has gone, the job is left alone.
            _onNextHardExitComplete.push_back([owner, manager] {
                if (owner.lock()) manager->EndExitScreenJob();
            });
            _onNextSoftExitComplete.push_back([owner, manager] {
                if (owner.lock()) manager->EndBlockNextScreenJob();
            });
        }
    }

    _screenHardExitTime = -1.0f;
    _screenSoftExitTime = -1.0f;
    int started = 0;
    // A forced exit skips the loop, so started stays 0 and the exit completes below.
    if (!isForceExitImmediate) {
        for (std::size_t i = 0; i < _tweeners.size(); ++i) {
            IScreenTweener* tweener = TweenerAt(i);
            if (!tweener || !tweener->_pIsAutoTweenOut()) continue;
            const float duration = tweener->_pAutoTweenOutDuration();
            const bool blocking = tweener->_pIsAutoTweenOutBlocking();
            tweener->BeginAutoTweenOut();
            ++started;
            if (duration >= 0.0f) {
                // A blocking duration enters both maxima, so the soft end is never later than the
                // hard one. With 0.4 blocking and 0.6 not blocking, soft is 0.4 and hard is 0.6;
                // at clock time 20 they become 20.4 and 20.6, and the call returns 0.6.
                _screenHardExitTime = std::max(_screenHardExitTime, duration);
                if (blocking) _screenSoftExitTime = std::max(_screenSoftExitTime, duration);
            }
        }
    }

    // Copied before the clock is added, because callers get a duration and not a point in time.
    const float result = _screenHardExitTime;
    if (_screenHardExitTime >= 0.0f) {
        const float now = kiln::Time::unscaledTime();
        _screenHardExitTime += now;
        if (_screenSoftExitTime >= 0.0f) _screenSoftExitTime += now;
    }

    if (started == 0)
        OnScreenExitComplete();
    else
        _tweenType = ScreenTweenType::TweenOut;
    return result;
}

void ScreenBase::CancelShowScreen() {
    // _isVisible is set when a show starts and cleared when an exit completes, so this also covers
    // a show still tweening in.
    if (!_isVisible) return;
    // Emptied before the exit, so that those waiting for the show are not told it completed.
    _onNextShowComplete.clear();
    ExitScreen(false, true);
}

void ScreenBase::EndTweenIn() {
    if (_tweenType != ScreenTweenType::TweenIn) {
        kiln::Debug::LogError(std::string("[ScreenBase] EndTweenIn - Tween state = ") + TweenTypeName(_tweenType), this);
        return;
    }
    // Back to Idle before the completion runs: a callback may start an exit, and its TweenOut
    // state would be overwritten if this came afterwards.
    _tweenType = ScreenTweenType::Idle;
    OnScreenShowComplete();
}

void ScreenBase::EndTweenOut() {
    if (_tweenType != ScreenTweenType::TweenOut) {
        kiln::Debug::LogError(std::string("[ScreenBase] EndTweenOut - Tween state = ") + TweenTypeName(_tweenType), this);
        return;
    }
    // The same order as in EndTweenIn: a callback that shows the screen again must keep the state
    // it sets.
    _tweenType = ScreenTweenType::Idle;
    OnScreenExitComplete();
}

void ScreenBase::Update() {
    const float now = kiln::Time::unscaledTime();
    switch (_tweenType) {
        case ScreenTweenType::TweenIn:
            if (_screenStartTime >= 0.0f && now >= _screenStartTime) EndTweenIn();
            break;
        case ScreenTweenType::TweenOut:
            // The hard end is tested first because completing the exit also runs the soft part;
            // when both are due in one frame, one call covers both. Between the two times the soft
            // branch is taken every frame, but its callbacks run only once because RunAll empties
            // the list. An override of the soft hook must therefore bear repeated calls.
            if (_screenHardExitTime >= 0.0f && now >= _screenHardExitTime)
                EndTweenOut();
            else if (_screenSoftExitTime >= 0.0f && now >= _screenSoftExitTime)
                OnScreenSoftExitComplete();
            break;
        case ScreenTweenType::Idle:
            break;
    }
}

// ---- Hooks -----------------------------------------------------------------------

void ScreenBase::OnShowScreen() { _pOnShowScreen.Invoke(); }

void ScreenBase::OnExitScreen() { _pOnExitScreen.Invoke(); }

void ScreenBase::OnScreenShowComplete() {
    // Tweens still running jump to their end first, so callbacks and listeners find the screen in
    // its final look.
    ForceEndRunningTweens(true);
    RunAll(_onNextShowComplete);
    _pOnShowComplete.Invoke();
}

void ScreenBase::OnScreenExitComplete() {
    ForceEndRunningTweens(false);
    // All state is reset before any listener or callback runs, so one of them may show the screen
    // again, even in another flow, without this method undoing it.
    _isVisible = false;
    _isShowing = false;
    _isManualShow = false;
    _screenFlow.reset();
    // Needed although EndTweenOut has already done it: an exit without tweens comes here directly,
    // and may have cut off a show still in TweenIn.
    _tweenType = ScreenTweenType::Idle;
    gameObject().SetActive(false);
    _pOnExitComplete.Invoke();
    RunAll(_onNextHardExitComplete);
    // Releases the soft callbacks that no timed blocking tween has released. If Update ran them
    // earlier, the list is already empty.
    OnScreenSoftExitComplete();
}

void ScreenBase::OnScreenSoftExitComplete() { RunAll(_onNextSoftExitComplete); }

// ---- Layers ------------------------------------------------------------------------

void ScreenBase::AddLayer(ScreenBase* layer) {
    if (!layer) return;
    const bool listed =
        std::any_of(_layers.begin(), _layers.end(), [&](const kiln::Ref<ScreenBase>& l) { return l.IsSame(layer); });
    if (!listed) _layers.emplace_back(layer);
    // The layer joins this screen's flow without a transition, so showing it holds back no next
    // screen. If the screen is not showing, the layer is only listed.
    if (_isShowing && !layer->_isShowing) layer->ShowScreen(_pScreenFlow(), false, {});
}

void ScreenBase::RemoveLayer(ScreenBase* layer) {
    if (!layer) return;
    auto it = std::find_if(_layers.begin(), _layers.end(), [&](const kiln::Ref<ScreenBase>& l) { return l.IsSame(layer); });
    if (it == _layers.end()) return;
    if (_isShowing && layer->_isShowing) layer->ExitScreen(false, false);
    // The exit may have run code that changed the list.
    it = std::find_if(_layers.begin(), _layers.end(), [&](const kiln::Ref<ScreenBase>& l) { return l.IsSame(layer); });
    if (it != _layers.end()) _layers.erase(it);
}

void ScreenBase::RemoveAllLayers() {
    if (_isShowing) {
        // Walks a copy, because an exit can complete inside the call and run code that changes
        // _layers.
        const std::vector<kiln::Ref<ScreenBase>> layers = _layers;
        for (const kiln::Ref<ScreenBase>& entry : layers)
            if (ScreenBase* layer = entry.Get(); layer && layer->_isShowing) layer->ExitScreen(false, false);
    }
    _layers.clear();
}

void ScreenBase::SetLayers(const std::vector<ScreenBase*>& layers) {
    RemoveAllLayers();
    for (ScreenBase* layer : layers) AddLayer(layer);
}

void ScreenBase::ForEachLayer(bool includeSelf, const DScreenAction& action, const DScreenPredicate& layerMatch) {
    if (!action) return;
    // Copied before the action runs on this screen, so layers added by any action are not visited
    // in this walk. Entries are resolved one at a time, and a layer destroyed meanwhile is
    // skipped.
    const std::vector<kiln::Ref<ScreenBase>> layers = _layers;
    if (includeSelf) action(*this);
    for (const kiln::Ref<ScreenBase>& entry : layers) {
        ScreenBase* layer = entry.Get();
        if (layer && (!layerMatch || layerMatch(*layer))) action(*layer);
    }
}

std::shared_ptr<PelkoEngine::JobCounter> ScreenBase::ForEachLayerAsync(bool includeSelf, const DAsyncScreenAction& asyncAction,
                                                                       DCallback onComplete, const DScreenPredicate& layerMatch) {
    if (!asyncAction) {
        if (onComplete) onComplete();
        return nullptr;
    }
    auto counter = std::make_shared<PelkoEngine::JobCounter>(std::move(onComplete));
    // An extra job held by this method itself. Without it, a first screen that calls back at once
    // would bring the count to zero and run onComplete before the others had started. With two
    // such layers the count goes 1, 2, 1, 2, 1, and reaches 0 only at the EndJob after the loop.
    counter->BeginJob();
    // One shared callback for every screen; it keeps the counter alive while
    // some screen still holds it.
    const DCallback done = [counter] { counter->EndJob(); };
    const std::vector<kiln::Ref<ScreenBase>> layers = _layers;
    if (includeSelf) {
        counter->BeginJob();
        asyncAction(*this, done);
    }
    for (const kiln::Ref<ScreenBase>& entry : layers) {
        ScreenBase* layer = entry.Get();
        if (!layer || (layerMatch && !layerMatch(*layer))) continue;
        // Opened before the action starts, since the action may call done before it returns.
        counter->BeginJob();
        asyncAction(*layer, done);
    }
    counter->EndJob();
    return counter->_pHasJobs() ? counter : nullptr;
}

ScreenBase* ScreenBase::FindLayer(bool includeSelf, const DScreenPredicate& pred) const {
    if (!pred) {
        if (includeSelf) return const_cast<ScreenBase*>(this);
        // Looks at the first entry only: if that layer has been destroyed the result is null, even
        // when later ones are alive.
        return _layers.empty() ? nullptr : _layers.front().Get();
    }
    if (includeSelf && pred(*this)) return const_cast<ScreenBase*>(this);
    for (const kiln::Ref<ScreenBase>& entry : _layers)
        if (ScreenBase* layer = entry.Get(); layer && pred(*layer)) return layer;
    return nullptr;
}

// ---- Navigation ----------------------------------------------------------------------

void ScreenBase::Navigate(ScreenBase* nextScreen, bool doClearHistory, bool doAddCurrentScreenToHistory, DCallback onComplete) {
    // The local shared_ptr keeps the flow alive through the call, even if the navigation makes its
    // owner let go of it. Without a flow the error is logged and onComplete never runs;
    // NavigateBack and EndFlow work the same way.
    const std::shared_ptr<ScreenFlow> flow = _screenFlowForNavigateEndFlow.lock();
    if (!flow) {
        kiln::Debug::LogError(_pScreenName() + ": Navigate: Null _screenFlowForNavigateEndFlow", this);
        return;
    }
    flow->ShowScreen(nextScreen, doClearHistory, doAddCurrentScreenToHistory, std::move(onComplete));
}

void ScreenBase::NavigateBack(DCallback onComplete) {
    const std::shared_ptr<ScreenFlow> flow = _screenFlowForNavigateEndFlow.lock();
    if (!flow) {
        kiln::Debug::LogError(_pScreenName() + ": NavigateBack: Null _screenFlowForNavigateEndFlow", this);
        return;
    }
    flow->ShowPreviousScreen(std::move(onComplete));
}

void ScreenBase::EndFlow(DCallback onComplete) {
    const std::shared_ptr<ScreenFlow> flow = _screenFlowForNavigateEndFlow.lock();
    if (!flow) {
        kiln::Debug::LogError(_pScreenName() + ": EndFlow: Null _screenFlowForNavigateEndFlow", this);
        return;
    }
    flow->End(std::move(onComplete));
}

void ScreenBase::ShowPopupOverlay(ScreenBase* popupOverlay, DCallback onShowComplete, DCallback onPopupOverlayEnd) {
    ScreenFacade* facade = Facades<ScreenFacade>::Instance().Get();
    // Without a facade neither callback runs, so a caller must not count on onPopupOverlayEnd for
    // its clean-up.
    if (!facade) {
        kiln::Debug::LogError(_pScreenName() + ": ShowPopupOverlay: No ScreenFacade", this);
        return;
    }
    facade->ShowPopupOverlay(popupOverlay, std::move(onShowComplete), std::move(onPopupOverlayEnd));
}

// ---- Depth, canvas and look -------------------------------------------------------------

void ScreenBase::_pDepth(std::int32_t value) {
    if (value == _kguiScreenDepth) return;
    _kguiScreenDepth = value;
    // The canvas is updated before the event, so listeners already see the new sorting order.
    RefreshCanvasSortingOrder();
    _pOnScreenDepthChanged().Invoke(*this);
}

void ScreenBase::RefreshCanvasSortingOrder() {
    if (kiln::Canvas* canvas = _canvas.Get()) canvas->SetSortingOrder(_kguiScreenDepth);
}

float ScreenBase::_pAlpha() const {
    const kiln::CanvasGroup* panel = _panel.Get();
    return panel ? panel->alpha() : 1.0f;
}

void ScreenBase::_pAlpha(float value) {
    if (kiln::CanvasGroup* panel = _panel.Get()) panel->SetAlpha(value);
}

kiln::Canvas* ScreenBase::_pCanvas() const { return _canvas.Get(); }

const std::string& ScreenBase::_pScreenName() const { return gameObject().name(); }

// The temporary shared_ptr ends with this statement, so the pointer is valid only as long as
// something else owns the flow. Do not store it.
ScreenFlow* ScreenBase::_pScreenFlow() const { return _screenFlow.lock().get(); }

// ---- Other ------------------------------------------------------------------------------

void ScreenBase::NotifyDeviceBackButtonPressed(bool& isHandled) {
    if (isHandled) return;
    OnDeviceBackButtonPressed(isHandled);
    // Layers are asked through their hook and not through this method, so layers of a layer are
    // not reached. Whether a layer is showing is checked at its turn, after the earlier hooks have
    // run.
    const std::vector<kiln::Ref<ScreenBase>> layers = _layers;
    for (const kiln::Ref<ScreenBase>& entry : layers) {
        if (isHandled) return;
        if (ScreenBase* layer = entry.Get(); layer && layer->_isShowing) layer->OnDeviceBackButtonPressed(isHandled);
    }
}

void ScreenBase::NotifyLayoutChanged(bool hasContentChanged) { _pOnLayoutChanged.Invoke(hasContentChanged); }

std::string ScreenBase::Localise(const std::string& key) const {
    const std::optional<std::string> text = LocalisationFacade::Instance().GetString(key);
    // An entry with empty text counts as missing and gives the key as well.
    return text && !text->empty() ? *text : key;
}

kiln::Color ScreenBase::getColourFromArray(const std::vector<kiln::Color>& colours, float decimalProgress) {
    const std::size_t count = colours.size();
    if (count < 2) {
        kiln::Debug::Log("ScreenBase: Must have at least 2 colours in order to use 'getColourFromArray'!");
        return kiln::Color::white();
    }
    // Summed segment ends may overshoot 1 by rounding: 1 and beyond is white.
    if (!(decimalProgress < 1.0f)) return kiln::Color::white();
    const float width = 1.0f / static_cast<float>(count);
    // The position inside the current segment, from 0 up to 1. With 4 colours and progress 0.625
    // the width is 0.25 and t is 0.125 / 0.25 = 0.5; the loop stops at i = 3 and blends colours 2
    // and 3 (counted from 0) half and half.
    const float t = std::fmod(decimalProgress, width) / width;
    float segmentEnd = 0.0f;
    for (std::size_t i = 1; i <= count; ++i) {
        segmentEnd += width;
        // The modulo closes the loop: in the last segment i equals count, so the last colour
        // blends towards the first.
        if (decimalProgress < segmentEnd) return kiln::Color::Lerp(colours[i - 1], colours[i % count], t);
    }
    return kiln::Color::white();
}

std::string ScreenBase::formatCamelCaseForDebug(std::string_view camelCase) {
    std::string result;
    if (camelCase.empty()) return result;
    result.reserve(camelCase.size() * 2);
    result += static_cast<char>(std::toupper(static_cast<unsigned char>(camelCase[0])));
    for (std::size_t i = 1; i < camelCase.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(camelCase[i]);
        // True for every character that toupper leaves unchanged, so digits and runs of capitals
        // are split as well: "level12" becomes "Level 1 2" and "UIRoot" becomes "U I Root".
        if (std::toupper(c) == c) result += ' ';
        result += static_cast<char>(c);
    }
    return result;
}

// ---- Helpers ------------------------------------------------------------------------------

IScreenTweener* ScreenBase::TweenerAt(std::size_t index) const { return _tweeners[index].Get(); }

void ScreenBase::ForceEndRunningTweens(bool tweenIn) {
    for (std::size_t i = 0; i < _tweeners.size(); ++i) {
        IScreenTweener* tweener = TweenerAt(i);
        if (!tweener) continue;
        // Only tweeners that take part in this direction and say they are running are ended.
        // ScreenAnimator reports false for both, so it is passed over.
        if (tweenIn ? (tweener->_pIsAutoTweenIn() && tweener->_pIsTweeningIn())
                    : (tweener->_pIsAutoTweenOut() && tweener->_pIsTweeningOut()))
            tweener->ForceEndTween();
    }
}

void ScreenBase::RunAll(std::vector<DCallback>& callbacks) {
    // The list is moved out first, so a callback that queues new work adds it to the emptied
    // member for the next completion and does not disturb this loop.
    std::vector<DCallback> taken = std::exchange(callbacks, {});
    for (DCallback& callback : taken)
        if (callback) callback();
}
