/*
 * Registers screens, shows them through pooled flows and derives from those flows which screen is
 * current and what the location string is. Awake has to run first: it makes the job counter, the
 * flow pool and the main flow that the other methods test for. Registration runs inside counted
 * jobs, and the end of the last one sorts the screens by depth and notifies them. Each flow
 * reports its changes to OnScreenChanged, which sorts the active list before the current screen
 * and the location are read from it. Screens are held through handles, flows through shared
 * pointers.
 */
#include "presentation/screens/ScreenFacade.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/EngineContext.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

#include "foundation/singletons/Facades.h"
#include "presentation/input/BackButtonHandler.h"
#include "presentation/screens/ScreenFlow.h"

#include <algorithm>
#include <utility>

namespace {

std::string ShortClassName(const ScreenBase& screen) {
    // typeid on the reference gives the class of the actual object, not ScreenBase. Only the part
    // after the last dot is kept: "Game.Screens.ScreenPause" becomes "ScreenPause".
    const std::string full = kiln::detail::FullTypeName(typeid(screen));
    const std::size_t dot = full.rfind('.');
    return dot == std::string::npos ? full : full.substr(dot + 1);
}

bool HasScreen(const std::shared_ptr<ScreenFlow>& flow) { return flow && flow->_pCurrentScreen(); }

// Flows with a screen by its depth, ascending; flows without one after them.
bool CompareScreenFlowDepth(const std::shared_ptr<ScreenFlow>& a, const std::shared_ptr<ScreenFlow>& b) {
    // Testing a first makes two flows without a screen compare false both ways, so they count as
    // equal, as a strict weak ordering for the sort requires.
    if (!HasScreen(a)) return false;
    if (!HasScreen(b)) return true;
    return a->_pCurrentScreen()->_pDepth() < b->_pCurrentScreen()->_pDepth();
}

}  // namespace

ScreenFacade::ScreenFacade() = default;
ScreenFacade::~ScreenFacade() = default;

void ScreenFacade::Reflect(kiln::TypeBuilder<ScreenFacade>& type) {
    // _screenFlowCountMax is read in Awake to size the pool, so it has to be set before then.
    type.Field("_kguiMainCanvas", &ScreenFacade::_kguiMainCanvas)
        .Field("_kguiUICamera", &ScreenFacade::_kguiUICamera)
        .Field("_secondaryCanvas", &ScreenFacade::_secondaryCanvas)
        .Field("_screenFlowCountMax", &ScreenFacade::_screenFlowCountMax);
}

kiln::Event<ScreenBase&>& ScreenFacade::_pOnRegisterScreen() {
    static kiln::ContextSlot<kiln::Event<ScreenBase&>> event;   // listeners belong to the run
    return event.Get();
}

kiln::Event<>& ScreenFacade::_pOnCurrentScreenChanged() {
    static kiln::ContextSlot<kiln::Event<>> event;   // listeners belong to the run
    return event.Get();
}

kiln::Event<>& ScreenFacade::_pOnCurrentLocationChanged() {
    static kiln::ContextSlot<kiln::Event<>> event;   // listeners belong to the run
    return event.Get();
}

// ---- Creation ------------------------------------------------------------------------

