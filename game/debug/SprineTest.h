#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Registration.h"

#include "game/physics/Sprine.h"

#include <memory>

/// Tries out one spring chain on its own in a test scene: builds it from the
/// editor parameters at creation, lays it out from the object's position
/// along world forward, bent by minus _bendAngleDeg about world right, before
/// the first frame, steps it by _timeStep in every physics step (no gravity,
/// damping or collisions), pushes the editor parameters into it every frame
/// and draws its nodes as gizmos. Nothing in the game refers to it.
///
/// Parameters that yield no node, or a _timeStep of 0 or less, are reported
/// once as an error and the chain is then not built or not stepped.
class SprineTest final : public kiln::Behaviour {
    KILN_COMPONENT(SprineTest, kiln::Behaviour);

public:
    static constexpr const char* LOG_TAG = "[SprineTest] ";

    static void Reflect(kiln::TypeBuilder<SprineTest>& type);

    /// The chain, or nullptr before creation or when it could not be built.
    const PelkoEngine::Physics::Sprine* _pSprine() const { return _sprine.get(); }
    float _pTimeAcc() const { return _timeAcc; }

protected:
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnDrawGizmos() override;

private:
    PelkoEngine::Physics::Sprine::Parameters _sprineParams;
    float _bendAngleDeg = 0.0f;
    float _timeStep = 0.02f;
    std::unique_ptr<PelkoEngine::Physics::Sprine> _sprine;
    float _timeAcc = 0.0f;
    bool _timeStepReported = false;
};
