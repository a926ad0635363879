/*
 * Puts a shared instance of this behaviour into the registry.
 */
#include "presentation/sound/SoundSpawnBehaviourRetrigger.h"

#include <memory>

void SoundSpawnBehaviourRetrigger::Register() { RegisterInstance(std::make_shared<SoundSpawnBehaviourRetrigger>()); }
