#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <vector>

namespace kiln {
class AudioListener;
}

/// Picks which of several audio listeners hears: of every registered
/// component that is alive, enabled and active in the hierarchy, the one with
/// the highest `_priority` gets its object's listener enabled and all others
/// are disabled (ties go to the one registered first; with none eligible every
/// listener is off). Runs whenever one of them is enabled or disabled.
///
/// Life: creation fetches the AudioListener on the same object and registers;
/// enable and disable refresh; destruction unregisters without a refresh of
/// its own (its disable already refreshed). The registry is static and
/// cleared between test worlds. Main thread only.
class AudioListenerPriority final : public kiln::Behaviour {
    KILN_COMPONENT(AudioListenerPriority, kiln::Behaviour);

public:
    static void Reflect(kiln::TypeBuilder<AudioListenerPriority>& type);

    /// Adds once (nullptr: nothing).
    static void RegisterInstance(AudioListenerPriority* listener);
    /// Removes when present.
    static void UnregisterInstance(AudioListenerPriority* listener);
    /// The choice above; ignored while a refresh is already under way.
    static void RefreshEnabledInstance();

    /// Enables or disables this object's listener, when it has one.
    void SetListenerEnabled(bool enabled);

    int _priority = 0;   // editor-set: higher wins

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    static std::vector<kiln::Ref<AudioListenerPriority>>& _instances();
    static int& _noRefreshCounter();

    kiln::Ref<kiln::AudioListener> _listener;
};
