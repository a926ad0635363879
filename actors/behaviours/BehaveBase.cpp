/*
 * Gives behaviours their shared lifecycle and gates their per-frame hooks. Construction enters an
 * instance in a registry and numbers it; destruction takes it out. Update, FixedUpdate and
 * LateUpdate each ask the virtual _pShouldUpdate first, so a subclass can tighten the rule for all
 * three at once. Owner queries go through the brain to its actor and fall back to an absent actor
 * or NEUTRAL.
 */
#include "actors/behaviours/BehaveBase.h"

#include "actors/brain/BrainActorBase.h"
#include "actors/components/ActorLogicBase.h"

#include "engine/runtime/EngineContext.h"

#include <algorithm>

namespace {

kiln::ContextStatic<std::int32_t> _nextIdBehave{0};   // ids count from 0 in each run

// Never destroyed: the pool may drop its behaviours during the program's exit.
std::vector<BehaveBase*>& Registry() {
    static auto* behaves = new std::vector<BehaveBase*>();
    return *behaves;
}

}  // namespace

BehaveBase::BehaveBase() {
    _type = eBType::NUM_BTYPE;
    std::vector<BehaveBase*>& behaves = Registry();
    if (std::find(behaves.begin(), behaves.end(), this) == behaves.end()) {
        behaves.push_back(this);
        _idBehave = _nextIdBehave.Get()++;
    }
    _paused = false;
}

BehaveBase::~BehaveBase() {
    std::vector<BehaveBase*>& behaves = Registry();
    const auto it = std::find(behaves.begin(), behaves.end(), this);
    // Erasing shifts the later entries down, which keeps construction order but invalidates
    // iterators held by anyone walking the list.
    if (it != behaves.end()) behaves.erase(it);
}

const std::vector<BehaveBase*>& BehaveBase::_pListBehaves() { return Registry(); }

void BehaveBase::Shutdown() {
    // The hook must run while the owner is still set: the move behaviours use the brain in it to
    // stop the actor. The stack type is left as it was.
    OnShutdown();
    _paused = false;
    _ownerBrain = kiln::Ref<BrainActorBase>();
}

void BehaveBase::Pause() {
    _paused = true;
    OnPause();
}

void BehaveBase::UnPause() {
    _paused = false;
    OnUnPause();
}

bool BehaveBase::_pHasOwner() const {
    const BrainActorBase* brain = _ownerBrain.Get();
    return brain && brain->_pOwnerActor().Get();
}

kiln::Ref<PelkoActor::ActorLogicBase> BehaveBase::_pOwnerActor() const {
    return _pHasOwner() ? _ownerBrain.Get()->_pOwnerActor() : kiln::Ref<PelkoActor::ActorLogicBase>();
}

PelkoActor::eAllegiance BehaveBase::_pAllegiance() const {
    const BrainActorBase* brain = _ownerBrain.Get();
    return brain ? brain->_pAllegiance() : PelkoActor::eAllegiance::NEUTRAL;
}

bool BehaveBase::_pShouldUpdate() const {
    if (_paused || !_pHasOwner()) return false;
    const PelkoActor::ActorLogicBase* actor = _pOwnerActor().Get();
    return actor && actor->_pIsAlive();
}

void BehaveBase::Update() {
    if (!_pShouldUpdate()) return;
    const BrainActorBase* brain = _ownerBrain.Get();
    // Order matters: the old current value must be saved before it is overwritten. Skipped updates
    // leave the copies alone, so after a pause _ourPosLast holds the position from before it.
    _ourPosLast = _ourPosCurrent;
    _ourPosCurrent = brain->_pOurPos();
    _ourForward = brain->_pOurForward();
    OnUpdate();
}

void BehaveBase::FixedUpdate() {
    if (_pShouldUpdate()) OnFixedUpdate();
}

void BehaveBase::LateUpdate() {
    if (_pShouldUpdate()) OnLateUpdate();
}

void BehaveBase::Finish() {
    // The brain may shut this behaviour down inside the call, so callers should do nothing
    // afterwards that relies on the owner or the state.
    if (BrainActorBase* brain = _ownerBrain.Get()) brain->PopBehaviour(_pBehaviourType(), _type);
}
