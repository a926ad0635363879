#include "game/character/PenguinPhysics.h"

#include "game/character/Character.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/FrameRenderer.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Time.h"

#include "game/physics/SprineRecords.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

using PelkoEngine::Physics::Sprine;

namespace {

bool IsFinite(kiln::Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

void PenguinPhysics::Reflect(kiln::TypeBuilder<PenguinPhysics>& type) {
    PelkoEngine::Physics::RegisterSprineRecords();
    type.Field("_spineParams", &PenguinPhysics::_spineParams)
        .Field("_velocityDampingCoeff", &PenguinPhysics::_velocityDampingCoeff)
        .Field("_standUpSpringCoeff", &PenguinPhysics::_standUpSpringCoeff)
        .Field("_standUpDampingCoeffScale", &PenguinPhysics::_standUpDampingCoeffScale)
        .Field("_timeStep", &PenguinPhysics::_timeStep)
        .Field("_spineTransforms", &PenguinPhysics::_spineTransforms);
}

// ---- lifecycle --------------------------------------------------------------

void PenguinPhysics::Awake() {
    _character = kiln::Ref<Character>(gameObject().GetComponentInParent<Character>(true));
    try {
        _spine = std::make_unique<Sprine>(_spineParams);
    } catch (const std::out_of_range&) {
        kiln::Debug::LogError(std::string(LOG_TAG) + "Awake: " + gameObject().name() +
                                  ": _spineParams gives no node (_nodeCount and _nodeParameters are empty); the body does not sway",
                              this);
    }
    ReportTemplateData();
    // The character may have asked for a re-lay before this chain existed;
    // a chain left at the origin would snap towards the bone with a jolt.
    ResetSpine(true);
}

void PenguinPhysics::ReportTemplateData() {
    const std::string where = std::string(LOG_TAG) + "Awake: " + gameObject().name() + ": ";
    if (!(_timeStep > 0.0f)) {
        // A step of 0 or less would never use up the accumulated time.
        kiln::Debug::LogError(where + "_timeStep must be above 0; the chain is not stepped", this);
        _timeStepUsable = false;
    }
    if (_spineTransforms.empty() || !_spineTransforms.front()) {
        kiln::Debug::LogError(where + "_spineTransforms has no first bone; the chain is not pinned or shown", this);
    } else if (_spine && static_cast<int>(_spineTransforms.size()) > _spine->_pNodeCount()) {
        kiln::Debug::LogError(where + "_spineTransforms lists " + std::to_string(_spineTransforms.size()) + " bones for " +
                                  std::to_string(_spine->_pNodeCount()) + " chain nodes; the extra bones keep their animation",
                              this);
    }
}

void PenguinPhysics::Start() {
    RefreshScaleInternal();
    // From here on only this component moves node 0.
    if (_spine) _spine->SetNodeKinematic(0, true);
}

void PenguinPhysics::Update() { RefreshScaleInternal(); }

void PenguinPhysics::FixedUpdate() {
    if (!_spine) return;
    if (!IsSeen()) {
        // Nothing reads the chain or the bones it poses but drawing: while no
        // render phase draws or records, the body is not worked out, and it
        // is re-laid from the bone once something draws again.
        _isUnseen = true;
        return;
    }
    if (_isUnseen) {
        _isUnseen = false;
        _wantResetSpine = true;
    }
    const float dt = kiln::Time::fixedDeltaTime();
    if (_wantResetSpine) {
        ResetSpine(true);
        _wantResetSpine = false;
    } else if (const kiln::Transform* bone = RootBone()) {
        _spine->SetNodePosition(0, bone->position());
        const Character* character = _character.Get();
        const kiln::Rigidbody* torso = character ? character->_pTorsoRigidbody() : nullptr;
        _spine->SetNodeVelocity(0, torso ? torso->velocity() : kiln::Vector3::zero());
    }
    _spine->AddDamping(_velocityDampingCoeff * _scaleCu, dt);
    _spine->AddAcceleration(kiln::Physics::gravity(), dt);
    if (!_timeStepUsable) return;
    _spine->UpdatePhysics(dt, _timeStep, _timeAcc, [this](float stepDt) {
        // The chain never integrates its kinematic root: carried along here at
        // the torso's speed, it arrives where the body will be after this
        // step, instead of jumping a whole step's travel at the next pinning
        // (at running speed that jump saws the body back and folds it over).
        _spine->SetNodePosition(0, _spine->GetNodePosition(0) + _spine->GetNodeVelocity(0) * stepDt);
        if (!_isStandingConstraintEnabled) return;
        const float spring = _standUpSpringCoeff * _scaleCu;
        _spine->ConstrainSectionAngle(0, kiln::Vector3::up(), spring, spring * _standUpDampingCoeffScale, stepDt);
    });
    if (!ChainIsFinite()) {
        kiln::Debug::LogWarning(std::string(LOG_TAG) + "FixedUpdate: " + gameObject().name() +
                                    ": the chain left the finite numbers; re-laid",
                                this);
        ResetSpine(true);
    }
}

void PenguinPhysics::LateUpdate() {
    if (!_spine || !IsSeen()) return;
    if (_isUnseen) {
        // Drawing again before a physics step: pose from a chain laid anew,
        // not from the one left when drawing stopped.
        ResetSpine(true);
        _isUnseen = false;
    }
    const int count = std::min(static_cast<int>(_spineTransforms.size()), _spine->_pNodeCount());
    const kiln::Vector3 right = transform().right();
    for (int i = 1; i < count; ++i) {
        kiln::Transform* bone = _spineTransforms[static_cast<std::size_t>(i)].Get();
        if (!bone) continue;
        bone->SetPosition(_spine->GetNodePosition(i));
        const kiln::Vector3 axis = _spine->GetSectionAxis(i - 1);
        const kiln::Vector3 forward = kiln::Vector3::Cross(right, axis).normalized();
        // A section lying along the body's right axis has no forward: keep the turn.
        if (forward.sqrMagnitude() > 0.0f) bone->SetRotation(kiln::Quaternion::LookRotation(forward, axis));
    }
}

// ---- operations -------------------------------------------------------------

void PenguinPhysics::ResetSpine(bool now) {
    if (!now) {
        _wantResetSpine = true;
        return;
    }
    if (!_spine) return;
    const kiln::Transform* bone = RootBone();
    LayStraightUp(bone ? bone->position() : transform().position());
}

void PenguinPhysics::LayStraightUp(kiln::Vector3 from) {
    if (_spine) _spine->InitializePosition(from, kiln::Vector3::up(), kiln::Vector3::right(), 0.0f);
}

bool PenguinPhysics::CollideWith(PenguinPhysics& other, kiln::Vector3& outImpulse) {
    outImpulse = kiln::Vector3::zero();
    if (!_spine || !other._spine || &other == this) return false;
    _spine->RefreshBounds();
    other._spine->RefreshBounds();
    return _spine->CollideWithSprine(*other._spine, outImpulse);
}

float PenguinPhysics::_pMass() const { return _spine ? _spine->_pParameters()._mass : 0.0f; }

kiln::Quaternion PenguinPhysics::_pRotation() const { return transform().rotation(); }

void PenguinPhysics::_pRotation(kiln::Quaternion rotation) { transform().SetRotation(rotation); }

kiln::Vector3 PenguinPhysics::GetRootPosition() const { return _spine ? _spine->GetNodePosition(0) : kiln::Vector3::zero(); }

kiln::Vector3 PenguinPhysics::GetRootVelocity() const { return _spine ? _spine->GetNodeVelocity(0) : kiln::Vector3::zero(); }

void PenguinPhysics::SetPosition(kiln::Vector3 position) {
    transform().SetPosition(position);
    LayStraightUp(position);
}

void PenguinPhysics::SetRootPosition(kiln::Vector3 position) {
    if (_spine) _spine->SetNodePosition(0, position);
}

void PenguinPhysics::SetRootVelocity(kiln::Vector3 velocity) {
    if (_spine) _spine->SetNodeVelocity(0, velocity);
}

void PenguinPhysics::RefreshScaleInternal() {
    const float scale = transform().localScale().y;
    if (scale == _scale) return;
    _scale = scale;
    OnScaleChanged();
}

void PenguinPhysics::OnScaleChanged() {
    _scaleCu = _scale * _scale * _scale;
    if (_spine) _spine->_pScale(_scale);
}

// ---- helpers ----------------------------------------------------------------

bool PenguinPhysics::IsSeen() { return kiln::FrameRenderer::rendersAnything(); }

kiln::Transform* PenguinPhysics::RootBone() const {
    return _spineTransforms.empty() ? nullptr : _spineTransforms.front().Get();
}

bool PenguinPhysics::ChainIsFinite() const {
    for (int i = 0; i < _spine->_pNodeCount(); ++i)
        if (!IsFinite(_spine->GetNodePosition(i)) || !IsFinite(_spine->GetNodeVelocity(i))) return false;
    return true;
}
