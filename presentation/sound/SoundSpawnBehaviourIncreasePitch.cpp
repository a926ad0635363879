/*
 * Raises a playing sound's pitch with each request that continues it.
 */
#include "presentation/sound/SoundSpawnBehaviourIncreasePitch.h"

#include "engine/audio/AudioSource.h"

#include <memory>

void SoundSpawnBehaviourIncreasePitch::Register() { RegisterInstance(std::make_shared<SoundSpawnBehaviourIncreasePitch>()); }

// From 1.0, two continued requests give 1.2.
void SoundSpawnBehaviourIncreasePitch::OnSoundContinue(kiln::AudioSource& source) { source.SetPitch(source.pitch() + 0.1f); }
