#pragma once

#include "actors/behaviours/BehaveBase.h"

#include <cstdint>

/// ATTACK-stack behaviour for close combat: turns the actor to its valid
/// target (unless the brain has ranged attacks) and, while the target is
/// within _rangeMelee (world units, inclusive) and the actor faces it (x and
/// z of the direction within 0.15), asks the brain for a random melee attack
/// 1.._numMeleeAttacks: at every physics step once the actor stands at its
/// destination, at most once per _movingAttackDelay seconds while it
/// travels. Never moves the actor; updates only with at least one attack.
/// The project sets the attack values after construction.
class BehaveAttackMeleeCore final : public BehaveBase {
public:
    BehaveAttackMeleeCore() = default;

    bool _pShouldUpdate() const override;
    std::int32_t _pBehaviourType() const override;
    void InitialiseData(const std::vector<float>*) override {}
    void OnUpdate() override;
    void OnFixedUpdate() override;
    void OnLateUpdate() override {}
    void OnShutdown() override {}
    void OnPause() override {}
    void OnUnPause() override {}

    bool _pHasMeleeAttacks() const { return _numMeleeAttacks > 0; }
    bool _pHasSpecialAttack() const { return _specialAttackIndex != -1; }
    void _pNumMeleeAttacks(std::int32_t count) { _numMeleeAttacks = count; }
    void _pRangeMelee(float range) { _rangeMelee = range; }
    void _pMovingAttackDelay(float seconds) { _movingAttackDelay = seconds; }
    void _pSpecialAttackIndex(std::int32_t index) { _specialAttackIndex = index; }

private:
    std::int32_t _numMeleeAttacks = 0;
    float _rangeMelee = 5.0f;
    float _timeOfLastRequest = 0.0f;   // engine time
    std::int32_t _specialAttackIndex = -1;
    float _movingAttackDelay = 3.0f;   // seconds
};
