/*
 * Advances a chain of point masses in two stages: constraints only gather forces on nodes and
 * torques on sections, then the step turns these into velocities and the velocities into
 * positions. AddAcceleration and AddDamping bypass the gathering and change velocities at once.
 * Node masses follow from the radii and are worked out lazily: a change of radius or scale marks
 * them stale, and the next mass query refreshes them all. Contact between two chains relies on
 * boxes stored by RefreshBounds, so both chains need it after their nodes have moved.
 */
#include "game/physics/Sprine.h"

#include "engine/core/math/Color.h"
#include "engine/core/math/Quaternion.h"
#include "engine/render/Gizmos.h"
#include "engine/runtime/Debug.h"

#include "foundation/collections/ArgumentOutOfRange.h"
#include "foundation/math/MathHelper.h"
#include "foundation/physics/PhysicsHelper.h"
#include "game/physics/Particle3DExtensions.h"
#include "game/physics/Particle3DPair.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace PelkoEngine::Physics {

using kiln::Vector3;

// --- Parameters ---------------------------------------------------------------

void Sprine::NodeParameters::CopyFrom(const NodeParameters& srcParams) {
    _radius = srcParams._radius;
    _isKinematic = srcParams._isKinematic;
}

// A positive _nodeCount wins over the list: 0 with four entries gives 4 nodes, while 6 with four
// entries gives 6.
int Sprine::Parameters::_pNodeCount() const { return _nodeCount > 0 ? _nodeCount : static_cast<int>(_nodeParameters.size()); }

// Copies field by field, so a field added to Parameters has to be added here too, or the chain
// would not receive it.
void Sprine::Parameters::CopyFrom(const Parameters& srcParams) {
    _length = srcParams._length;
    _radius = srcParams._radius;
    _mass = srcParams._mass;
    _bounce = srcParams._bounce;
    _friction = srcParams._friction;
    _stiffSpringCoeff = srcParams._stiffSpringCoeff;
    _stiffDampingCoeffScale = srcParams._stiffDampingCoeffScale;
    _lengthSpringCoeff = srcParams._lengthSpringCoeff;
    _lengthDampingCoeffScale = srcParams._lengthDampingCoeffScale;
    _nodeCount = srcParams._nodeCount;
    _nodeParameters = srcParams._nodeParameters;  // values: later edits of the source never reach us
}

// --- Node ---------------------------------------------------------------------

Sprine::Node::Node(Sprine& sprine) : _sprine(&sprine) {}

float Sprine::Node::_pRadius() const {
    // The override and the chain radius are both held at scale 1; an override of 0 or less falls
    // back to the chain's.
    const float radius = _params._radius > 0.0f ? _params._radius : _sprine->_params._radius;
    return radius * _sprine->_scale;
}

void Sprine::Node::_pRadius(float value) {
    // Divided by the scale so that the getter returns what was set: at scale 2, setting 1.0 stores
    // 0.5 and reads back 1.0. Setting 0 removes the override.
    _params._radius = value / _sprine->_scale;
    _sprine->MarkTotalVolumeStale();
}

float Sprine::Node::_pVolume() const {
    const float r = _pRadius();
    return FOUR_THIRDS_PI * r * r * r;
}

float Sprine::Node::_pNodeMass() const {
    if (_sprine->_nodeMassesStale) _sprine->RefreshNodeMasses();
    return _nodeMass;
}

// The kinematic flag is applied here at query time and not in the cached masses, so switching it
// needs no refresh and leaves the other nodes' shares as they were.
float Sprine::Node::_pMass() const { return _pIsKinematic() ? std::numeric_limits<float>::infinity() : _pNodeMass(); }

float Sprine::Node::_pInvMass() const {
    if (_pIsKinematic()) return 0.0f;
    if (_sprine->_nodeMassesStale) _sprine->RefreshNodeMasses();
    return _invNodeMass;
}

void Sprine::Node::_pSpeed(float value) { _vel = value * _vel.normalized(); }

void Sprine::Node::SetParameters(const NodeParameters& params) {
    _params.CopyFrom(params);
    _sprine->MarkTotalVolumeStale();
}

void Sprine::Node::ApplyForces(float dt) {
    Particle3DExtensions::AddForce(*this, _forceAcc, dt);
    // Cleared after use so that a gathered force acts for one step only; a lasting force must be
    // added again before each step.
    _forceAcc = Vector3::zero();
}

void Sprine::Node::RefreshBounds() {
    const float r = _pRadius();
    _bounds.center = _pos;
    _bounds.extents = Vector3(r, r, r);
}

// --- Section ------------------------------------------------------------------

