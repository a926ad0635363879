#pragma once

#include "engine/core/Behaviour.h"

/// The trophy that spins over the finish: it starts at a yaw of
/// _startOffsetAngle degrees and turns _rps times a second about its local
/// up axis, on game time.
class FinishLineTrophyModel final : public kiln::Behaviour {
    KILN_COMPONENT(FinishLineTrophyModel, kiln::Behaviour);   // fields: _startOffsetAngle, _rps

public:
    static void Reflect(kiln::TypeBuilder<FinishLineTrophyModel>& type);

protected:
    void Awake() override;
    void Update() override;

private:
    float _startOffsetAngle = 0.0f;   // degrees
    float _rps = 0.0f;                // turns per second
};