void ScreenFacade::Awake() {
    Facades<ScreenFacade>::Register(this);
    // The listeners capture a handle instead of this, so an event that arrives after the facade is
    // destroyed finds null and does nothing.
    const kiln::Ref<ScreenFacade> self(this);
    _depthChangedSubscription = ScreenBase::_pOnScreenDepthChanged().Subscribe([self](ScreenBase&) {
        if (ScreenFacade* facade = self.Get()) facade->CheckRefreshScreenOrder();
    });
    _backButtonSubscription = BackButtonHandler::_pOnDeviceBackButtonPressed().Subscribe([self](bool& isHandled) {
        if (ScreenFacade* facade = self.Get()) facade->OnDeviceBackButtonPressed(isHandled);
    });
    _screenRegistrationJobs = std::make_unique<PelkoEngine::JobCounter>([this] { OnEndScreenRegistrationJobs(); });

    _screenFlowPool = std::make_unique<FlowPool>(
        _screenFlowCountMax, [this] { return MakeScreenFlow(); }, nullptr);
    // The main flow takes one place of the pool for itself: with the default maximum of 4, three
    // are left for overlays shown at the same time.
    _mainScreenFlow = _screenFlowPool->Allocate();
    _activeScreenFlows.clear();
    // The maximum is clamped before the cast because a negative value such as -1 would turn into a
    // huge size_t and make reserve throw.
    _activeScreenFlows.reserve(static_cast<std::size_t>(std::max(_screenFlowCountMax, 1)));
    if (_mainScreenFlow) _activeScreenFlows.push_back(_mainScreenFlow);

    // Only a root object can be kept; a nested facade lives as long as its root.
    if (!transform().parent()) kiln::DontDestroyOnLoad(&gameObject());
}

void ScreenFacade::Start() {
    const std::vector<ScreenBase*> found = gameObject().GetComponentsInChildren<ScreenBase>(true);
    // Registering runs screen hooks and listeners, which may destroy a screen further down the
    // list. Handles turn such an entry into null, which RegisterScreen ignores.
    std::vector<kiln::Ref<ScreenBase>> screens(found.begin(), found.end());
    // This outer job stays open across the loop, so the jobs opened by each RegisterScreen never
    // bring the count to zero. Ten screens cause one sort and one round of OnNewScreensRegistered
    // instead of ten.
    BeginScreenRegistrationJob();
    for (const kiln::Ref<ScreenBase>& screen : screens) RegisterScreen(screen.Get());
    EndScreenRegistrationJob();
}

std::shared_ptr<ScreenFlow> ScreenFacade::MakeScreenFlow() {
    std::shared_ptr<ScreenFlow> flow = ScreenFlow::Create();
    const kiln::Ref<ScreenFacade> self(this);
    // The change listener is attached when the flow is made, not when it is allocated.
    // CreateScreenFlow adds none, so a flow that is used again does not report each change twice.
    flow->_pOnScreenChanged.Add([self] {
        if (ScreenFacade* facade = self.Get()) facade->OnScreenChanged();
    });
    return flow;
}

// ---- Showing ---------------------------------------------------------------------------

void ScreenFacade::ShowScreen(std::string_view screenName, bool doClearHistory, bool doAddCurrentScreenToHistory,
                              std::function<void()> onComplete) {
    if (screenName.empty()) return;
    ScreenBase* screen = FindScreen(screenName);
    if (!screen) {
        kiln::Debug::LogError("ScreenFacade: Failed to find screen: " + std::string(screenName), this);
        return;
    }
    ShowScreen(screen, doClearHistory, doAddCurrentScreenToHistory, std::move(onComplete));
}

void ScreenFacade::ShowScreen(ScreenBase* screen, bool doClearHistory, bool doAddCurrentScreenToHistory, DCallback onComplete) {
    // The main flow is null until Awake has run. The request is then dropped with an error and
    // onComplete is not called; the two methods below act the same way.
    if (!_mainScreenFlow) {
        kiln::Debug::LogError("ScreenFacade: ShowScreen: Null _mainScreenFlow", this);
        return;
    }
    _mainScreenFlow->ShowScreen(screen, doClearHistory, doAddCurrentScreenToHistory, std::move(onComplete));
}

void ScreenFacade::ShowPreviousScreen(DCallback onComplete) {
    if (!_mainScreenFlow) {
        kiln::Debug::LogError("ScreenFacade: ShowPreviousScreen: Null _mainScreenFlow", this);
        return;
    }
    _mainScreenFlow->ShowPreviousScreen(std::move(onComplete));
}

