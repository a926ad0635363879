/*
 * Makes a playing sound louder with each request that continues it.
 */
#include "presentation/sound/SoundSpawnBehaviourIncreaseExistingVolume.h"

#include "engine/audio/AudioSource.h"

#include <memory>

void SoundSpawnBehaviourIncreaseExistingVolume::Register() { RegisterInstance(std::make_shared<SoundSpawnBehaviourIncreaseExistingVolume>()); }

// Adds to the current volume, so 0.5 becomes 0.6.
void SoundSpawnBehaviourIncreaseExistingVolume::OnSoundContinue(kiln::AudioSource& source) { source.SetVolume(source.volume() + 0.1f); }
