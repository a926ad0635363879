/*
 * Moves its object towards a target's world position and Euler angles, with a separate smoothing
 * rule for each axis. All three update callbacks lead to DoSmoothing, but each first compares
 * _updateType with its own phase, so one setting never steps in two phases. Angles are reduced to
 * a signed difference and then share the linear rules. Nothing is remembered between steps: each
 * starts from the transform's current pose, so moves made by other code are smoothed as well.
 */
#include "foundation/scene/SmoothedTransform.h"

#include "engine/core/FieldCodec.h"
#include "engine/runtime/Time.h"

#include "foundation/math/MathHelper.h"

#include <cmath>

namespace {

const bool kSmoothingTypeRegistered = kiln::RegisterEnum<SmoothedTransform::ESmoothingType>(
    "SmoothedTransform.ESmoothingType", {{"IGNORE", 0}, {"NO_SMOOTH", 1}, {"EXP", 2}, {"LAMBDA", 3}});

const bool kSmoothingSpecRegistered =
    kiln::RegisterRecord<SmoothedTransform::SmoothingSpec>("SmoothedTransform.SmoothingSpec", [](auto& r) {
        r.Field("_type", &SmoothedTransform::SmoothingSpec::_type).Field("_param", &SmoothedTransform::SmoothingSpec::_param);
    });

}  // namespace

void SmoothedTransform::Reflect(kiln::TypeBuilder<SmoothedTransform>& type) {
    type.Field("_targetTransform", &SmoothedTransform::_targetTransform)
        .Field("_updateType", &SmoothedTransform::_updateType)
        .Field("_smoothingSpecPosX", &SmoothedTransform::_smoothingSpecPosX)
        .Field("_smoothingSpecPosY", &SmoothedTransform::_smoothingSpecPosY)
        .Field("_smoothingSpecPosZ", &SmoothedTransform::_smoothingSpecPosZ)
        .Field("_smoothingSpecRotX", &SmoothedTransform::_smoothingSpecRotX)
        .Field("_smoothingSpecRotY", &SmoothedTransform::_smoothingSpecRotY)
        .Field("_smoothingSpecRotZ", &SmoothedTransform::_smoothingSpecRotZ);
}

void SmoothedTransform::Update() {
    if (_updateType == PelkoEngine::EUpdateType::UPDATE) DoSmoothing(kiln::Time::deltaTime());
}

void SmoothedTransform::FixedUpdate() {
    if (_updateType == PelkoEngine::EUpdateType::FIXED_UPDATE) DoSmoothing(kiln::Time::fixedDeltaTime());
}

void SmoothedTransform::LateUpdate() {
    if (_updateType == PelkoEngine::EUpdateType::LATE_UPDATE) DoSmoothing(kiln::Time::deltaTime());
}

void SmoothedTransform::SetTarget(kiln::Transform* newTarget) {
    if (!_targetTransform.IsSame(newTarget)) _targetTransform = newTarget;
}

void SmoothedTransform::DoSmoothing(float dt) {
    // A target must be set by the time a step runs, since the handle is dereferenced here.
    const kiln::Transform& target = *_targetTransform;
    const kiln::Vector3 targetPosition = target.position();
    const kiln::Vector3 targetAngles = target.eulerAngles();
    kiln::Transform& own = transform();
    // Both poses are read in full before anything is written, because moving this object would
    // also move a target parented below it.
    const kiln::Vector3 position = own.position();
    const kiln::Vector3 angles = own.eulerAngles();
    own.SetPosition({SmoothLinear(position.x, targetPosition.x, _smoothingSpecPosX._type, _smoothingSpecPosX._param, dt),
                     SmoothLinear(position.y, targetPosition.y, _smoothingSpecPosY._type, _smoothingSpecPosY._param, dt),
                     SmoothLinear(position.z, targetPosition.z, _smoothingSpecPosZ._type, _smoothingSpecPosZ._param, dt)});
    own.SetEulerAngles({SmoothAngular(angles.x, targetAngles.x, _smoothingSpecRotX._type, _smoothingSpecRotX._param, dt),
                        SmoothAngular(angles.y, targetAngles.y, _smoothingSpecRotY._type, _smoothingSpecRotY._param, dt),
                        SmoothAngular(angles.z, targetAngles.z, _smoothingSpecRotZ._type, _smoothingSpecRotZ._param, dt)});
}

float SmoothedTransform::SmoothLinear(float current, float target, ESmoothingType type, float param, float dt) {
    switch (type) {
        case ESmoothingType::IGNORE: return current;
        case ESmoothingType::NO_SMOOTH: return target;
        // Here param is the share of the gap closed per step, whatever dt is: from 10 towards 0
        // with 0.25 the values run 7.5, then 5.625. The pace therefore depends on the update rate.
        case ESmoothingType::EXP: return current - (current - target) * param;
        case ESmoothingType::LAMBDA: return MathHelper::LambdaApproach(current, target, param, dt);
    }
    // Reached only by a value outside the enum; the axis then stays where it is.
    return current;
}

float SmoothedTransform::SmoothAngular(float current, float target, ESmoothingType type, float param, float dt) {
    // fmod is exact, so this equals adding or subtracting 360 as often as
    // needed, without a loop that huge angles could keep going for ever.
    float d = std::fmod(current - target, 360.0f);
    // The remainder lies strictly between -360 and 360, so one correction is enough to get the
    // shorter way round: current 350 and target 10 give 340, which becomes -20.
    if (d > 180.0f) d -= 360.0f;
    else if (d < -180.0f) d += 360.0f;
    // Smoothing the difference towards 0 and adding the target back crosses the wrap cleanly: -20
    // with EXP and 0.5 becomes -10, and the result is 0. The returned angle may lie outside 0 to
    // 360, as IGNORE shows by giving -10 for 350.
    return SmoothLinear(d, 0.0f, type, param, dt) + target;
}