void ScreenFacade::ShowNoScreen(bool doClearHistory, bool doAddCurrentScreenToHistory, DCallback onComplete) {
    if (!_mainScreenFlow) {
        kiln::Debug::LogError("ScreenFacade: ShowNoScreen: Null _mainScreenFlow", this);
        return;
    }
    _mainScreenFlow->ShowNoScreen(doClearHistory, doAddCurrentScreenToHistory, std::move(onComplete));
}

void ScreenFacade::ShowPopupOverlay(ScreenBase* screen, DCallback onShowComplete, DCallback onFlowEnd) {
    // onFlowEnd is tied to the flow itself, while onShowComplete goes along with the one show
    // request further down.
    ScreenFlow* flow = CreateScreenFlow(std::move(onFlowEnd));
    if (!flow) {
        kiln::Debug::LogError("ScreenFacade: ShowScreenInNewFlow: Failed to create new flow", this);
        return;
    }
    if (!screen) {
        // The flow refuses with its error; the flow itself goes straight back.
        flow->ShowScreen(nullptr, false, true);
        DestroyScreenFlow(flow);
        return;
    }
    flow->ShowScreen(screen, false, true, std::move(onShowComplete));
}

// ---- Finding -------------------------------------------------------------------------------

ScreenBase* ScreenFacade::FindScreen(std::string_view screenName) const {
    // Handles of destroyed screens stay in the list and read as null, so each walk over _screens
    // has to test the pointer before using it.
    for (const kiln::Ref<ScreenBase>& entry : _screens)
        if (ScreenBase* screen = entry.Get(); screen && screen->_pScreenName() == screenName) return screen;
    return nullptr;
}

ScreenBase* ScreenFacade::FindSingleton(std::type_index type) const {
    // The result is null in two cases: no screen of this class was ever mapped, or the mapped one
    // has since been destroyed.
    const auto it = _screenSingletons.find(type);
    return it == _screenSingletons.end() ? nullptr : it->second.Get();
}

ScreenBase* ScreenFacade::FindActiveScreen(const ScreenBase::DScreenPredicate& pred) const {
    if (!pred) return nullptr;
    for (const std::shared_ptr<ScreenFlow>& flow : _activeScreenFlows) {
        ScreenBase* current = flow->_pCurrentScreen();
        if (!current) continue;
        if (ScreenBase* found = current->FindLayer(true, pred)) return found;
    }
    return nullptr;
}

void ScreenFacade::ForEachActiveScreen(const ScreenBase::DScreenAction& action) const {
    // The action may open or end flows, which changes _activeScreenFlows. The copy keeps the
    // loop's iterators valid and holds a share in each flow until the loop is done.
    const std::vector<std::shared_ptr<ScreenFlow>> flows = _activeScreenFlows;
    for (const std::shared_ptr<ScreenFlow>& flow : flows)
        if (ScreenBase* current = flow->_pCurrentScreen()) current->ForEachLayer(true, action);
}

bool ScreenFacade::IsScreenOnTop(const ScreenBase& screen) const {
    const ScreenFlow* flow = screen._pScreenFlow();
    return flow && !_activeScreenFlows.empty() && _activeScreenFlows.back().get() == flow;
}

// ---- Registration -------------------------------------------------------------------------

void ScreenFacade::RegisterScreen(ScreenBase* screen) {
    if (!screen) return;
    BeginScreenRegistrationJob();
    // A screen registered a second time keeps its single list entry, but the steps below,
    // including its hook and the event, still run for it.
    const bool listed =
        std::any_of(_screens.begin(), _screens.end(), [&](const kiln::Ref<ScreenBase>& s) { return s.IsSame(screen); });
    if (!listed) _screens.emplace_back(screen);

    // Screens of the plain base class (data-only screens) share it without
    // being one screen class, so they are not mapped.
    const std::type_index type(typeid(*screen));
    if (type != std::type_index(typeid(ScreenBase))) {
        // operator[] inserts an empty handle for a class not seen before, so the first
        // registration and the replacement of a destroyed screen both take the !mapped branch.
        kiln::Ref<ScreenBase>& mapped = _screenSingletons[type];
        if (!mapped)
            mapped = screen;  // also over a screen of that class that has been destroyed
        else if (!mapped.IsSame(screen))
            kiln::Debug::LogError("[ScreenFacade] Different " + ShortClassName(*screen) + " singleton already registered!",
                                  screen);
    }

    // The screen's own hook runs before the listeners, so a listener can already rely on what the
    // hook sets, such as _pInstance of a ScreenBaseT screen.
    screen->RegisterScreen();
    _pOnRegisterScreen().Invoke(*screen);
    // If this closes the last open job, the sort and the OnNewScreensRegistered calls happen here,
    // before RegisterScreen returns.
    EndScreenRegistrationJob();
}

