/*
 * Keeps the enabled listeners in enable order, with one volume and one pause flag for them all, in
 * state reached through L(). OnEnable and OnDisable maintain the list, and active() picks from its
 * end.
 */
#include "engine/audio/AudioListener.h"

#include "engine/core/Ref.h"
#include "engine/core/math/Mathf.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/EngineContext.h"

#include <algorithm>
#include <vector>

namespace kiln {

namespace {

struct ListenerState {
    std::vector<Ref<AudioListener>> enabled;   // in enable order; the last one hears
    float volume = 1.0f;
    bool paused = false;
};

ListenerState& L() {
    static ContextSlot<ListenerState> state;
    return state.Get();
}


}  // namespace

AudioListener* AudioListener::active() {
    auto& list = L().enabled;
    // Searched newest first; a destroyed or inactive listener is passed over in favour of the one
    // enabled before it.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (AudioListener* listener = it->Get(); listener && listener->isActiveAndEnabled()) return listener;
    return nullptr;
}

float AudioListener::volume() { return L().volume; }
void AudioListener::SetVolume(float volume) { L().volume = Mathf::Clamp01(volume); }
bool AudioListener::pause() { return L().paused; }
void AudioListener::SetPause(bool paused) { L().paused = paused; }

void AudioListener::OnEnable() {
    auto& list = L().enabled;
    // Removing this listener before appending prevents duplicates and makes it the newest: A, B
    // becomes B, A when A is enabled again. Dead references go too.
    std::erase_if(list, [&](const Ref<AudioListener>& l) { return l.IsSame(this) || !l; });
    list.emplace_back(this);
}

void AudioListener::OnDisable() {
    std::erase_if(L().enabled, [&](const Ref<AudioListener>& l) { return l.IsSame(this) || !l; });
}

}  // namespace kiln
