/*
 * Runs one sound at a time on one audio source, from loading to completion. LoadAudio stores the
 * request and either starts the sound at once or leaves a start time for UpdateElement, which
 * later starts it, or finds the source silent and calls Complete. _startTime and _startedPlaying
 * together tell whether the sound is waiting, started or stopped before its start.
 */
#include "presentation/sound/SoundFacadePooledElement.h"

#include "presentation/sound/SoundSpawnBehaviourBase.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Time.h"

#include <exception>
#include <utility>

std::string SoundFacadePooledElement::_pClipName() const {
    const kiln::AudioSource* source = _audioSource.Get();
    const kiln::AudioClip* clip = source ? source->clip() : nullptr;
    return clip ? clip->name() : std::string();
}

kiln::AudioSource* SoundFacadePooledElement::LoadAudio(std::shared_ptr<const SoundFacadeSoundEffectInfo> src, float delay,
                                                       DOnCompleted onCompleted, DOnCompletedBespoke onCompletedBespoke,
                                                       const std::string& tagName,
                                                       std::shared_ptr<SoundSpawnBehaviourBase> soundSpawnBehaviour,
                                                       kiln::Vector3 position, kiln::Transform* tf, bool isModified, bool isLoop) {
    kiln::AudioSource* source = _audioSource.Get();
    // Returns before anything is stored, so the group and callbacks of an earlier load stay in
    // place.
    if (!source || !src || !soundSpawnBehaviour) return source;
    const bool restart = !isModified || soundSpawnBehaviour->_pRetrigger();
    // A sound that plays on keeps its clip: changing the clip would stop it.
    if (restart) source->SetClip(src->GetClip());
    source->SetOutputAudioMixerGroup(src->mixer.Get());
    source->SetLoop(isLoop);
    _soundEffectInfo = std::move(src);
    _onCompleted = std::move(onCompleted);
    _onCompletedBespoke = std::move(onCompletedBespoke);
    _tag = tagName;
    _spawnBehaviour = std::move(soundSpawnBehaviour);

    transform().SetPosition(position);
    _trackableTransform = tf;
    // Placed before the sound can start, so it does not begin elsewhere and jump at the first
    // LateUpdateElement.
    if (tf) transform().SetPosition(tf->position());

    if (!restart) {
        _spawnBehaviour->OnSoundContinue(*source);
        return source;
    }
    // Loaded at 12.0 with a delay of 0.5, the sound waits until the first UpdateElement at or
    // after 12.5.
    _startTime = kiln::Time::unscaledTime() + delay;
    _startedPlaying = false;
    if (delay <= 0.0f) StartSound(true);   // a negative delay counts as none
    return source;
}

void SoundFacadePooledElement::StartSound(bool rewind) {
    kiln::AudioSource* source = _audioSource.Get();
    if (!source || !_soundEffectInfo) return;
    // Applied at the start rather than at loading, so a delayed sound draws its volume and pitch
    // late, and OnSoundPlay can still change them.
    _soundEffectInfo->ApplySettings(*source);
    if (rewind) source->SetTime(0.0f);
    _startedPlaying = true;
    source->Play();
    if (_spawnBehaviour) _spawnBehaviour->OnSoundPlay(*source);
}

void SoundFacadePooledElement::UpdateElement() {
    const float now = kiln::Time::unscaledTime();
    if (now < _startTime) return;
    // The -1 left by Stop passes the time check above and completes here without the sound ever
    // starting.
    if (_startTime < 0.0f || _startedPlaying) {
        const kiln::AudioSource* source = _audioSource.Get();
        if (source && source->isPlaying()) return;
        Complete();
        return;
    }
    StartSound(false);
}

void SoundFacadePooledElement::Complete() {
    const kiln::Ref<SoundFacadePooledElement> self = this;
    // Taken off first: a callback that plays again must not see it twice.
    DOnCompletedBespoke bespoke = std::exchange(_onCompletedBespoke, nullptr);
    if (bespoke && _soundEffectInfo) {
        // This copy keeps the group alive for the callback even if it loads another group into
        // this element.
        const std::shared_ptr<const SoundFacadeSoundEffectInfo> info = _soundEffectInfo;
        // An exception ends here, so the element still reaches _onCompleted and can return to its
        // pool.
        try {
            bespoke(*info);
        } catch (const std::exception& e) {
            kiln::Debug::LogException(std::string(LOG_TAG) + "UpdateElement: completion callback failed: " + e.what(), this);
        } catch (...) {
            kiln::Debug::LogException(std::string(LOG_TAG) + "UpdateElement: completion callback failed", this);
        }
    }
    if (!self) return;   // the callback destroyed this element at once
    if (_onCompleted) _onCompleted(*this);
}

void SoundFacadePooledElement::LateUpdateElement() {
    if (kiln::Transform* tracked = _trackableTransform.Get()) transform().SetPosition(tracked->position());
}

void SoundFacadePooledElement::Stop() {
    if (kiln::AudioSource* source = _audioSource.Get()) source->Stop();
    // A waiting sound has nothing to silence, so its start time is what must change; a started one
    // completes because its source no longer plays.
    if (!_startedPlaying) _startTime = -1.0f;
}

// Expects a LoadAudio with isModified false to follow: _startTime stays, so the next UpdateElement
// could otherwise start the old group again.
void SoundFacadePooledElement::OnHijack() {
    if (kiln::AudioSource* source = _audioSource.Get()) source->Stop();
    _startedPlaying = false;
    _onCompletedBespoke = nullptr;
}
