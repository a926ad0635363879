#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/InterfaceRef.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Color.h"

#include "foundation/events/JobCounter.h"
#include "presentation/screens/IScreenTweener.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {
class Canvas;
class CanvasGroup;
}  // namespace kiln

class ScreenFlow;

/// The base of every screen: a component on the root object of one screen (a
/// canvas with its widgets); the screen's name is its object's name. It runs
/// the screen's life cycle (first-time set-up, show with tween ins, exit with
/// tween outs) and tells the flow and the running transition when each step
/// has finished. It also carries layers (child screens shown and exited with
/// it), the drawing depth, the back-button hook and a localisation shortcut.
///
/// A screen does not animate itself: the IScreenTweener components on its
/// object and below it do. A show or exit starts the tweeners that take part
/// and completes when the longest timed one has run out (unscaled clock,
/// checked each frame) or when a tweener reports the end (EndTweenIn /
/// EndTweenOut). A show or exit that starts no tweener completes inside the
/// call.
///
/// The exit has two ends: the soft exit, when the blocking tween outs are
/// over, and the hard exit, when all are (the object is then deactivated).
/// A running transition waits only for the soft exit before it shows the next
/// screen. Untimed tweeners give no soft exit of their own: it comes with the
/// hard exit.
///
/// The scene object is active exactly from the start of a show to the
/// completion of an exit. Subclasses override the virtual hooks and always
/// call the base version. Every callback list is taken and emptied before it
/// runs, so a completion may show the screen again without recursing. Main
/// thread only.
///
/// Editor-set fields: `_canvas` (else the Canvas on the same object),
/// `_kguiScreenDepth`, `_isLayer`, `_isUseSecondaryRootCanvas`, `_layers`.
class ScreenBase : public kiln::Behaviour {
    KILN_COMPONENT(ScreenBase, kiln::Behaviour);

public:
    enum class ScreenTweenType : std::int32_t { Idle = 0, TweenIn = 1, TweenOut = 2 };

    using DCallback = std::function<void()>;
    using DScreenAction = std::function<void(ScreenBase& screen)>;
    /// An asynchronous step on one screen; it calls `done` once when finished.
    using DAsyncScreenAction = std::function<void(ScreenBase& screen, const DCallback& done)>;
    using DScreenPredicate = std::function<bool(const ScreenBase& screen)>;

    static void Reflect(kiln::TypeBuilder<ScreenBase>& type);

    ScreenBase();
    ~ScreenBase() override;

    kiln::Event<> _pOnShowScreen;
    kiln::Event<> _pOnShowComplete;
    kiln::Event<> _pOnExitScreen;
    /// Raised after the object was deactivated.
    kiln::Event<> _pOnExitComplete;
    kiln::Event<bool> _pOnLayoutChanged;
    /// Raised with the screen whenever any screen's depth changes.
    static kiln::Event<ScreenBase&>& _pOnScreenDepthChanged();

    // ---- Life cycle (flows, transitions, layers) -----------------------------

    /// Starts showing in `screenFlow` (may be null: no flow); `onComplete`
    /// runs once the show has completed. Showing a screen that already shows
    /// in the same flow starts no tween and completes at once. A screen shown
    /// by another flow logs an error and drops `onComplete`.
    void ShowScreen(ScreenFlow* screenFlow, bool isScreenTransition, DCallback onComplete);
    /// Starts the exit. With `isScreenTransition` (and a flow) the flow's
    /// transition is told of the exit and of its blocking part. With
    /// `isForceExitImmediate` no tween out starts and the exit completes
    /// inside the call. Returns the longest timed tween-out duration in
    /// seconds, or -1 when none is timed.
    float ExitScreen(bool isScreenTransition, bool isForceExitImmediate);
    /// Abandons a show: a visible screen drops its pending show completions
    /// and exits at once, without tweens.
    void CancelShowScreen();
    /// The end of the tween in or out, from a tweener or the timer. In another
    /// tween state: an error naming the state, nothing changes.
    void EndTweenIn();
    void EndTweenOut();
    /// First-show set-up (ShowScreen runs it): collects the tweeners, fills the
    /// localised texts below the screen, runs OnInitialise.
    void Initialise();
    /// Called by the screen facade when it registers the screen.
    void RegisterScreen();

    // ---- Layers ----------------------------------------------------------------

    /// Adds `layer` once (null: nothing); a showing screen shows it at once in
    /// its own flow.
    void AddLayer(ScreenBase* layer);
    /// When listed: exits it if both are showing, then removes it.
    void RemoveLayer(ScreenBase* layer);
    /// A showing screen exits every showing layer; then the list is emptied.
    void RemoveAllLayers();
    void SetLayers(const std::vector<ScreenBase*>& layers);
    /// With `includeSelf` the action runs on this screen first (unfiltered),
    /// then on every live layer in list order that `layerMatch` accepts (none:
    /// all). The walk is over a copy, so the action may change the list.
    void ForEachLayer(bool includeSelf, const DScreenAction& action, const DScreenPredicate& layerMatch = {});
    /// The same screens as ForEachLayer, each given the asynchronous action;
    /// `onComplete` runs once all have called back. Returns the counter of the
    /// outstanding calls, or nullptr when nothing is outstanding (all called
    /// back inside this call, so `onComplete` has run; or no action, and
    /// `onComplete` was run at once).
    std::shared_ptr<PelkoEngine::JobCounter> ForEachLayerAsync(bool includeSelf, const DAsyncScreenAction& asyncAction,
                                                               DCallback onComplete, const DScreenPredicate& layerMatch = {});
    /// With a predicate: this screen when `includeSelf` and it matches, else the
    /// first live matching layer. Without: this screen when `includeSelf`, else
    /// the first list entry. nullptr when none. A loan.
    ScreenBase* FindLayer(bool includeSelf, const DScreenPredicate& pred) const;
    const std::vector<kiln::Ref<ScreenBase>>& _pLayers() const { return _layers; }