ScreenBase* ScreenFacade::LoadScreenPrefab(const kiln::Object& screenTemplate) {
    const auto* prefab = dynamic_cast<const kiln::Prefab*>(&screenTemplate);
    const kiln::GameObject* original = dynamic_cast<const kiln::GameObject*>(&screenTemplate);
    // A component given as the template stands for the whole object it sits on.
    if (const auto* component = dynamic_cast<const kiln::Component*>(&screenTemplate)) original = &component->gameObject();
    if (!prefab && !original) {
        kiln::Debug::LogError("[ScreenFacade] LoadScreenPrefab: Not a screen template: " + screenTemplate.ToString(), this);
        return nullptr;
    }
    const std::string name = prefab ? prefab->rootName() : original->name();

    // Made under an inactive stand-in first, so the copy's hooks run only
    // once it sits under its real parent, which depends on the copy's fields.
    kiln::GameObject* staging = kiln::GameObject::Create("ScreenFacadeStaging");
    staging->SetActive(false);
    kiln::GameObject* copy =
        prefab ? kiln::Instantiate(*prefab, &staging->transform()) : kiln::Instantiate(*original, &staging->transform());
    ScreenBase* screen = copy ? copy->GetComponent<ScreenBase>() : nullptr;
    if (!screen) {
        // The copy is still a child of the staging object, so destroying that removes both.
        kiln::DestroyImmediate(staging);
        kiln::Debug::LogError("[ScreenFacade] LoadScreenPrefab: No ScreenBase on the root of " + name, this);
        return nullptr;
    }
    // FindScreen compares object names, so the copy has to carry exactly the template's name to be
    // found by it.
    copy->SetName(name);
    copy->transform().SetParent(ScreenParentFor(screen->_pIsUseSecondaryRootCanvas()), false);
    copy->transform().SetLocalScale({1.0f, 1.0f, 1.0f});
    // This has to come after the copy has moved to its real parent; earlier, it would destroy the
    // copy as well.
    kiln::DestroyImmediate(staging);

    // The hooks and listeners run by RegisterScreen may destroy the new screen. The handle detects
    // that, and the caller then gets nullptr instead of a dangling pointer.
    const kiln::Ref<ScreenBase> loaded(screen);
    RegisterScreen(screen);
    if (ScreenBase* registered = loaded.Get()) {
        registered->gameObject().SetActive(false);
        return registered;
    }
    return nullptr;
}

kiln::Transform* ScreenFacade::ScreenParentFor(bool wantsSecondaryCanvas) const {
    kiln::Transform* parent = &transform();
    if (const kiln::Canvas* mainCanvas = _kguiMainCanvas.Get()) parent = &mainCanvas->transform();
    if (!wantsSecondaryCanvas) return parent;
    if (const kiln::Canvas* secondary = _secondaryCanvas.Get()) return &secondary->transform();
    // A missing secondary canvas is reported but does not stop the load: the screen goes under the
    // main canvas, or under the facade if that is unset too.
    kiln::Debug::LogError("[ScreenFacade] No secondary canvas", this);
    return parent;
}