void Sprine::Section::ApplyTorques(float dt) {
    if (!BothKinematic()) Particle3DPair::AddTorque(*_nodeA, *_nodeB, _torqueAcc, dt);
    // Cleared even when both nodes are kinematic and the torque was not applied; otherwise it
    // would pile up and act all at once when a node is freed.
    _torqueAcc = Vector3::zero();
}

// --- Chain --------------------------------------------------------------------

Sprine::Sprine(const Parameters& params) {
    _params.CopyFrom(params);
    const int count = _params._pNodeCount();
    if (count <= 0) throw ArgumentOutOfRange("nodeCount", count, "A chain needs at least one node.");

    _nodes.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        _nodes.emplace_back(*this);
        // A list shorter than the count leaves the remaining nodes on the chain's defaults;
        // entries beyond the count are not used.
        if (i < static_cast<int>(_params._nodeParameters.size()))
            _nodes.back().SetParameters(_params._nodeParameters[static_cast<std::size_t>(i)]);
    }
    _sections.reserve(static_cast<std::size_t>(count - 1));
    // Sections hold raw pointers into _nodes, so they are made only after the vector is full, and
    // _nodes must not grow afterwards. Five nodes give four sections; a single node gives none.
    for (std::size_t k = 0; k + 1 < _nodes.size(); ++k) _sections.emplace_back(_nodes[k], _nodes[k + 1]);
    MarkTotalVolumeStale();
}

void Sprine::SetParameters(const Parameters& params) {
    _params.CopyFrom(params);
    // Nodes without an entry in the new list keep the radius override and kinematic flag they
    // already had.
    const std::size_t entries = std::min(_params._nodeParameters.size(), _nodes.size());
    for (std::size_t i = 0; i < entries; ++i) _nodes[i].SetParameters(_params._nodeParameters[i]);
    // Needed even when the list is empty, since the chain's default radius or its total mass may
    // have changed.
    MarkTotalVolumeStale();
}

void Sprine::SetScaleInternal(float newScale) {
    if (newScale == _scale) return;
    _scale = newScale;
    // The cube is kept because the spring and damping getters use it on each call: at scale 2 the
    // coefficients are 8 times as large.
    _scaleCu = newScale * newScale * newScale;
    MarkTotalVolumeStale();
}

void Sprine::OnScaleChanged() {
    _scaleCu = _scale * _scale * _scale;
    MarkTotalVolumeStale();
}

float Sprine::_pSectionLength() const { return _scale * _params._pSectionLength(); }
float Sprine::_pLengthSpringCoeff() const { return _params._lengthSpringCoeff * _scaleCu; }
float Sprine::_pLengthDampingCoeff() const { return _params._pLengthDampingCoeff() * _scaleCu; }
float Sprine::_pStiffSpringCoeff() const { return _params._stiffSpringCoeff * _scaleCu; }
float Sprine::_pStiffDampingCoeff() const { return _params._pStiffDampingCoeff() * _scaleCu; }

float Sprine::_pTotalNodeVolume() const {
    // A negative value marks the cache as stale; MarkTotalVolumeStale sets it to -1.
    if (_totalNodeVolumeCached < 0.0f) {
        float total = 0.0f;
        for (const Node& node : _nodes) total += _scaleCu * node._pVolume();
        _totalNodeVolumeCached = total;
    }
    return _totalNodeVolumeCached;
}

void Sprine::RefreshNodeMasses() const {
    const float totalVolume = _pTotalNodeVolume();
    for (const Node& node : _nodes) {
        // _scaleCu is also a factor of each term in totalVolume, so it cancels out and must be
        // changed in both places or neither. Radii 1 and 2 with a chain mass of 9 have volumes in
        // the ratio 1:8 and get masses 1 and 8.
        node._nodeMass = _params._mass * _scaleCu * node._pVolume() / totalVolume;
        node._invNodeMass = 1.0f / node._nodeMass;
    }
    _nodeMassesStale = false;
}

void Sprine::InitializePosition(Vector3 pos, Vector3 dir, Vector3 bendAxis, float bendAngleDeg) {
    Vector3 step = _pSectionLength() * dir;
    const int n = _pNodeCount();
    // With 5 nodes and a bend of 90 degrees there are 3 joints of 30 degrees, so the sections
    // point at 0, 30, 60 and 90 degrees. Below 3 nodes there is no joint, and the test also keeps
    // n - 2 from being a zero divisor.
    const kiln::Quaternion turn =
        n < 3 ? kiln::Quaternion::identity() : kiln::Quaternion::AngleAxis(bendAngleDeg / static_cast<float>(n - 2), bendAxis);
    Vector3 p = pos;
    for (Node& node : _nodes) {
        node._pPosition(p);
        node._pVelocity(Vector3::zero());
        // Moves on before the step is turned, so that section 0 lies exactly along dir.
        p = p + step;
        step = turn * step;
    }
}

