/*
 * Runs one screen change in two stages: OUT exits the old screen and its layers, IN shows the new
 * screen and its layers, and then the stored completion runs. Layers that both screens list are
 * left standing. Each stage's end callback carries the serial number its stage began with; a new
 * stage, a reset or a cancel raises the number, so a late callback no longer matches and is
 * ignored. Completions are moved out of their field before the call, because they may start the
 * next change on this same object.
 */
#include "presentation/screens/ScreenTransition.h"

#include "engine/core/FieldCodec.h"
#include "engine/runtime/Debug.h"

#include "presentation/screens/ScreenBase.h"
#include "presentation/screens/ScreenFlow.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {
// The text is "NULL", while the enumerator needs its trailing underscore because NULL is a
// standard macro.
const bool kStageRegistered =
    kiln::RegisterEnum<ScreenTransition::EStage>("ScreenTransition.EStage", {{"NULL", 0}, {"OUT", 1}, {"IN", 2}});
}  // namespace

std::shared_ptr<ScreenTransition> ScreenTransition::Create() {
    (void)kStageRegistered;
    return std::make_shared<ScreenTransition>(PassKey{});
}

const char* ScreenTransition::StageName(EStage stage) {
    switch (stage) {
        case EStage::NULL_:
            return "NULL";
        case EStage::OUT:
            return "OUT";
        case EStage::IN:
            return "IN";
    }
    return "Unknown";
}

void ScreenTransition::Init(ScreenBase* screenOut, ScreenBase* screenIn, DCallback onComplete) {
    // Ends any earlier run without calling its completion. If screenOut is null, the transition
    // then stays idle and the new completion isn't called either.
    Reset();
    if (!screenOut) {
        kiln::Debug::LogError(std::string(LOG_TAG) + "Null screenOut");
        return;
    }
    ScreenFlow* flow = screenOut->_pScreenFlow();
    _screenFlow = flow ? flow->weak_from_this() : std::weak_ptr<ScreenFlow>();
    _screenIn = screenIn;
    _screenOut = screenOut;
    // Needs both screen fields set, and must come before the OUT stage, which uses the list to
    // decide which layers to exit.
    FindPersistantLayers();
    _onComplete = std::move(onComplete);
    BeginStageOut();
}

void ScreenTransition::Init(ScreenFlow* screenFlow, ScreenBase* screenIn, DCallback onComplete) {
    Reset();
    _screenFlow = screenFlow ? screenFlow->weak_from_this() : std::weak_ptr<ScreenFlow>();
    _screenIn = screenIn;
    _onComplete = std::move(onComplete);
    // The reset left the list of kept layers empty, so nothing is held back from the show.
    BeginStageIn();
}

void ScreenTransition::Reset() {
    _screenOut.Reset();
    _screenIn.Reset();
    _screenFlow.reset();
    _keepLayers.clear();
    _onComplete = {};
    _currStage = EStage::NULL_;
    _currJobs.reset();
    // Callbacks of the stage just dropped may still arrive; the changed number makes them do
    // nothing.
    ++_stageSerial;
}

void ScreenTransition::Modify(ScreenBase* screenIn, DCallback onComplete) {
    if (_currStage != EStage::OUT) {
        kiln::Debug::LogError(std::string(LOG_TAG) + "Can only modify transition in OUT stage!");
        return;
    }
    // The exits already running go on undisturbed. The IN stage reads _screenIn only when it
    // begins, so the new target is picked up there.
    ModifyScreenIn(screenIn);
    _onComplete = std::move(onComplete);
}

void ScreenTransition::Modify(ScreenBase* screenIn) {
    if (_currStage != EStage::OUT) {
        kiln::Debug::LogError(std::string(LOG_TAG) + "Can only modify transition in OUT stage!");
        return;
    }
    ModifyScreenIn(screenIn);
}

// Accepted in any stage. A completion set while idle doesn't run, since the next Init clears it
// first.
void ScreenTransition::Modify(DCallback onComplete) { _onComplete = std::move(onComplete); }