void ScreenFacade::BeginScreenRegistrationJob() {
    // Without a counter, before Awake, Begin and End do nothing, and a screen registered then is
    // ordered by a later refresh. Each Begin needs its End, since an open job holds back all
    // sorting.
    if (_screenRegistrationJobs) _screenRegistrationJobs->BeginJob();
}

void ScreenFacade::EndScreenRegistrationJob() {
    if (_screenRegistrationJobs) _screenRegistrationJobs->EndJob();
}

void ScreenFacade::OnEndScreenRegistrationJobs() {
    // Sorting comes first, so the screens are notified when their sibling order is already
    // settled.
    CheckRefreshScreenOrder();
    // OnNewScreensRegistered may register further screens, and growing _screens during the loop
    // would invalidate its iterators; hence the copy.
    const std::vector<kiln::Ref<ScreenBase>> screens = _screens;
    for (const kiln::Ref<ScreenBase>& entry : screens)
        if (ScreenBase* screen = entry.Get()) screen->OnNewScreensRegistered();
}

void ScreenFacade::CheckRefreshScreenOrder() {
    // A depth change while a job is open needs no sort of its own, because the end of the last job
    // sorts everything anyway.
    if (_screenRegistrationJobs && _screenRegistrationJobs->_pHasJobs()) return;
    RefreshScreenOrder(_screens);
}

void ScreenFacade::RefreshScreenOrder(const std::vector<kiln::Ref<ScreenBase>>& screens) {
    std::vector<ScreenBase*> sorted;
    sorted.reserve(screens.size());
    for (const kiln::Ref<ScreenBase>& entry : screens)
        if (ScreenBase* screen = entry.Get()) sorted.push_back(screen);
    // The stable sort keeps registration order among equal depths. Screens A, B and C with depths
    // 5, 0 and 5 end up as B, A, C and get the indices 0, 1 and 2.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const ScreenBase* a, const ScreenBase* b) { return a->_pDepth() < b->_pDepth(); });
    for (std::size_t i = 0; i < sorted.size(); ++i) sorted[i]->transform().SetSiblingIndex(static_cast<int>(i));
}

// ---- Flows ------------------------------------------------------------------------------------

ScreenFlow* ScreenFacade::CreateScreenFlow(DCallback onFlowEnd) {
    if (!_screenFlowPool) return nullptr;
    std::shared_ptr<ScreenFlow> flow = _screenFlowPool->Allocate();
    if (!flow) return nullptr;
    // The flow may have served an earlier overlay, so it is reset before the new end listener is
    // added.
    flow->Reset();
    const kiln::Ref<ScreenFacade> self(this);
    // The listener is stored inside the flow it refers to. A shared_ptr captured there would make
    // the flow own itself, and it would never be freed.
    const std::weak_ptr<ScreenFlow> weakFlow = flow;
    flow->_pOnEnd.Add([self, weakFlow, onFlowEnd = std::move(onFlowEnd)] {
        if (onFlowEnd) onFlowEnd();
        // The facade is looked up only after onFlowEnd has run, since that callback may have
        // destroyed it.
        ScreenFacade* facade = self.Get();
        const std::shared_ptr<ScreenFlow> ended = weakFlow.lock();
        if (facade && ended) facade->DestroyScreenFlow(ended.get());
    });
    if (std::find(_activeScreenFlows.begin(), _activeScreenFlows.end(), flow) == _activeScreenFlows.end())
        _activeScreenFlows.push_back(flow);
    return flow.get();
}

void ScreenFacade::DestroyScreenFlow(ScreenFlow* flow) {
    if (!flow) return;
    // The list and the pool both work with shared pointers, so the raw pointer is turned back into
    // one. It also keeps the flow alive between leaving the list and reaching the pool.
    const std::shared_ptr<ScreenFlow> shared = flow->shared_from_this();
    const auto it = std::find(_activeScreenFlows.begin(), _activeScreenFlows.end(), shared);
    if (it != _activeScreenFlows.end()) _activeScreenFlows.erase(it);
    if (_screenFlowPool) _screenFlowPool->Free(shared);
}

