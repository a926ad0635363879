#include "game/debug/SprineTest.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Time.h"

#include <stdexcept>
#include <string>

using PelkoEngine::Physics::Sprine;

namespace {

const bool kRecordsRegistered = [] {
    kiln::RegisterRecord<Sprine::NodeParameters>("PelkoEngine.Physics.Sprine.NodeParameters", [](auto& record) {
        record.Field("_radius", &Sprine::NodeParameters::_radius).Field("_isKinematic", &Sprine::NodeParameters::_isKinematic);
    });
    kiln::RegisterRecord<Sprine::Parameters>("PelkoEngine.Physics.Sprine.Parameters", [](auto& record) {
        record.Field("_length", &Sprine::Parameters::_length)
            .Field("_radius", &Sprine::Parameters::_radius)
            .Field("_mass", &Sprine::Parameters::_mass)
            .Field("_bounce", &Sprine::Parameters::_bounce)
            .Field("_friction", &Sprine::Parameters::_friction)
            .Field("_stiffSpringCoeff", &Sprine::Parameters::_stiffSpringCoeff)
            .Field("_stiffDampingCoeffScale", &Sprine::Parameters::_stiffDampingCoeffScale)
            .Field("_lengthSpringCoeff", &Sprine::Parameters::_lengthSpringCoeff)
            .Field("_lengthDampingCoeffScale", &Sprine::Parameters::_lengthDampingCoeffScale)
            .Field("_nodeCount", &Sprine::Parameters::_nodeCount)
            .Field("_nodeParameters", &Sprine::Parameters::_nodeParameters);
    });
    return true;
}();

}  // namespace

void SprineTest::Reflect(kiln::TypeBuilder<SprineTest>& type) {
    (void)kRecordsRegistered;
    type.Field("_sprineParams", &SprineTest::_sprineParams)
        .Field("_bendAngleDeg", &SprineTest::_bendAngleDeg)
        .Field("_timeStep", &SprineTest::_timeStep);
}

void SprineTest::Awake() {
    try {
        _sprine = std::make_unique<Sprine>(_sprineParams);
    } catch (const std::out_of_range&) {
        kiln::Debug::LogError(std::string(LOG_TAG) + "Awake: " + gameObject().name() +
                                  ": _sprineParams gives no node (_nodeCount and _nodeParameters are empty); no chain",
                              this);
    }
}

void SprineTest::Start() {
    if (!_sprine) return;
    _sprine->InitializePosition(transform().position(), kiln::Vector3::forward(), kiln::Vector3::right(), -_bendAngleDeg);
}

void SprineTest::FixedUpdate() {
    if (!_sprine) return;
    // A step of 0 or less would never use up the accumulated time.
    if (!(_timeStep > 0.0f)) {
        if (!_timeStepReported)
            kiln::Debug::LogError(std::string(LOG_TAG) + "FixedUpdate: " + gameObject().name() +
                                      ": _timeStep must be above 0; the chain is not stepped",
                                  this);
        _timeStepReported = true;
        return;
    }
    _sprine->UpdatePhysics(kiln::Time::fixedDeltaTime(), _timeStep, _timeAcc);
}

void SprineTest::Update() {
    if (_sprine) _sprine->SetParameters(_sprineParams);
}

void SprineTest::OnDrawGizmos() {
    if (_sprine) _sprine->DrawGizmos();
}
