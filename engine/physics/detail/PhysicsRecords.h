#pragma once

#include "engine/core/Object.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/detail/ShapeDesc.h"

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace kiln {
class Behaviour;
class Collider;
class GameObject;
class Joint;
class Rigidbody;
class Transform;
}  // namespace kiln

// The physics world's own state of each collider, body and joint. Owned by
// PhysicsWorld; a component points at its record until it is destroyed.
namespace kiln::detail {

struct BodyRecord;
struct ColliderRecord;

/// One behaviour that may hear about a collider's contacts, with the
/// OverriddenHook bits of its type.
struct ContactTarget {
    InstanceID id = 0;
    Behaviour* behaviour = nullptr;  // valid while the component generation it was taken in holds
    std::uint32_t hooks = 0;
};

/// A collider's contact targets (the behaviours on its object, then on its
/// body's object), kept until a component comes or goes or the collider
/// moves to another body.
struct ContactTargets {
    std::uint64_t generation = 0;  // ObjectStore::componentGeneration() when taken
    const BodyRecord* body = nullptr;
    std::uint32_t hooks = 0;  // every target's hooks together
    std::vector<ContactTarget> targets;
};

/// Surface values a contact combines (PhysicMaterial, or the defaults).
struct SurfaceValues {
    float friction = PhysicMaterial::kDefaultFriction;
    float bounce = 0.0f;
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;
};

/// Hung on every collision object the world adds (user pointer): what it is,
/// for the pair filter, contacts and queries.
struct ObjectTag {
    BodyRecord* body = nullptr;          // the body it is or follows
    ColliderRecord* collider = nullptr;  // set for a collider's own object (static or trigger)
    ColliderRecord* sole = nullptr;      // a body's only collider: every contact and hit is its
    int layer = 0;
    std::uint32_t queryLayers = 0;  // layers of the colliders it holds
    bool trigger = false;
    bool dynamic = false;  // a non-kinematic body
    bool collides = true;  // Rigidbody::detectCollisions
    SurfaceValues surface;
};

enum class Placement : std::uint8_t { None, OwnObject, BodyChild };

/// One accepted ray hit before it becomes a RaycastHit.
struct RayHitRecord {
    ColliderRecord* collider = nullptr;
    float fraction = 0.0f;
    btVector3 normal{0, 0, 0};
};

struct ColliderRecord {
    Collider* collider = nullptr;
    InstanceID id = 0;
    GameObject* go = nullptr;  // the collider's object and transform, once it has one
    Transform* transform = nullptr;
    std::uint64_t seq = 0;  // creation order: the order of pairs and results

    // What the last Sync saw, so an unchanged collider costs a few compares.
    bool dirty = true;                     // a setter ran since (Collider::ShapeChanged)
    Vector3 describedScale;                // world scale the shape was last described for
    bool describedOnDynamicBody = false;   // whether it then rode a dynamic body
    std::uint32_t materialGeneration = 0;  // PhysicMaterial::generation() at the last surface refresh
    std::uint32_t seenPose = 0;            // own object: transform's poseVersion at the last pose check
    std::uint32_t seenOffsetPose = 0;      // body child on another object: its and the body's poseVersion
    std::uint32_t seenOffsetBodyPose = 0;

    // The shape as built.
    ShapeDesc desc;
    bool shapeTried = false;  // desc holds the last attempt, good or bad
    bool hasShape = false;
    bool concave = false;
    float volume = 0.0f;
    std::unique_ptr<btTriangleIndexVertexArray> meshData;
    std::vector<float> meshVertices;  // x, y, z per vertex, referenced by meshData
    std::vector<int> meshIndices;
    std::unique_ptr<btCollisionShape> innerShape;  // the unscaled mesh under a scaled wrapper
    std::unique_ptr<btCollisionShape> shape;