void ScreenFacade::OnScreenChanged() {
    // Both refreshes below depend on this order. The stable sort keeps flows of equal depth in
    // their present order, so the current screen does not flip between them.
    std::stable_sort(_activeScreenFlows.begin(), _activeScreenFlows.end(), CompareScreenFlowDepth);
    RefreshCurrentScreen();
    RefreshLocation();
}

void ScreenFacade::RefreshCurrentScreen() {
    ScreenBase* current = nullptr;
    // The walk goes from the greatest depth down. With a full screen at depth 0, a popup at 10 and
    // a layer at 20, the layer is skipped and the popup becomes current.
    for (auto it = _activeScreenFlows.rbegin(); it != _activeScreenFlows.rend(); ++it) {
        ScreenBase* screen = (*it)->_pCurrentScreen();
        if (screen && !screen->_pIsLayer()) {
            current = screen;
            break;
        }
    }
    if (_currentScreen.IsSame(current)) return;
    _currentScreen = current;
    _pOnCurrentScreenChanged().Invoke();
}

void ScreenFacade::RefreshLocation() {
    std::string location;
    for (std::size_t i = 0; i < _activeScreenFlows.size(); ++i) {
        const ScreenBase* screen = _activeScreenFlows[i]->_pCurrentScreen();
        if (!screen) continue;
        // The index can decide about the dot because the sort puts flows without a screen last, so
        // the first name comes from index 0. "Home" and "Pause" give "Home.Pause".
        if (i != 0) location += '.';
        location += screen->_pScreenName();
    }
    if (location == _currentLocation) return;
    // exchange stores the new location and hands back the old one, so both fields are up to date
    // before listeners run.
    _previousLocation = std::exchange(_currentLocation, std::move(location));
    _pOnCurrentLocationChanged().Invoke();
}

// ---- Canvas points, properties, back button ---------------------------------------------------

bool ScreenFacade::ScreenToCanvasWorldPoint(kiln::Vector2 screenPoint, kiln::Vector3& worldPoint) const {
    return ScreenToCanvasWorldPoint(screenPoint, _kguiMainCanvas.Get(), worldPoint);
}

bool ScreenFacade::ScreenToCanvasWorldPoint(kiln::Vector2 screenPoint, const kiln::Canvas* screenCanvas,
                                            kiln::Vector3& worldPoint) const {
    worldPoint = kiln::Vector3{};
    const kiln::Camera* camera = _kguiUICamera.Get();
    if (!screenCanvas || !camera) return false;
    return kiln::RectTransformUtility::ScreenPointToWorldPointInRectangle(screenCanvas->rectTransform(), screenPoint, camera,
                                                                          worldPoint);
}

kiln::Camera* ScreenFacade::_pMainUICamera() const { return _kguiUICamera.Get(); }

bool ScreenFacade::_pIsAnyScreenTweening() const {
    return std::any_of(_activeScreenFlows.begin(), _activeScreenFlows.end(),
                       [](const std::shared_ptr<ScreenFlow>& flow) { return flow->_pIsTransitioning(); });
}

void ScreenFacade::DebugRender() const {
    constexpr int kLeft = 25, kTop = 25, kColumnWidth = 180, kLineHeight = 25;
    // Each flow's column starts 180 further right: the third one, with index 2, begins at 25 + 2 *
    // 180 = 385.
    for (std::size_t i = 0; i < _activeScreenFlows.size(); ++i)
        _activeScreenFlows[i]->DebugRender(kLeft + static_cast<int>(i) * kColumnWidth, kTop, kColumnWidth, kLineHeight);
}

void ScreenFacade::OnDeviceBackButtonPressed(bool& isHandled) {
    // An earlier listener may have used up the press already. With no current screen the flag
    // stays false, leaving the press to others.
    if (isHandled) return;
    if (ScreenBase* current = _currentScreen.Get()) current->NotifyDeviceBackButtonPressed(isHandled);
}
