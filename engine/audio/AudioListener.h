#pragma once

#include "engine/core/Behaviour.h"

namespace kiln {

/// The ears of the scene: 3D sources are attenuated and panned by their
/// distance and direction from the listener's transform, read each frame (a
/// listener on a moving object follows it). When several are enabled the one
/// enabled last hears; with none enabled nothing is heard.
///
/// The static volume scales every source (except those that ignore it); the
/// static pause holds every source's playback (except those that ignore it).
/// Both are reset between test worlds.
class AudioListener final : public Behaviour {
    KILN_COMPONENT(AudioListener, kiln::Behaviour);

public:
    AudioListener() = default;

    /// The listener that hears now; nullptr when none is enabled.
    static AudioListener* active();

    static float volume();
    static void SetVolume(float volume);     // clamped to [0, 1]
    static bool pause();
    static void SetPause(bool paused);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace kiln
