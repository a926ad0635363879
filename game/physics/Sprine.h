#pragma once

#include "engine/core/math/Bounds.h"
#include "engine/core/math/Vector3.h"

#include "game/physics/IParticle3D.h"

#include <functional>
#include <vector>

namespace PelkoEngine::Physics {

/// The wobbly-body chain: sphere nodes (point masses) joined by sections,
/// held together by spring-damper length constraints and kept straight by
/// bending springs between neighbouring sections, advanced with its own fixed
/// step. A plain object: it never touches the engine's physics world; its
/// owner feeds it positions, velocities, gravity and damping and reads node
/// positions back. Main thread only.
///
/// Node and section counts are fixed at construction. Lengths and radii are
/// given at scale 1 and scaled by _pScale; the spring and damping coefficients
/// grow with the cube of the scale, node masses do not change with it.
/// Not copyable or movable: nodes and sections point back into the chain.
class Sprine final {
public:
    static constexpr float FOUR_THIRDS_PI = 4.1887903f;

    /// Per-node overrides, set in the editor.
    struct NodeParameters {
        float _radius = 0.0f;  // above 0: replaces the chain radius for this node
        bool _isKinematic = false;

        void CopyFrom(const NodeParameters& srcParams);
    };

    /// Chain parameters, set in the editor. The chain keeps its own deep copy.
    struct Parameters {
        float _length = 0.0f;  // rest length of the whole chain, metres
        float _radius = 0.0f;  // default node radius, metres
        float _mass = 0.0f;    // total mass, shared among the nodes by volume
        float _bounce = 0.0f;
        float _friction = 0.0f;
        float _stiffSpringCoeff = 0.0f;
        float _stiffDampingCoeffScale = 0.0f;  // read by the getters only
        float _lengthSpringCoeff = 0.0f;
        float _lengthDampingCoeffScale = 0.0f;
        int _nodeCount = 0;  // 0 or less: one node per entry of _nodeParameters
        std::vector<NodeParameters> _nodeParameters;

        int _pNodeCount() const;
        int _pSectionCount() const { return _pNodeCount() - 1; }
        float _pSectionLength() const { return _length / static_cast<float>(_pNodeCount() - 1); }
        float _pLengthDampingCoeff() const { return _lengthDampingCoeffScale * _lengthSpringCoeff; }
        float _pStiffDampingCoeff() const { return _stiffDampingCoeffScale * _stiffSpringCoeff; }
        void CopyFrom(const Parameters& srcParams);
    };

    /// One sphere of the chain, seen by the particle helpers as a particle.
    /// A kinematic node has inverse mass 0 and mass +infinity.
    class Node final : public IParticle3D {
    public:
        explicit Node(Sprine& sprine);

        /// Metres, scaled. Setting it marks the chain's total volume stale.
        float _pRadius() const;
        void _pRadius(float value);
        float _pVolume() const;
        /// The node's share of the chain mass, kinematic or not; masses add
        /// up to the chain's _mass at any scale.
        float _pNodeMass() const;
        bool _pIsKinematic() const { return _params._isKinematic; }
        void _pIsKinematic(bool value) { _params._isKinematic = value; }
        const NodeParameters& _pParameters() const { return _params; }
        const kiln::Bounds& _pBounds() const { return _bounds; }

        kiln::Vector3 _pPosition() const override { return _pos; }
        void _pPosition(kiln::Vector3 value) override { _pos = value; }
        kiln::Vector3 _pVelocity() const override { return _vel; }
        void _pVelocity(kiln::Vector3 value) override { _vel = value; }
        float _pMass() const override;
        float _pInvMass() const override;
        float _pSpeed() const override { return _vel.magnitude(); }
        void _pSpeed(float value) override;

        /// Copies radius and kinematic flag; marks the chain's total volume stale.
        void SetParameters(const NodeParameters& params);
        /// Gathered for the next ApplyForces.
        void AddForce(kiln::Vector3 force) { _forceAcc += force; }
        /// Applies the gathered force over dt (seconds) and clears it.
        void ApplyForces(float dt);
        /// Box around the sphere at its current position.
        void RefreshBounds();

    private:
        friend class Sprine;
        Sprine* _sprine;
        NodeParameters _params;
        mutable float _nodeMass = 0.0f;      // kept by the chain with its volumes
        mutable float _invNodeMass = 0.0f;
        kiln::Vector3 _pos;
        kiln::Vector3 _vel;
        kiln::Vector3 _forceAcc;
        kiln::Bounds _bounds;
    };

    /// Joins node i (A) and node i + 1 (B).
    class Section final {
    public:
        Section(Node& nodeA, Node& nodeB) : _nodeA(&nodeA), _nodeB(&nodeB) {}

        Node& _pNodeA() const { return *_nodeA; }
        Node& _pNodeB() const { return *_nodeB; }
        /// Such a section has no reduced mass: the step leaves its length and
        /// turn to the owner.
        bool BothKinematic() const { return _nodeA->_pIsKinematic() && _nodeB->_pIsKinematic(); }
        /// Gathered for the next ApplyTorques.
        void AddTorque(kiln::Vector3 torque) { _torqueAcc += torque; }
        /// Turns the two nodes about their centre of mass by the gathered
        /// torque over dt (its part along the section does nothing) and clears it.
        void ApplyTorques(float dt);

    private:
        Node* _nodeA;
        Node* _nodeB;
        kiln::Vector3 _torqueAcc;
    };

