#pragma once

/// Registers every spawn behaviour the sound facade may be asked for, in
/// this order: SoundSpawnBehaviourBase, SoundSpawnBehaviourRetrigger,
/// SoundSpawnBehaviourIncreaseExistingVolume, SoundSpawnBehaviourIncreasePitch.
/// The facade calls it once at start-up; calling it again only replaces the
/// instances.
class SoundSpawnBehaviourRegistrar final {
public:
    SoundSpawnBehaviourRegistrar() = delete;
    static void Register();
};