void ScreenTransition::ModifyOnComplete(DCallback onComplete) { _onComplete = std::move(onComplete); }

void ScreenTransition::Cancel() {
    if (_currStage != EStage::IN) {
        kiln::Debug::LogError(std::string(LOG_TAG) + "Can only cancel transition in IN stage!");
        return;
    }
    CancelStageIn();
}

ScreenBase* ScreenTransition::_pCurrentScreen() const {
    switch (_currStage) {
        case EStage::OUT:
            return _screenOut.Get();
        case EStage::IN:
            return _screenIn.Get();
        case EStage::NULL_:
            break;
    }
    return nullptr;
}

void ScreenTransition::BeginBlockNextScreenJob() {
    if (_currStage != EStage::OUT || !_currJobs) {
        LogUnexpectedStage();
        return;
    }
    const std::shared_ptr<PelkoEngine::JobCounter> jobs = _currJobs;
    // Each job begun here holds back the IN stage until a matching EndBlockNextScreenJob. Both
    // calls must fall within the OUT stage; outside it they log an error and count nothing.
    jobs->BeginJob();
}

void ScreenTransition::EndBlockNextScreenJob() {
    if (_currStage != EStage::OUT || !_currJobs) {
        LogUnexpectedStage();
        return;
    }
    // The last job ends the stage, which drops _currJobs: keep it alive here.
    const std::shared_ptr<PelkoEngine::JobCounter> jobs = _currJobs;
    jobs->EndJob();
}

void ScreenTransition::LogUnexpectedStage() const {
    kiln::Debug::LogError(std::string(LOG_TAG) + "Unexpected stage: " + StageName(_currStage));
}

void ScreenTransition::FindPersistantLayers() {
    _keepLayers.clear();
    const ScreenBase* in = _screenIn.Get();
    const ScreenBase* out = _screenOut.Get();
    // Without two screens nothing is shared, so a change to no screen exits all layers of the old
    // one.
    if (!in || !out) return;
    for (const kiln::Ref<ScreenBase>& layer : out->_pLayers()) {
        if (!layer) continue;
        const auto& inLayers = in->_pLayers();
        // Compares identity, not names. With old layers {Top, Back} and new layers {Top, Menu},
        // Top is kept, Back exits and Menu is shown.
        if (std::any_of(inLayers.begin(), inLayers.end(), [&](const kiln::Ref<ScreenBase>& l) { return l.IsSame(layer); }))
            _keepLayers.push_back(layer);
    }
}

bool ScreenTransition::IsPersistent(const ScreenBase& screen) const {
    return std::any_of(_keepLayers.begin(), _keepLayers.end(), [&](const kiln::Ref<ScreenBase>& l) { return l.IsSame(&screen); });
}

void ScreenTransition::BeginStageOut() {
    _currStage = EStage::OUT;
    ScreenBase* out = _screenOut.Get();
    // The handle may be empty if the outgoing screen has been destroyed; there is nothing to wait
    // for, so IN starts directly.
    if (!out) {
        _currStage = EStage::NULL_;
        _currJobs.reset();
        BeginStageIn();
        return;
    }
    const std::uint64_t serial = ++_stageSerial;
    const std::weak_ptr<ScreenTransition> self = weak_from_this();
    // The counter is owned by this transition, so the callback holds it weakly; a shared pointer
    // would form a cycle and keep both alive.
    auto jobs = std::make_shared<PelkoEngine::JobCounter>([self, serial] {
        if (const auto transition = self.lock()) transition->EndStageOut(serial);
    });
    _currJobs = jobs;
    // A guard job held while the exits are started. Without it, a first screen that begins and
    // ends its blocking job within its own exit would bring the count to zero, and IN would begin
    // before the other layers had been told to exit.
    jobs->BeginJob();

    // The exits run on a copied list of handles, so a layer list that changes or a screen that is
    // destroyed on the way doesn't upset the loop.
    std::vector<kiln::Ref<ScreenBase>> exiting{kiln::Ref<ScreenBase>(out)};
    for (const kiln::Ref<ScreenBase>& layer : out->_pLayers())
        if (layer && !IsPersistent(*layer.Get())) exiting.push_back(layer);
    for (const kiln::Ref<ScreenBase>& entry : exiting)
        if (ScreenBase* screen = entry.Get()) screen->ExitScreen(true, false);

    // Releases the guard; if no exit is blocking, the stage ends inside this call. The local
    // pointer is used because an exit may have led to a reset that emptied _currJobs.
    jobs->EndJob();
}