    /// Builds the chain from a copy of params. A parameter set that yields no
    /// node is a programming error: throws PelkoEngine::ArgumentOutOfRange.
    explicit Sprine(const Parameters& params);
    Sprine(const Sprine&) = delete;
    Sprine& operator=(const Sprine&) = delete;

    const Parameters& _pParameters() const { return _params; }
    /// Deep-copies params, then gives entry i of its per-node list to node i
    /// for every node that has one. Never adds or removes nodes.
    void SetParameters(const Parameters& params);

    float _pScale() const { return _scale; }
    void _pScale(float value) { SetScaleInternal(value); }
    void SetScaleInternal(float newScale);
    void OnScaleChanged();

    float _pSectionLength() const;
    float _pLengthSpringCoeff() const;
    float _pLengthDampingCoeff() const;
    float _pStiffSpringCoeff() const;
    float _pStiffDampingCoeff() const;
    /// Sum of the scaled node volumes, cached until a scale or radius change.
    float _pTotalNodeVolume() const;
    int _pNodeCount() const { return static_cast<int>(_nodes.size()); }
    int _pSectionCount() const { return static_cast<int>(_sections.size()); }
    const kiln::Bounds& _pBounds() const { return _bounds; }

    /// Lays the chain out from pos: section 0 points along dir (used as given,
    /// so only a unit dir gives rest lengths) and each of the n - 2 joints
    /// turns the next section by bendAngleDeg / (n - 2) degrees about
    /// bendAxis (no bend below 3 nodes). Velocities become zero.
    void InitializePosition(kiln::Vector3 pos, kiln::Vector3 dir, kiln::Vector3 bendAxis, float bendAngleDeg);

    /// nullptr for an id below 0 or not below the count.
    Node* GetNode(int nodeId);
    const Node* GetNode(int nodeId) const;
    Section* GetSection(int sectionId);
    IParticle3D* GetNodeParticle(int nodeId);
    /// Out-of-range ids are ignored.
    void SetNodeKinematic(int nodeId, bool kinematic);
    void SetNodePosition(int nodeId, kiln::Vector3 pos);
    void SetNodeVelocity(int nodeId, kiln::Vector3 vel);
    /// Valid ids only (the caller's duty).
    kiln::Vector3 GetNodePosition(int nodeId) const;
    kiln::Vector3 GetNodeVelocity(int nodeId) const;
    /// Unit direction from node A to node B of the section.
    kiln::Vector3 GetSectionAxis(int sectionId) const;

    /// Velocity changes of every non-kinematic node, applied at once.
    void AddAcceleration(kiln::Vector3 accel, float dt);
    /// A drag: v *= 1 - min(1, dampingCoeff * dt / m) for every non-kinematic
    /// node moving at 1e-4 m/s or more; never reverses a velocity.
    void AddDamping(float dampingCoeff, float dt);

    /// Adds dt to timeAccumulator, then, while it is strictly greater than
    /// timeStep: onPreStep(timeStep) when given, one step, subtract timeStep.
    /// timeStep must be above 0 (else asserts and does nothing).
    void UpdatePhysics(float dt, float timeStep, float& timeAccumulator, const std::function<void(float)>& onPreStep = {});
    /// One step, in order: length constraints, bending, node forces, section
    /// torques, integration of the non-kinematic nodes (semi-implicit Euler).
    void UpdatePhysics(float dt);

    /// A pure spring torque (spring used as given, not scaled; damping and dt
    /// unused) turning the section towards wantDir; it acts in the next step.
    /// Sections of zero length take none.
    void ConstrainSectionAngle(int sectionId, kiln::Vector3 wantDir, float spring, float damping, float dt);
    void ConstrainSectionAngle(Section& section, kiln::Vector3 wantDir, float spring, float damping, float dt);
    /// Every non-kinematic node against the fixed plane (unit planeNormal),
    /// with the chain's bounce and friction.
    void CollideWithPlane(kiln::Vector3 planePoint, kiln::Vector3 planeNormal);
    /// Pushes overlapping nodes of the two chains apart and bounces them (two
    /// kinematic nodes are left alone).
    /// Uses the boxes of each chain's last RefreshBounds: refresh both first.
    /// outTotalImpulse is the sum of the impulses given to this chain's nodes;
    /// true when any pair was in contact.
    bool CollideWithSprine(Sprine& other, kiln::Vector3& outTotalImpulse);
    void RefreshBounds();
    /// Red solid spheres at the nodes; only inside an OnDrawGizmos hook.
    void DrawGizmos() const;

    // Parts of one step, public for owners that run their own.
    void ConstrainSectionLength(Section& section, float dt);
    void ConstrainInterSectionAngle(Section& sectionA, Section& sectionB, float dt);

private:
    void MarkTotalVolumeStale() const {
        _totalNodeVolumeCached = -1.0f;
        _nodeMassesStale = true;
    }
    // Each node's mass and its inverse, asked many times a step, from the
    // same formula as when they were worked out at every call.
    void RefreshNodeMasses() const;

    Parameters _params;
    std::vector<Node> _nodes;
    std::vector<Section> _sections;
    mutable float _totalNodeVolumeCached = -1.0f;
    mutable bool _nodeMassesStale = true;
    kiln::Bounds _bounds;
    float _scale = 1.0f;
    float _scaleCu = 1.0f;
};

}  // namespace PelkoEngine::Physics
