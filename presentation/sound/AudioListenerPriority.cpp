/*
 * Keeps a shared list of components and, whenever one is enabled or disabled, switches on the
 * AudioListener of the best eligible one and switches off the rest. Awake looks up the listener
 * before it registers, so an entry can be switched as soon as it is listed. The counter beside the
 * list blocks nested refreshes, since switching a listener may run hooks that ask for another one.
 */
#include "presentation/sound/AudioListenerPriority.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/runtime/EngineContext.h"

#include <algorithm>

namespace {

struct Registry {
    std::vector<kiln::Ref<AudioListenerPriority>> instances;
    int noRefreshCounter = 0;
};

Registry& R() {
    static kiln::ContextSlot<Registry> registry;
    return registry.Get();
}

bool IsEligible(const AudioListenerPriority& candidate) { return candidate.IsAlive() && candidate.isActiveAndEnabled(); }

}  // namespace

void AudioListenerPriority::Reflect(kiln::TypeBuilder<AudioListenerPriority>& type) {
    type.Field("_priority", &AudioListenerPriority::_priority);
}

std::vector<kiln::Ref<AudioListenerPriority>>& AudioListenerPriority::_instances() { return R().instances; }

int& AudioListenerPriority::_noRefreshCounter() { return R().noRefreshCounter; }

void AudioListenerPriority::RegisterInstance(AudioListenerPriority* listener) {
    if (!listener) return;
    auto& instances = _instances();
    const bool listed = std::any_of(instances.begin(), instances.end(),
                                    [&](const kiln::Ref<AudioListenerPriority>& entry) { return entry.IsSame(listener); });
    if (!listed) instances.emplace_back(listener);
}

void AudioListenerPriority::UnregisterInstance(AudioListenerPriority* listener) {
    if (!listener) return;
    std::erase_if(_instances(), [&](const kiln::Ref<AudioListenerPriority>& entry) { return entry.IsSame(listener); });
}

void AudioListenerPriority::RefreshEnabledInstance() {
    // A nested call returns here, and the choice of the outer refresh stands.
    if (_noRefreshCounter() > 0) return;
    // A copy: enabling a listener may run hooks that register or unregister.
    const std::vector<kiln::Ref<AudioListenerPriority>> instances = _instances();
    AudioListenerPriority* chosen = nullptr;
    for (const kiln::Ref<AudioListenerPriority>& entry : instances) {
        AudioListenerPriority* candidate = entry.Get();
        if (!candidate || !IsEligible(*candidate)) continue;
        // Strictly greater keeps the earlier entry on a tie: priorities 1, 5, 5 in list order
        // choose the second entry.
        if (!chosen || candidate->_priority > chosen->_priority) chosen = candidate;
    }
    ++_noRefreshCounter();
    // Held as a Ref and fetched again after the loop, because disabling the others may run hooks.
    // The winner is switched on last, after the others are off. With nothing eligible this is
    // null, so no entry matches it and each live one is disabled.
    const kiln::Ref<AudioListenerPriority> winner = chosen;
    for (const kiln::Ref<AudioListenerPriority>& entry : instances)
        if (AudioListenerPriority* other = entry.Get(); other && !entry.IsSame(winner)) other->SetListenerEnabled(false);
    if (AudioListenerPriority* live = winner.Get()) live->SetListenerEnabled(true);
    --_noRefreshCounter();
}

void AudioListenerPriority::SetListenerEnabled(bool enabled) {
    if (kiln::AudioListener* listener = _listener.Get()) listener->SetEnabled(enabled);
}

void AudioListenerPriority::Awake() {
    _listener = gameObject().GetComponent<kiln::AudioListener>();
    RegisterInstance(this);
}

void AudioListenerPriority::OnEnable() { RefreshEnabledInstance(); }

void AudioListenerPriority::OnDisable() { RefreshEnabledInstance(); }

void AudioListenerPriority::OnDestroy() { UnregisterInstance(this); }