Sprine::Node* Sprine::GetNode(int nodeId) {
    return nodeId >= 0 && nodeId < _pNodeCount() ? &_nodes[static_cast<std::size_t>(nodeId)] : nullptr;
}

const Sprine::Node* Sprine::GetNode(int nodeId) const {
    return nodeId >= 0 && nodeId < _pNodeCount() ? &_nodes[static_cast<std::size_t>(nodeId)] : nullptr;
}

Sprine::Section* Sprine::GetSection(int sectionId) {
    return sectionId >= 0 && sectionId < _pSectionCount() ? &_sections[static_cast<std::size_t>(sectionId)] : nullptr;
}

IParticle3D* Sprine::GetNodeParticle(int nodeId) { return GetNode(nodeId); }

void Sprine::SetNodeKinematic(int nodeId, bool kinematic) {
    if (Node* node = GetNode(nodeId)) node->_pIsKinematic(kinematic);
}

void Sprine::SetNodePosition(int nodeId, Vector3 pos) {
    if (Node* node = GetNode(nodeId)) node->_pPosition(pos);
}

void Sprine::SetNodeVelocity(int nodeId, Vector3 vel) {
    if (Node* node = GetNode(nodeId)) node->_pVelocity(vel);
}

// at() throws std::out_of_range for a bad id; a negative one becomes a huge index in the cast and
// is caught the same way.
Vector3 Sprine::GetNodePosition(int nodeId) const { return _nodes.at(static_cast<std::size_t>(nodeId))._pPosition(); }

Vector3 Sprine::GetNodeVelocity(int nodeId) const { return _nodes.at(static_cast<std::size_t>(nodeId))._pVelocity(); }

Vector3 Sprine::GetSectionAxis(int sectionId) const {
    const Section& section = _sections.at(static_cast<std::size_t>(sectionId));
    return (section._pNodeB()._pPosition() - section._pNodeA()._pPosition()).normalized();
}

void Sprine::AddAcceleration(Vector3 accel, float dt) {
    for (Node& node : _nodes)
        if (!node._pIsKinematic()) node._pVelocity(node._pVelocity() + accel * dt);
}

void Sprine::AddDamping(float dampingCoeff, float dt) {
    for (Node& node : _nodes) {
        if (node._pIsKinematic()) continue;
        const Vector3 v = node._pVelocity();
        const float speed = v.magnitude();
        // Leaves nearly resting nodes alone, which also keeps the division by speed below away
        // from zero.
        if (speed < 1e-4f) continue;
        const float m = node._pMass();
        // The last argument caps the impulse at speed * dampingCoeff * dt. With m = 2, speed 3,
        // dampingCoeff 10 and dt 0.02 the cap is 0.6, while a full stop would take 6, so the speed
        // falls by 0.3 to 2.7.
        const float j =
            PelkoPhysics::PhysicsHelper::CalculateBrakingImpulse(1.0f / m, 0.0f, speed, 0.0f, speed * dampingCoeff * dt);
        Particle3DExtensions::AddImpulse(node, j * (v / speed));
    }
}

void Sprine::UpdatePhysics(float dt, float timeStep, float& timeAccumulator, const std::function<void(float)>& onPreStep) {
    if (!KILN_ASSERT(timeStep > 0.0f, "pass a fixed step above 0 seconds")) return;
    // Worked on as a local copy: timeAccumulator keeps its old value while onPreStep runs and is
    // written once at the end.
    float acc = timeAccumulator + dt;
    // An accumulator at 0 with dt 0.05 and timeStep 0.02 runs two steps and leaves about 0.01 for
    // the next call. A remainder equal to timeStep also waits.
    while (acc > timeStep) {
        if (onPreStep) onPreStep(timeStep);
        UpdatePhysics(timeStep);
        acc -= timeStep;
    }
    timeAccumulator = acc;
}

// Both constraint passes read the positions from the start of the step, before anything moves, so
// the order of the sections does not favour one end of the chain. Positions are integrated last,
// with the velocities that the forces and torques have just changed. Forces and torques added by
// the owner beforehand, for example in onPreStep, are used up in the same step.
void Sprine::UpdatePhysics(float dt) {
    for (Section& section : _sections) ConstrainSectionLength(section, dt);
    for (std::size_t k = 1; k < _sections.size(); ++k) ConstrainInterSectionAngle(_sections[k - 1], _sections[k], dt);
    for (Node& node : _nodes) node.ApplyForces(dt);
    for (Section& section : _sections) section.ApplyTorques(dt);
    for (Node& node : _nodes)
        if (!node._pIsKinematic()) Particle3DExtensions::IntegratePosition(node, dt);
}

