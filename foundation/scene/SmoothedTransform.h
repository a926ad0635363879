#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

#include "foundation/scene/EUpdateType.h"

#include <cstdint>

/// Makes its own scene object follow a target object's world position and
/// rotation, each axis with its own smoothing. All settings are editor-set.
/// Runs on game time: in Update (UPDATE, frame time), FixedUpdate
/// (FIXED_UPDATE, fixed step) or LateUpdate (LATE_UPDATE, frame time);
/// MANUAL only through DoSmoothing. Rotations are followed as Euler angles
/// (degrees), always the short way round.
///
/// A target is required: without one DoSmoothing raises kiln::MissingReference
/// (inside a hook the engine logs it with the object's name).
class SmoothedTransform final : public kiln::Behaviour {
    KILN_COMPONENT(SmoothedTransform, kiln::Behaviour);

public:
    static constexpr const char* LOG_TAG = "[SmoothedTransform] ";
    static void Reflect(kiln::TypeBuilder<SmoothedTransform>& type);

    enum class ESmoothingType : std::int32_t { IGNORE = 0, NO_SMOOTH = 1, EXP = 2, LAMBDA = 3 };

    /// How one axis follows (a registered record).
    struct SmoothingSpec {
        ESmoothingType _type = ESmoothingType::IGNORE;
        float _param = 0.0f;
    };

    /// Replaces the target when it differs.
    void SetTarget(kiln::Transform* newTarget);
    /// One smoothing step of `dt` seconds on all six axes.
    void DoSmoothing(float dt);

    /// One axis value moved towards `target`:
    ///   IGNORE     current (the axis does not move);
    ///   NO_SMOOTH  target;
    ///   EXP        current - (current - target) * param, whatever dt;
    ///   LAMBDA     MathHelper::LambdaApproach (param: half-life in seconds);
    ///   any other  current.
    static float SmoothLinear(float current, float target, ESmoothingType type, float param, float dt);
    /// The same on angles in degrees, the short way round: the difference is
    /// brought into [-180, 180] first (exactly +-180 stays).
    static float SmoothAngular(float current, float target, ESmoothingType type, float param, float dt);

    kiln::Ref<kiln::Transform> _targetTransform;
    PelkoEngine::EUpdateType _updateType = PelkoEngine::EUpdateType::UPDATE;
    SmoothingSpec _smoothingSpecPosX;
    SmoothingSpec _smoothingSpecPosY;
    SmoothingSpec _smoothingSpecPosZ;
    SmoothingSpec _smoothingSpecRotX;
    SmoothingSpec _smoothingSpecRotY;
    SmoothingSpec _smoothingSpecRotZ;

protected:
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
};
