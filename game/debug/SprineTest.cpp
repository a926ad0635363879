/*
 * Drives a single Sprine from the component's callbacks: Awake builds it, Start lays it out,
 * FixedUpdate steps it, and Update and OnDrawGizmos feed and draw it. A failed build leaves
 * _sprine null, and the later callbacks check for that and do nothing.
 */
#include "game/debug/SprineTest.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Time.h"

#include "game/physics/SprineRecords.h"

#include <stdexcept>
#include <string>

using PelkoEngine::Physics::Sprine;

void SprineTest::Reflect(kiln::TypeBuilder<SprineTest>& type) {
    PelkoEngine::Physics::RegisterSprineRecords();
    type.Field("_sprineParams", &SprineTest::_sprineParams)
        .Field("_bendAngleDeg", &SprineTest::_bendAngleDeg)
        .Field("_timeStep", &SprineTest::_timeStep);
}

void SprineTest::Awake() {
    try {
        // An out_of_range exception from the constructor means that there is no node to build.
        // Catching it here keeps the object alive without a chain; since building happens just
        // here, later edits to the parameters do not create one.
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
        // The flag limits the log to one message, but the step is tested on each call, so raising
        // _timeStep above 0 starts the stepping again.
        if (!_timeStepReported)
            kiln::Debug::LogError(std::string(LOG_TAG) + "FixedUpdate: " + gameObject().name() +
                                      ": _timeStep must be above 0; the chain is not stepped",
                                  this);
        _timeStepReported = true;
        return;
    }
    // _timeAcc is a member so that accumulated time outlives this call.
    _sprine->UpdatePhysics(kiln::Time::fixedDeltaTime(), _timeStep, _timeAcc);
}

void SprineTest::Update() {
    // Pushed each frame so that values edited while the scene runs reach the existing chain.
    if (_sprine) _sprine->SetParameters(_sprineParams);
}

void SprineTest::OnDrawGizmos() {
    if (_sprine) _sprine->DrawGizmos();
}