void Sprine::ConstrainSectionLength(Section& section, float dt) {
    if (section.BothKinematic()) return;  // no reduced mass: the owner places both
    const Vector3 force = Particle3DPair::CalculateConstrainDistanceForce(section._pNodeA(), section._pNodeB(), _pSectionLength(),
                                                                          _pLengthSpringCoeff(), _pLengthDampingCoeff(), dt);
    // Equal and opposite, so the pair gains no net force from its own length spring.
    section._pNodeA().AddForce(force);
    section._pNodeB().AddForce(-force);
}

void Sprine::ConstrainInterSectionAngle(Section& sectionA, Section& sectionB, float /*dt*/) {
    const Vector3 a = sectionA._pNodeB()._pPosition() - sectionA._pNodeA()._pPosition();
    const Vector3 b = sectionB._pNodeB()._pPosition() - sectionB._pNodeA()._pPosition();
    // A section of zero length has no direction, so no angle can be measured against it.
    if (Vector3::Dot(a, a) == 0.0f || Vector3::Dot(b, b) == 0.0f) return;
    Vector3 axis;
    const float angle = MathHelper::GetAxisAndAngle(b, a, axis);
    // Grows in proportion to the bend, so twice the angle gives twice the torque. The two sections
    // get opposite torques, which sum to zero; an inner section gathers one from the joint at each
    // of its ends.
    const Vector3 torque = -angle * _pStiffSpringCoeff() * axis;
    sectionA.AddTorque(torque);
    sectionB.AddTorque(-torque);
}

void Sprine::ConstrainSectionAngle(int sectionId, Vector3 wantDir, float spring, float damping, float dt) {
    if (Section* section = GetSection(sectionId)) ConstrainSectionAngle(*section, wantDir, spring, damping, dt);
}

void Sprine::ConstrainSectionAngle(Section& section, Vector3 wantDir, float spring, float /*damping*/, float /*dt*/) {
    const Vector3 d = section._pNodeB()._pPosition() - section._pNodeA()._pPosition();
    if (Vector3::Dot(d, d) == 0.0f) return;
    Vector3 axis;
    const float angle = MathHelper::GetAxisAndAngle(wantDir, d, axis);
    // Unlike the torque at a joint, this one has no counterpart on another section, so it turns
    // the chain as if held from outside.
    section.AddTorque(-angle * spring * axis);
}

void Sprine::CollideWithPlane(Vector3 planePoint, Vector3 planeNormal) {
    for (Node& node : _nodes) {
        if (node._pIsKinematic()) continue;
        // Takes each node's own radius, so overrides and scale count, while bounce and friction
        // are shared by the chain.
        Particle3DExtensions::CollideWithStaticPlane(node, planePoint, planeNormal, node._pRadius(), _params._bounce,
                                                     _params._friction);
    }
}

void Sprine::RefreshBounds() {
    for (std::size_t i = 0; i < _nodes.size(); ++i) {
        _nodes[i].RefreshBounds();
        // The first box replaces the old bounds instead of growing them; otherwise the chain's box
        // would still cover places it has left.
        if (i == 0)
            _bounds = _nodes[i]._pBounds();
        else
            _bounds.Encapsulate(_nodes[i]._pBounds());
    }
}

bool Sprine::CollideWithSprine(Sprine& other, Vector3& outTotalImpulse) {
    // Zeroed before the early return, so the caller gets a zero impulse when the chains are apart.
    outTotalImpulse = Vector3::zero();
    if (!_bounds.Intersects(other._bounds)) return false;
    // The less bouncy chain decides: 0.2 against 0.8 gives 0.2, whichever chain makes the call.
    const float bounce = std::min(_params._bounce, other._params._bounce);
    bool anyContact = false;
    for (Node& mine : _nodes) {
        for (Node& theirs : other._nodes) {
            // A cheap box test that spares most distant pairs the sphere test in Collide, which
            // alone decides whether there is contact.
            if (!mine._pBounds().Intersects(theirs._pBounds())) continue;
            if (mine._pIsKinematic() && theirs._pIsKinematic()) continue;  // neither can give way
            Vector3 impulse;
            if (Particle3DPair::Collide(mine, theirs, mine._pRadius(), theirs._pRadius(), bounce, impulse)) {
                outTotalImpulse += impulse;
                anyContact = true;
            }
        }
    }
    return anyContact;
}

void Sprine::DrawGizmos() const {
    kiln::Gizmos::SetColor(kiln::Color::red());
    for (const Node& node : _nodes) kiln::Gizmos::DrawSphere(node._pPosition(), node._pRadius());
}

}  // namespace PelkoEngine::Physics