void ScreenTransition::EndStageOut(std::uint64_t serial) {
    // Passes only for the OUT stage that created the callback; after a reset or a newer stage the
    // serial differs.
    if (serial != _stageSerial || _currStage != EStage::OUT) return;
    _currStage = EStage::NULL_;
    _currJobs.reset();
    BeginStageIn();
}

void ScreenTransition::BeginStageIn() {
    _currStage = EStage::IN;
    ScreenBase* in = _screenIn.Get();
    if (!in) {
        _currStage = EStage::NULL_;
        _currJobs.reset();
        ++_stageSerial;
        // Moved out first because the completion may call Init, whose reset would otherwise
        // destroy the function while it is running.
        DCallback onComplete = std::exchange(_onComplete, {});
        if (onComplete) onComplete();
        return;
    }
    const std::uint64_t serial = ++_stageSerial;
    const std::weak_ptr<ScreenTransition> self = weak_from_this();
    const std::weak_ptr<ScreenFlow> flow = _screenFlow;
    auto counter = in->ForEachLayerAsync(
        true, [flow](ScreenBase& screen, const ScreenBase::DCallback& done) { screen.ShowScreen(flow.lock().get(), true, done); },
        [self, serial] {
            if (const auto transition = self.lock()) transition->EndStageIn(serial);
        },
        [this](const ScreenBase& layer) { return !IsPersistent(layer); });
    // A show that completed inside the call has ended the stage already, and
    // its completion may have begun the next change.
    if (serial == _stageSerial && _currStage == EStage::IN) _currJobs = std::move(counter);
}

void ScreenTransition::EndStageIn(std::uint64_t serial) {
    if (serial != _stageSerial || _currStage != EStage::IN) return;
    // The fields are brought to idle before the call, so a completion that asks for the stage sees
    // no transition and may start a new one.
    DCallback onComplete = std::exchange(_onComplete, {});
    _currStage = EStage::NULL_;
    _currJobs.reset();
    ++_stageSerial;
    if (onComplete) onComplete();
}

void ScreenTransition::ModifyScreenIn(ScreenBase* screenIn) {
    _screenIn = screenIn;
    // A copy is needed because FindPersistantLayers rewrites the list.
    const std::vector<kiln::Ref<ScreenBase>> previous = _keepLayers;
    FindPersistantLayers();
    // Layers kept for the earlier target were skipped when OUT began. Going from A to B with Top
    // shared and then to C without it, Top has to exit now or it would stay on screen.
    for (const kiln::Ref<ScreenBase>& entry : previous)
        if (ScreenBase* layer = entry.Get(); layer && !IsPersistent(*layer)) layer->ExitScreen(true, false);
}

void ScreenTransition::CancelStageIn() {
    std::vector<kiln::Ref<ScreenBase>> cancelled;
    if (ScreenBase* in = _screenIn.Get()) {
        cancelled.emplace_back(in);
        // Kept layers are left out: they belonged to the old screen as well and weren't started by
        // this show.
        for (const kiln::Ref<ScreenBase>& layer : in->_pLayers())
            if (layer && !IsPersistent(*layer.Get())) cancelled.push_back(layer);
    }
    // Fields first: the exits below may run code that starts the next change.
    _onComplete = {};
    _currStage = EStage::NULL_;
    _currJobs.reset();
    ++_stageSerial;
    // The handles are checked one by one, since cancelling one screen may destroy another in the
    // list.
    for (const kiln::Ref<ScreenBase>& entry : cancelled)
        if (ScreenBase* screen = entry.Get()) screen->CancelShowScreen();
}