    // Where it is in the simulation.
    Placement placement = Placement::None;
    BodyRecord* body = nullptr;                 // attached body (as resolved)
    std::uint64_t bodyGeneration = 0;           // world's body generation at the last resolve
    const Transform* parent = nullptr;          // transform parent at the last resolve
    bool isTrigger = false;                     // as built
    int layer = 0;                              // as built
    std::unique_ptr<btCollisionObject> object;  // own object (OwnObject)
    bool inWorld = false;
    ObjectTag tag;
    int childIndex = -1;    // in the body's compound (BodyChild)
    Vector3 childPosition;  // relative to the body's object, world units (BodyChild)
    Quaternion childRotation;
    Vector3 lastPosition;  // own object: the transform pose last applied
    Quaternion lastRotation;
    bool reportedBadMesh = false;
    bool reportedConcaveOnDynamic = false;
    ContactTargets contactTargets;
};

struct BodyRecord {
    Rigidbody* body = nullptr;
    InstanceID id = 0;
    GameObject* go = nullptr;  // the body's object and transform, once it has one
    Transform* transform = nullptr;
    std::uint64_t seq = 0;

    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rb;
    std::vector<ColliderRecord*> children;           // index = compound child index
    btTransform frame = btTransform::getIdentity();  // object origin -> centre of mass and principal axes
    btTransform frameInverse = btTransform::getIdentity();
    Vector3 computedCenter;                   // centre of mass from the colliders, object frame
    btVector3 unitInertia{0.1f, 0.1f, 0.1f};  // principal moments per kilogram

    bool active = false;  // object active and component alive
    bool inWorld = false;
    bool dirty = true;             // shape, mass or filter must be rebuilt
    bool kinematic = false;        // as built
    bool simulatedBefore = false;  // has a pose and velocity worth keeping
    Vector3 lastPosition;          // transform pose last applied or written
    Quaternion lastRotation;
    std::uint32_t seenPose = 0;  // transform's poseVersion when lastPosition/lastRotation were taken
    bool hasMovePosition = false;
    bool hasMoveRotation = false;
    Vector3 movePosition;
    Quaternion moveRotation;
    bool writeBack = false;  // kinematic: moved this step
    bool activeBeforeStep = false;
    btVector3 velocityBeforeStep{0.0f, 0.0f, 0.0f};
    float dampingStep = -1.0f;  // step time the damping was computed for
    float dampingDrag = -1.0f;
    float dampingAngularDrag = -1.0f;
    ObjectTag tag;
};

/// Frames handed to a joint to build its constraint. Frames are relative to
/// each body's centre-of-mass frame; `b` is Bullet's fixed body for the world.
struct JointFrames {
    btRigidBody* a = nullptr;
    btRigidBody* b = nullptr;
    btTransform frameA = btTransform::getIdentity();
    btTransform frameB = btTransform::getIdentity();
};

struct JointRecord {
    Joint* joint = nullptr;
    InstanceID id = 0;
    std::unique_ptr<btTypedConstraint> constraint;
    btJointFeedback feedback;
    btVector3 anchorInA{0.0f, 0.0f, 0.0f};  // frameA origin, for the torque about the anchor
    BodyRecord* a = nullptr;
    BodyRecord* b = nullptr;
    BodyRecord* own = nullptr;         // the body on the joint's object, as resolved
    BodyRecord* connected = nullptr;   // the connected body's record, as resolved
    bool connectedSet = false;         // the connected body was alive at that resolve
    std::uint64_t bodyGeneration = 0;  // world's body generation at that resolve
    bool inWorld = false;
    bool dirty = true;
    bool broken = false;
    bool reportedNoBody = false;
    Vector3 force;
    Vector3 torque;
};

inline const ObjectTag* TagOf(const btCollisionObject* object) {
    return object ? static_cast<const ObjectTag*>(object->getUserPointer()) : nullptr;
}

/// The one collider every point on `tag`'s object resolves to, or nullptr
/// when that depends on the point (a compound of several).
inline ColliderRecord* SoleCollider(const ObjectTag* tag) { return tag->collider ? tag->collider : tag->sole; }

/// The collider a contact point or query result on `tag`'s object belongs to.
/// `part` -1 with `index` >= 0 names a child of a compound; a triangle of a
/// mesh child (part >= 0) maps to the body's first concave collider.
ColliderRecord* ResolveCollider(const ObjectTag* tag, int part, int index);

}  // namespace kiln::detail
