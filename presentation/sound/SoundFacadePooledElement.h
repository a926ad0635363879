#pragma once

#include "presentation/sound/SoundFacadeSoundEffectInfo.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Vector3.h"

#include <functional>
#include <memory>
#include <string>

class SoundSpawnBehaviourBase;

namespace kiln {
class AudioSource;
class Transform;
}  // namespace kiln

/// One pre-made audio source of a SoundFacadePool, on its own scene object
/// (a child of the sound facade). The pool hands it out, the facade loads a
/// sound group into it, and the pool steps it every frame until the sound is
/// over; then it calls its completion callbacks and goes back to the pool.
/// Every time is the engine's unscaled clock, so sounds and delays run on at
/// a time scale of 0.
///
/// Life of a sound:
///  1. LoadAudio: picks a clip of the group, sets output and looping, moves to
///     the position (or the tracked object); with no delay it starts at once;
///  2. UpdateElement each frame: a delayed sound starts when its time comes;
///     a started (or stopped) sound that no longer plays completes: the
///     caller's callback (taken off first, so it runs once) with the group,
///     then the pool's, which returns the element;
///  3. LateUpdateElement each frame: follows the tracked object while it lives.
/// Stop() ends the sound; it completes at the next UpdateElement, never inside
/// Stop. OnHijack() takes it over for another request: the first caller is
/// never told that its sound ended.
class SoundFacadePooledElement final : public kiln::Behaviour {
    KILN_COMPONENT(SoundFacadePooledElement, kiln::Behaviour);

public:
    static constexpr const char* LOG_TAG = "[SoundFacadePooledElement] ";

    using DOnCompleted = std::function<void(SoundFacadePooledElement& elem)>;
    using DOnCompletedBespoke = std::function<void(const SoundFacadeSoundEffectInfo& info)>;

    /// A loan; nullptr when the source is gone.
    kiln::AudioSource* _pAudioSource() const { return _audioSource.Get(); }
    void _pAudioSource(kiln::AudioSource* source) { _audioSource = source; }
    /// The group last loaded; nullptr before the first. Valid while the
    /// element keeps it (until the next LoadAudio).
    const SoundFacadeSoundEffectInfo* _pSoundEffectInfo() const { return _soundEffectInfo.get(); }
    /// The loaded group's poolPriority; 0 before the first load.
    int _pPriority() const { return _soundEffectInfo ? _soundEffectInfo->poolPriority : 0; }
    const std::string& _pTag() const { return _tag; }
    /// A loan; nullptr when nothing is tracked or it was destroyed.
    kiln::Transform* _pTrackableTransform() const { return _trackableTransform.Get(); }
    /// The name of the source's current clip; empty without one.
    std::string _pClipName() const;
    /// Unscaled seconds at which the sound starts; -1 once stopped before it started.
    float _pStartTime() const { return _startTime; }
    bool _pStartedPlaying() const { return _startedPlaying; }

    /// Loads the group `src` (see the class comment). `isModified`: the
    /// element already plays this group for an earlier request; then a
    /// retriggering behaviour starts it again, any other lets it play on
    /// (OnSoundContinue) with its clip and start time unchanged. `tf` may be
    /// nullptr (no tracking); `position` is used when `tf` is absent.
    /// Returns the element's source (a loan).
    kiln::AudioSource* LoadAudio(std::shared_ptr<const SoundFacadeSoundEffectInfo> src, float delay, DOnCompleted onCompleted,
                                 DOnCompletedBespoke onCompletedBespoke, const std::string& tagName,
                                 std::shared_ptr<SoundSpawnBehaviourBase> soundSpawnBehaviour, kiln::Vector3 position,
                                 kiln::Transform* tf, bool isModified, bool isLoop);
    void UpdateElement();
    void LateUpdateElement();
    void Stop();
    void OnHijack();

private:
    void StartSound(bool rewind);
    void Complete();

    kiln::Ref<kiln::AudioSource> _audioSource;
    std::shared_ptr<const SoundFacadeSoundEffectInfo> _soundEffectInfo;
    DOnCompleted _onCompleted;
    DOnCompletedBespoke _onCompletedBespoke;
    std::string _tag;
    float _startTime = 0.0f;
    bool _startedPlaying = false;
    kiln::Ref<kiln::Transform> _trackableTransform;
    std::shared_ptr<SoundSpawnBehaviourBase> _spawnBehaviour;
};