    // ---- Flow navigation (through the flow that last showed the screen) ------

    void Navigate(ScreenBase* nextScreen, bool doClearHistory, bool doAddCurrentScreenToHistory, DCallback onComplete = {});
    void NavigateBack(DCallback onComplete = {});
    void EndFlow(DCallback onComplete = {});
    /// Forwards to the registered screen facade.
    void ShowPopupOverlay(ScreenBase* popupOverlay, DCallback onShowComplete = {}, DCallback onPopupOverlayEnd = {});

    // ---- Depth, canvas and look ------------------------------------------------

    std::int32_t _pDepth() const { return _kguiScreenDepth; }
    /// A new value becomes the canvas sorting order and raises
    /// _pOnScreenDepthChanged; the same value does nothing.
    void _pDepth(std::int32_t value);
    void RefreshCanvasSortingOrder();
    /// The canvas group's alpha; 1 without one (then setting does nothing).
    float _pAlpha() const;
    void _pAlpha(float value);
    kiln::Canvas* _pCanvas() const;
    const std::string& _pScreenName() const;
    bool _pIsLayer() const { return _isLayer; }
    bool _pIsUseSecondaryRootCanvas() const { return _isUseSecondaryRootCanvas; }
    /// The flow showing the screen; nullptr when not shown. A loan.
    ScreenFlow* _pScreenFlow() const;
    bool _pIsShowing() const { return _isShowing; }
    bool _pIsManualShow() const { return _isManualShow; }
    ScreenTweenType _pCurrentTweenType() const { return _tweenType; }
    bool _pIsTweening() const { return _tweenType != ScreenTweenType::Idle; }
    bool IsReadyToExitTransition() const { return _isReadyToExitTransition; }

    // ---- Other -----------------------------------------------------------------

    /// The facade hands the device back button to the current screen: this
    /// screen's hook first, then each showing layer's while it is unhandled.
    void NotifyDeviceBackButtonPressed(bool& isHandled);
    void NotifyLayoutChanged(bool hasContentChanged);
    /// The localised text for `key`; the key itself when there is none.
    std::string Localise(const std::string& key) const;
    /// A looping gradient: progress 0..1 runs through the colours and back to
    /// the first. Fewer than 2 colours, or progress of 1 or more: white.
    static kiln::Color getColourFromArray(const std::vector<kiln::Color>& colours, float decimalProgress);
    /// "screenFrontEnd" -> "Screen Front End".
    static std::string formatCamelCaseForDebug(std::string_view camelCase);

protected:
    friend class ScreenFacade;

    void Awake() override;
    virtual void OnNewScreensRegistered() {}
    virtual void OnRegisterScreen() {}
    virtual void OnInitialise() {}
    virtual void OnShowScreen();
    virtual void OnExitScreen();
    virtual void OnScreenShowComplete();
    virtual void OnScreenExitComplete();
    virtual void OnScreenSoftExitComplete();
    void Update() override;
    virtual void OnDeviceBackButtonPressed(bool& isHandled) { (void)isHandled; }

    /// Cleared when an exit completes; nothing in the base sets it.
    bool _isManualShow = false;

private:
    IScreenTweener* TweenerAt(std::size_t index) const;
    void ForceEndRunningTweens(bool tweenIn);
    static void RunAll(std::vector<DCallback>& callbacks);

    std::vector<DCallback> _onNextShowComplete;
    std::vector<DCallback> _onNextHardExitComplete;
    std::vector<DCallback> _onNextSoftExitComplete;
    std::vector<kiln::InterfaceRef<IScreenTweener>> _tweeners;
    bool _isVisible = false;
    bool _isShowing = false;
    bool _initialised = false;
    float _screenHardExitTime = -1.0f;  // unscaled; below 0: not timed
    float _screenSoftExitTime = -1.0f;
    float _screenStartTime = -1.0f;
    kiln::Ref<kiln::Canvas> _canvas;
    kiln::Ref<kiln::CanvasGroup> _panel;
    std::int32_t _kguiScreenDepth = 0;
    bool _isLayer = false;
    bool _isUseSecondaryRootCanvas = false;
    std::weak_ptr<ScreenFlow> _screenFlow;                    // flows belong to the facade
    std::weak_ptr<ScreenFlow> _screenFlowForNavigateEndFlow;  // kept after the exit
    std::vector<kiln::Ref<ScreenBase>> _layers;
    ScreenTweenType _tweenType = ScreenTweenType::Idle;
    bool _isReadyToExitTransition = true;
};
