#include "actors/behaviours/BehaveBase.h"

#include "engine/runtime/Engine.h"

#include <algorithm>

namespace {

std::int32_t _nextIdBehave = 0;

// Never destroyed: the pool may drop its behaviours during the program's exit.
std::vector<BehaveBase*>& Registry() {
    static auto* behaves = new std::vector<BehaveBase*>();
    return *behaves;
}

}  // namespace

BehaveBase::BehaveBase() {
    // Each test world counts ids from 0 again; the pool's own reset has
    // dropped every behaviour of the earlier world by then.
    static const bool resetRegistered = [] {
        kiln::Engine::RegisterStaticReset([] { _nextIdBehave = 0; });
        return true;
    }();
    (void)resetRegistered;
    _type = eBType::NUM_BTYPE;
    std::vector<BehaveBase*>& behaves = Registry();
    if (std::find(behaves.begin(), behaves.end(), this) == behaves.end()) {
        behaves.push_back(this);
        _idBehave = _nextIdBehave++;
    }
    _paused = false;
}

BehaveBase::~BehaveBase() {
    std::vector<BehaveBase*>& behaves = Registry();
    const auto it = std::find(behaves.begin(), behaves.end(), this);
    if (it != behaves.end()) behaves.erase(it);
}

const std::vector<BehaveBase*>& BehaveBase::_pListBehaves() { return Registry(); }

void BehaveBase::Shutdown() {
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
