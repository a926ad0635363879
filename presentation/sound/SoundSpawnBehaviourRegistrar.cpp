/*
 * Fills the registry that GetBehaviour searches, so it must run before the first lookup.
 */
#include "presentation/sound/SoundSpawnBehaviourRegistrar.h"

#include "presentation/sound/SoundSpawnBehaviourBase.h"
#include "presentation/sound/SoundSpawnBehaviourIncreaseExistingVolume.h"
#include "presentation/sound/SoundSpawnBehaviourIncreasePitch.h"
#include "presentation/sound/SoundSpawnBehaviourRetrigger.h"

// A behaviour left out here is not found by name unless registered elsewhere.
void SoundSpawnBehaviourRegistrar::Register() {
    SoundSpawnBehaviourBase::Register();
    SoundSpawnBehaviourRetrigger::Register();
    SoundSpawnBehaviourIncreaseExistingVolume::Register();
    SoundSpawnBehaviourIncreasePitch::Register();
}
