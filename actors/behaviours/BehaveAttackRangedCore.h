#pragma once

#include "actors/behaviours/BehaveBase.h"

#include "engine/core/math/Vector3.h"

#include <cstdint>

/// ATTACK-stack behaviour for shooting: turns a non-player actor to its
/// valid target and asks the brain for attack 1 at every physics step while
/// its facing is within _cFireAngle degrees of the direction to the target
/// (no range limit). Never moves the actor; updates only for a brain that is
/// not NEUTRAL.
class BehaveAttackRangedCore final : public BehaveBase {
public:
    static constexpr float _cFireAngle = 25.0f;   // degrees

    BehaveAttackRangedCore() = default;

    bool _pShouldUpdate() const override;
    std::int32_t _pBehaviourType() const override;
    void InitialiseData(const std::vector<float>*) override {}
    void OnUpdate() override;
    void OnFixedUpdate() override;
    void OnLateUpdate() override {}
    void OnShutdown() override {}
    void OnPause() override {}
    void OnUnPause() override {}

private:
    kiln::Vector3 _dummyDir1;   // last direction to the target used in the aim test
    kiln::Vector3 _dummyDir2;   // last own forward used in the aim test
};
