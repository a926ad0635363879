#pragma once

#include "engine/core/math/Vector3.h"
#include "engine/physics/detail/ContactTracker.h"
#include "engine/physics/detail/PhysicsRecords.h"

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace kiln {
class Collider;
class Joint;
class Rigidbody;
}  // namespace kiln

namespace kiln::detail {

struct ContactDispatchBuffers;

/// Step totals for benchmarks and profilers (steady clock, seconds).
struct PhysicsStats {
    std::int64_t steps = 0;
    double stepSeconds = 0.0;        // the whole physics step: sync, simulation, write-back, calls
    double simulationSeconds = 0.0;  // inside the library's own step
    double callbackSeconds = 0.0;    // trigger, collision and joint-break calls into game code
    std::int64_t queries = 0;
    double querySeconds = 0.0;  // inside the library's ray, sweep and contact tests (the engine's side excluded)
};

/// Settings behind the Physics facade.
struct PhysicsSettings {
    Vector3 gravity{0.0f, -9.81f, 0.0f};
    bool queriesHitTriggers = false;
    bool queriesHitBackfaces = false;
    bool autoSyncTransforms = false;
    int solverIterations = 10;
};

/// The Bullet world behind the physics components. One per process; the
/// components register themselves from their constructors and leave from
/// their destructors, and the world builds its Bullet objects lazily at the
/// next Sync (a step or a query). Teardown always goes constraints, then
/// bodies, then shapes.
class PhysicsWorld {
public:
    /// The current engine context's world.
    static PhysicsWorld& Get();
    ~PhysicsWorld();

    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void AddJoint(Joint& joint);
    void RemoveJoint(Joint& joint);

    /// Brings the simulation in line with the scene (see Physics.h, step 1,
    /// without applying moves).
    void Sync();
    /// Before every query: a whole Sync when a collider or body came, went or
    /// changed through its setters; with autoSyncTransforms also moved
    /// transforms, activation and layer changes (a whole Sync only when needed).
    void SyncForQuery();
    /// A collider property that queries see changed (shape, trigger, enabled).
    void MarkStructureChanged() { _structureChanged = _walkNeeded = true; }
    /// A collider's own setting changed (shape, centre, trigger, enabled,
    /// material): the next Sync describes it again. Without this mark a
    /// collider is described again only when its world scale changed.
    void MarkColliderChanged(Collider& collider);
    /// One physics step with its write-back and calls.
    void Step(float stepSeconds);
    /// Drops every Bullet object and restores the default settings (the test
    /// world's static reset). Live components are rebuilt at the next Sync.
    void Reset();

    /// The body's simulated Bullet body after a Sync, or nullptr while it is
    /// out of the simulation.
    btRigidBody* Simulated(Rigidbody& body);
    BodyRecord* Record(Rigidbody& body);
    enum class BodyChange { Mode, Mass, Filter, Shape };
    /// Applies a Rigidbody property change to its simulated body (Shape: at
    /// the next Sync).
    void RefreshBody(Rigidbody& body, BodyChange change);
    void Teleport(Rigidbody& body, Vector3 position, Quaternion rotation);
    void MarkJointChanged(Joint& joint);
    JointRecord* Record(Joint& joint);

    btDiscreteDynamicsWorld* dynamics() { return _world.get(); }
    PhysicsSettings& settings() { return _settings; }
    const PhysicsSettings& settings() const { return _settings; }
    void ApplySettings();
    const std::vector<std::unique_ptr<JointRecord>>& joints() const { return _joints; }
    const std::vector<std::unique_ptr<ColliderRecord>>& colliders() const { return _colliders; }

    /// Room for the hits of a many-hit ray query, kept between queries.
    std::vector<RayHitRecord>& rayHits() { return _rayHits; }

    const PhysicsStats& stats() const { return _stats; }
    PhysicsStats& mutableStats() { return _stats; }
    void ResetStats() { _stats = PhysicsStats(); }

private:
    PhysicsWorld() = default;

    void EnsureWorld();
    void DestroyWorld();
    void RefreshLayerMasks();

    void SyncBodyState(BodyRecord& b);
    void SyncCollider(ColliderRecord& c);
    void SyncJoint(JointRecord& j);
    void SyncBodyPose(BodyRecord& b);
    void SyncColliderPose(ColliderRecord& c);
    bool ChildMovedOnBody(ColliderRecord& c);
    bool NeedsFullSync() const;
    bool NeedsWalk() const;
    void WalkScene();
    void ListPosedColliders();

    void ResolveAttachment(ColliderRecord& c);
    bool RebuildShape(ColliderRecord& c, const ShapeDesc& desc);
    void PlaceOwnObject(ColliderRecord& c);
    void RemoveOwnObject(ColliderRecord& c);
    void LeaveBody(ColliderRecord& c);
    void Unplace(ColliderRecord& c);
    void ComputeMass(BodyRecord& b);
    void RefreshSurface(ColliderRecord& c);

    void CreateBody(BodyRecord& b);
    void RebuildBody(BodyRecord& b);
    void ApplyBodyMode(BodyRecord& b);
    void SuspendBody(BodyRecord& b);
    void AddBodyToWorld(BodyRecord& b);
    void SetBodyPose(BodyRecord& b, Vector3 position, Quaternion rotation);
    void WriteBack(BodyRecord& b);

    void RemoveConstraint(JointRecord& j);
    void DeleteConstraint(JointRecord& j);
    void SuspendJointsOf(BodyRecord& b);
    bool BuildJoint(JointRecord& j, BodyRecord& a, BodyRecord* b);

    void PrepareStep(float stepSeconds);
    void FinishStep();
    void CollectJointBreaks(std::vector<InstanceID>& outBroken);
    void DispatchJointBreaks(const std::vector<InstanceID>& broken);

    PhysicsSettings _settings;
    std::unique_ptr<btDefaultCollisionConfiguration> _configuration;
    std::unique_ptr<btCollisionDispatcher> _dispatcher;
    std::unique_ptr<btBroadphaseInterface> _broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> _solver;
    std::unique_ptr<btOverlapFilterCallback> _filter;
    std::unique_ptr<btDiscreteDynamicsWorld> _world;

    std::vector<std::unique_ptr<ColliderRecord>> _colliders;  // creation order
    std::vector<std::unique_ptr<BodyRecord>> _bodies;
    std::vector<std::unique_ptr<JointRecord>> _joints;
    std::uint64_t _nextSeq = 1;
    std::uint64_t _bodyGeneration = 1;  // bumped when a body comes or goes
    bool _structureChanged = true;      // something queries see changed since the last Sync
    // Sync walks every body, collider and joint only when something it checks
    // may have changed: a setter's mark, a body coming or going, a material
    // edit, or a scene change (activation, layer, parent, scale, life).
    bool _walkNeeded = true;
    std::uint64_t _walkedSceneGeneration = 0;
    std::uint64_t _walkedMaterialGeneration = 0;
    std::uint64_t _walkedBodyGeneration = 0;
    // Between walks, the colliders whose pose a step must still look at: those
    // on their own objects, and those on a child object of their body.
    std::vector<ColliderRecord*> _ownObjectColliders;
    std::vector<ColliderRecord*> _childColliders;
    std::array<std::uint32_t, 32> _layerMasks{};
    ContactTracker _contacts;
    std::vector<ContactEvent> _events;
    std::unique_ptr<ContactDispatchBuffers> _dispatchBuffers;  // made at the first dispatch
    std::vector<RayHitRecord> _rayHits;
    PhysicsStats _stats;
};

}  // namespace kiln::detail
