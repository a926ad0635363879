/*
 * Sets the starting yaw once, then adds a small local yaw on every update.
 */
#include "game/race/FinishLineTrophyModel.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Quaternion.h"
#include "engine/runtime/Time.h"

void FinishLineTrophyModel::Reflect(kiln::TypeBuilder<FinishLineTrophyModel>& type) {
    type.Field("_startOffsetAngle", &FinishLineTrophyModel::_startOffsetAngle).Field("_rps", &FinishLineTrophyModel::_rps);
}

void FinishLineTrophyModel::Awake() {
    transform().SetLocalRotation(kiln::Quaternion::Euler(0.0f, _startOffsetAngle, 0.0f));
}

void FinishLineTrophyModel::Update() {
    // At _rps 0.5 and a 0.02 s frame this is 0.02 * 0.5 * 360 = 3.6 degrees.
    const float degrees = kiln::Time::deltaTime() * _rps * 360.0f;
    transform().SetLocalRotation(transform().localRotation() * kiln::Quaternion::Euler(0.0f, degrees, 0.0f));
}
