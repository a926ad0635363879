/*
 * Keeps a Bullet world in line with the engine's colliders, bodies and joints, and runs the
 * physics step. Components register records; setters, generations and pose versions only mark what
 * changed, and Sync later carries it into Bullet. Its walk takes body states, colliders, body
 * rebuilds and joints in that order, as each stage builds on the one before. Step syncs, applies
 * moves and damping, simulates, writes poses back and gathers events before it calls any
 * behaviour. An unchanged scene skips the walk and costs only pose checks.
 */
#include "engine/physics/detail/PhysicsWorld.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/detail/ObjectAccess.h"
#include "engine/core/detail/ObjectStore.h"
#include "engine/physics/Collider.h"
#include "engine/physics/IJointBreakReceiver.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/ContactDispatch.h"
#include "engine/physics/detail/ShapeBuilder.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/EngineContext.h"
#include "engine/runtime/Time.h"
#include "engine/scene/ProjectSettings.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace kiln::detail {

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr float kSleepLinear = 0.1f;   // m/s: bodies slower than this for 2 s fall asleep
constexpr float kSleepAngular = 0.1f;  // rad/s

double Seconds(SteadyClock::time_point from, SteadyClock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

btEmptyShape& EmptyShape() {
    static btEmptyShape* shape = new btEmptyShape();  // shared, never freed: bodies without colliders use it
    return *shape;
}

GameObject* OwnerOf(Component& c) { return ObjectAccess::owner(c); }

// Exact on purpose: a quaternion and its negative count as different though they turn alike, which
// costs at most one needless pose update.
bool SameRotation(Quaternion a, Quaternion b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

// Reads the surfaces from the tags rather than Bullet's own friction fields, so each side brings
// its combine mode along. The plain product serves only objects without a tag.
btScalar CombinedFriction(const btCollisionObject* a, const btCollisionObject* b) {
    const ObjectTag* ta = TagOf(a);
    const ObjectTag* tb = TagOf(b);
    if (!ta || !tb) return a->getFriction() * b->getFriction();
    const float f = PhysicMaterial::Combine(ta->surface.friction, ta->surface.frictionCombine, tb->surface.friction,
                                            tb->surface.frictionCombine);
    return std::clamp(f, 0.0f, 10.0f);
}

btScalar CombinedRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    const ObjectTag* ta = TagOf(a);
    const ObjectTag* tb = TagOf(b);
    if (!ta || !tb) return a->getRestitution() * b->getRestitution();
    const float r =
        PhysicMaterial::Combine(ta->surface.bounce, ta->surface.bounceCombine, tb->surface.bounce, tb->surface.bounceCombine);
    // A value above 1 would make a bounce give back more speed than came in.
    return std::clamp(r, 0.0f, 1.0f);
}

// Which pairs the broadphase keeps (see Physics.h, "who meets whom").
class PairFilter final : public btOverlapFilterCallback {
public:
    // Keeps a reference, so the masks must outlive the filter, and later changes to them are seen
    // without making a new one.
    explicit PairFilter(const std::array<std::uint32_t, 32>& masks) : _masks(masks) {}

    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override {
        const auto* o0 = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
        const auto* o1 = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
        const ObjectTag* a = TagOf(o0);
        const ObjectTag* b = TagOf(o1);
        if (!a || !b || !a->collides || !b->collides) return false;
        if (a->body && a->body == b->body) return false;  // a body and the triggers it carries
        // Layers index bits and rows, so they must lie in 0 to 31: layer 3 against layer 5 reads
        // bit 5 of mask 3.
        if ((_masks[a->layer] & (1u << b->layer)) == 0) return false;
        // Without a dynamic body, a pair counts only if one side is a trigger and one belongs to a
        // body. A static trigger thus meets a kinematic body, but not a wall, and a kinematic body
        // does not meet a wall.
        const bool anyBody = a->body || b->body;
        if (!a->dynamic && !b->dynamic && !((a->trigger || b->trigger) && anyBody)) return false;
        return o0->checkCollideWith(o1) && o1->checkCollideWith(o0);  // joined bodies
    }

private:
    const std::array<std::uint32_t, 32>& _masks;
};

// NaN is tested apart because clamp would let it through. A friction of 12 becomes 10, and without
// a material the defaults stand.
SurfaceValues SurfaceOf(const Collider& collider) {
    SurfaceValues s;
    if (const PhysicMaterial* m = collider.sharedMaterial()) {
        s.friction =
            std::isnan(m->dynamicFriction()) ? PhysicMaterial::kDefaultFriction : std::clamp(m->dynamicFriction(), 0.0f, 10.0f);
        s.bounce = std::isnan(m->bounciness()) ? 0.0f : std::clamp(m->bounciness(), 0.0f, 1.0f);
        s.frictionCombine = m->frictionCombine();
        s.bounceCombine = m->bounceCombine();
    }
    return s;
}

// Bullet keeps (1 - damping)^step of the velocity per step, so the engine's factor is raised to 1
// / step to cancel that. Drag 1 at 0.02 s keeps 0.98; 0.98^50 is about 0.364, so the damping is
// about 0.636, and Bullet's power brings back 0.98.
float BulletDamping(float drag, float step) {
    if (drag <= 0.0f || step <= 0.0f) return 0.0f;
    const float kept = 1.0f - drag * step;  // per step, as the engine's drag is defined
    // Drag 60 at 0.02 s gives -0.2, which has no real fractional power; the body simply loses all
    // its speed.
    if (kept <= 0.0f) return 1.0f;
    return std::clamp(1.0f - std::pow(kept, 1.0f / step), 0.0f, 1.0f);
}

// Bullet multiplies these into the velocity changes along each axis, so 0 freezes an axis and 1
// leaves it free.
btVector3 AxisFactors(RigidbodyConstraints c, RigidbodyConstraints x, RigidbodyConstraints y, RigidbodyConstraints z) {
    return btVector3(HasConstraint(c, x) ? 0.0f : 1.0f, HasConstraint(c, y) ? 0.0f : 1.0f, HasConstraint(c, z) ? 0.0f : 1.0f);
}

// Frees the record, so it comes last in the Remove methods, once no list or Bullet object points
// at it. The other records keep their creation order.
template <class Record>
void EraseRecord(std::vector<std::unique_ptr<Record>>& records, const Record* record) {
    std::erase_if(records, [record](const std::unique_ptr<Record>& r) { return r.get() == record; });
}


}  // namespace

PhysicsWorld& PhysicsWorld::Get() {
    static ContextSlot<PhysicsWorld> world([]() -> PhysicsWorld* { return new PhysicsWorld(); });
    return world.Get();
}

// Bodies leave the Bullet world before it goes.
PhysicsWorld::~PhysicsWorld() { Reset(); }

// ---- Registration ----------------------------------------------------------

void PhysicsWorld::AddCollider(Collider& collider) {
    // The record sits on the heap, so the component's pointer to it holds when the list grows.
    // Nothing is built here; the next walk does that, once the component has an object.
    auto record = std::make_unique<ColliderRecord>();
    record->collider = &collider;
    record->id = collider.GetInstanceID();
    // Bodies draw from the same counter. The contact tracker keys its pairs by these numbers, so
    // no two colliders may share one.
    record->seq = _nextSeq++;
    collider._record = record.get();
    _colliders.push_back(std::move(record));
    _structureChanged = _walkNeeded = true;
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
    ColliderRecord* c = collider._record;
    if (!c) return;
    _contacts.Forget(c);  // its pairs end without calls
    // Takes the collider out of Bullet, or out of its body's compound, before the lines below free
    // what Bullet would still point at.
    Unplace(*c);
    c->object.reset();
    // Freed from the outside in: a scaled wrapper refers to the inner mesh shape, which refers to
    // the mesh data.
    c->shape.reset();
    c->innerShape.reset();
    c->meshData.reset();
    collider._record = nullptr;
    // Both lists hold raw pointers and are walked by Sync, so they let go before the record is
    // freed.
    std::erase(_ownObjectColliders, c);
    std::erase(_childColliders, c);
    EraseRecord(_colliders, c);
    _structureChanged = _walkNeeded = true;
}

void PhysicsWorld::AddBody(Rigidbody& body) {
    auto record = std::make_unique<BodyRecord>();
    record->body = &body;
    record->id = body.GetInstanceID();
    record->seq = _nextSeq++;
    body._record = record.get();
    _bodies.push_back(std::move(record));
    // A new generation makes every collider and joint look up its body again at the next walk, as
    // this body may now be the nearest one.
    ++_bodyGeneration;
    _structureChanged = _walkNeeded = true;
}

// Unhooks everything that points at the body before freeing it: constraints, the Bullet world,
// then the colliders. The colliders survive and find another body, or none, at the next walk.
void PhysicsWorld::RemoveBody(Rigidbody& body) {
    BodyRecord* b = body._record;
    if (!b) return;
    for (auto& j : _joints) {
        if (j->a != b && j->b != b) continue;
        DeleteConstraint(*j);  // constraints go before the body they hold
        if (j->a == b) j->a = nullptr;
        if (j->b == b) j->b = nullptr;
        j->dirty = true;
    }
    if (b->inWorld && _world) _world->removeRigidBody(b->rb.get());
    b->inWorld = false;
    // The Bullet body points at the compound, so it goes first.
    b->rb.reset();
    b->compound.reset();
    // Solid colliders were only children of the compound that just went, so clearing their fields
    // is enough. Triggers riding the body have objects of their own, which must leave the world.
    for (auto& c : _colliders) {
        if (c->body != b) continue;
        if (c->placement == Placement::OwnObject) RemoveOwnObject(*c);
        c->placement = Placement::None;
        c->body = nullptr;
        c->childIndex = -1;
        c->bodyGeneration = 0;
    }
    body._record = nullptr;
    EraseRecord(_bodies, b);
    ++_bodyGeneration;
    _structureChanged = _walkNeeded = true;
}

void PhysicsWorld::AddJoint(Joint& joint) {
    auto record = std::make_unique<JointRecord>();
    record->joint = &joint;
    record->id = joint.GetInstanceID();
    joint._record = record.get();
    _joints.push_back(std::move(record));
    _walkNeeded = true;
}

void PhysicsWorld::RemoveJoint(Joint& joint) {
    JointRecord* j = joint._record;
    if (!j) return;
    // The constraint writes its feedback into the record, so it must be gone before the record is.
    DeleteConstraint(*j);
    joint._record = nullptr;
    EraseRecord(_joints, j);
    _walkNeeded = true;
}

// ---- World lifetime ----------------------------------------------------------

void PhysicsWorld::EnsureWorld() {
    if (_world) return;
    _configuration = std::make_unique<btDefaultCollisionConfiguration>();
    _dispatcher = std::make_unique<btCollisionDispatcher>(_configuration.get());
    _broadphase = std::make_unique<btDbvtBroadphase>();
    _solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    // The world keeps raw pointers to the four parts made above, which is why DestroyWorld frees
    // it first and the configuration last.
    _world = std::make_unique<btDiscreteDynamicsWorld>(_dispatcher.get(), _broadphase.get(), _solver.get(), _configuration.get());
    _filter = std::make_unique<PairFilter>(_layerMasks);
    _world->getPairCache()->setOverlapFilterCallback(_filter.get());
    // Static objects sleep and are re-boxed only when the engine moves them.
    _world->setForceUpdateAllAabbs(false);
    gCalculateCombinedFrictionCallback = &CombinedFriction;
    gCalculateCombinedRestitutionCallback = &CombinedRestitution;
    // Filled here so that RefreshLayerMasks in the same step finds no difference and re-adds
    // nothing. The filter already refers to this array.
    for (int i = 0; i < ProjectSettings::kLayerCount; ++i) _layerMasks[i] = ProjectSettings::CollisionMask(i);
    ApplySettings();
}

void PhysicsWorld::DestroyWorld() {
    _world.reset();
    _filter.reset();
    _solver.reset();
    _broadphase.reset();
    _dispatcher.reset();
    _configuration.reset();
}

// Drops all that was built but keeps the records, so the next Sync rebuilds the scene from the
// components. Constraints go before bodies, and bodies and objects before the world that lists
// them.
void PhysicsWorld::Reset() {
    for (auto& j : _joints) {
        DeleteConstraint(*j);
        j->a = j->b = nullptr;
        j->dirty = true;
    }
    for (auto& b : _bodies) {
        if (b->inWorld && _world) _world->removeRigidBody(b->rb.get());
        b->inWorld = false;
        b->rb.reset();
        b->compound.reset();
        b->children.clear();
        b->tag.sole = nullptr;
        b->active = false;
        b->dirty = true;
        // The next rebuild then takes its velocities from the component instead of carrying over
        // the motion of a body that no longer exists.
        b->simulatedBefore = false;
    }
    for (auto& c : _colliders) {
        if (c->inWorld && _world) _world->removeCollisionObject(c->object.get());
        c->dirty = true;
        c->inWorld = false;
        c->object.reset();
        c->shape.reset();
        c->innerShape.reset();
        c->meshData.reset();
        // Forces SyncCollider to describe and build the shape again, even if nothing on the
        // collider changed.
        c->hasShape = c->shapeTried = false;
        c->placement = Placement::None;
        c->body = nullptr;
        c->bodyGeneration = 0;
        c->childIndex = -1;
    }
    // The pairs end without exit events; their slots would otherwise count as touching at the next
    // step.
    _contacts.Clear();
    _events.clear();
    _ownObjectColliders.clear();
    _childColliders.clear();
    _structureChanged = _walkNeeded = true;
    DestroyWorld();
    _settings = PhysicsSettings();
    _stats = PhysicsStats();
}

// Does nothing before the world exists; EnsureWorld calls it again then, so settings made early
// are not lost.
void PhysicsWorld::ApplySettings() {
    if (!_world) return;
    _world->setGravity(ToBt(_settings.gravity));
    _world->getSolverInfo().m_numIterations = std::max(1, _settings.solverIterations);
    // Bodies ignore the world's gravity and carry their own, so a new value has to be handed to
    // each.
    for (auto& b : _bodies)
        if (b->rb) ApplyBodyMode(*b);
}

void PhysicsWorld::RefreshLayerMasks() {
    bool changed = false;
    for (int i = 0; i < ProjectSettings::kLayerCount; ++i) {
        const std::uint32_t mask = ProjectSettings::CollisionMask(i);
        changed = changed || mask != _layerMasks[i];
        _layerMasks[i] = mask;
    }
    if (!changed || !_world) return;
    // Bodies marked dirty below are only rebuilt by a walk.
    _walkNeeded = true;
    // Pairs are filtered only when they form: re-add everything.
    for (auto& b : _bodies)
        if (b->inWorld) b->dirty = true;
    for (auto& c : _colliders)
        if (c->placement == Placement::OwnObject) {
            RemoveOwnObject(*c);
            PlaceOwnObject(*c);
        }
}

// ---- Sync --------------------------------------------------------------------

void PhysicsWorld::SyncForQuery() {
    // A structural change is synced even when automatic syncing is off. Moved transforms alone are
    // then left for the next Sync, and queries see the old poses.
    if (_structureChanged || !_world) {
        Sync();
        return;
    }
    if (!_settings.autoSyncTransforms) return;
    if (NeedsFullSync()) {
        Sync();
        return;
    }
    // Every collider is passed in; those without an object of their own in the world return at
    // once.
    for (auto& b : _bodies) SyncBodyPose(*b);
    for (auto& c : _colliders) SyncColliderPose(*c);
}

// Cheap checks of what a query would see wrong without a whole Sync. A
// collider on its body's own object changes with that object.
bool PhysicsWorld::NeedsFullSync() const {
    if (_structureChanged || !_world) return true;
    for (const auto& b : _bodies) {
        const GameObject* go = b->go;
        if (!go) return true;
        // Compares what the walk would decide with what it last did, without changing anything. An
        // active body also counts as stale when it awaits a rebuild or its layer differs from the
        // one in its tag.
        const bool want = b->body->IsAlive() && go->activeInHierarchy();
        if (want != b->active || (want && (b->dirty || go->layer() != b->tag.layer))) return true;
    }
    for (const auto& c : _colliders) {
        const GameObject* go = c->go;
        if (!go) return true;
        if (c->body && c->body->go == go) continue;
        const bool want = c->collider->IsAlive() && c->collider->_enabled && go->activeInHierarchy();
        const bool placed = c->placement != Placement::None;
        // A collider whose shape failed to build is wanted but never placed. Without this
        // exception it would force a whole Sync at every query.
        if (want != placed && !(want && c->shapeTried && !c->hasShape)) return true;
        if (placed && (go->layer() != c->layer || c->transform->parent() != c->parent)) return true;
    }
    return false;
}

void PhysicsWorld::Sync() {
    // A scene without physics never creates a Bullet world through here.
    if (_colliders.empty() && _bodies.empty() && _joints.empty()) return;
    EnsureWorld();
    bool walk = NeedsWalk();
    // Each child is checked even after one has moved, because the call stands before the ||. All
    // the bodies concerned are thus marked before the one walk that rebuilds them.
    if (!walk)
        for (ColliderRecord* c : _childColliders) walk = ChildMovedOnBody(*c) || walk;
    if (walk) WalkScene();
    // Runs after the walk: a body just rebuilt has already taken its transform's pose and passes
    // without a teleport.
    for (auto& b : _bodies) SyncBodyPose(*b);
    for (ColliderRecord* c : _ownObjectColliders) SyncColliderPose(*c);
}

// Flags cover changes reported to this class. The three generations cover bodies, materials and
// the scene, and any difference from the last walk counts.
bool PhysicsWorld::NeedsWalk() const {
    return _walkNeeded || _structureChanged || _walkedBodyGeneration != _bodyGeneration ||
           _walkedMaterialGeneration != PhysicMaterial::generation() ||
           _walkedSceneGeneration != ObjectStore::Get().sceneGeneration();
}

void PhysicsWorld::WalkScene() {
    // Cleared first, so a change reported while the walk runs stays set for the next Sync.
    _structureChanged = _walkNeeded = false;
    for (auto& b : _bodies) SyncBodyState(*b);
    // Placing or leaving marks bodies dirty, so rebuilding waits until all colliders are seen and
    // each body is rebuilt once. Joints come last because they need both bodies back in the world.
    for (auto& c : _colliders) SyncCollider(*c);
    for (auto& b : _bodies)
        if (b->active && b->dirty) RebuildBody(*b);
    for (auto& j : _joints) SyncJoint(*j);
    // Read last: the walk itself must not count as a change to see.
    _walkedBodyGeneration = _bodyGeneration;
    _walkedMaterialGeneration = PhysicMaterial::generation();
    _walkedSceneGeneration = ObjectStore::Get().sceneGeneration();
    ListPosedColliders();
}

// Picks the colliders whose own transform needs watching between walks. One on the same object as
// its body is in neither list, since it moves with the body.
void PhysicsWorld::ListPosedColliders() {
    _ownObjectColliders.clear();
    _childColliders.clear();
    for (auto& c : _colliders) {
        if (c->placement == Placement::OwnObject)
            _ownObjectColliders.push_back(c.get());
        else if (c->placement == Placement::BodyChild && c->body && c->go != c->body->go)
            _childColliders.push_back(c.get());
    }
}

void PhysicsWorld::SyncBodyState(BodyRecord& b) {
    Rigidbody& r = *b.body;
    GameObject* go = OwnerOf(r);
    if (!go) return;
    b.go = go;
    b.transform = &go->transform();
    if (!b.rb) CreateBody(b);
    const bool want = r.IsAlive() && go->activeInHierarchy();
    if (want != b.active) {
        // Waking a body takes a rebuild, which also adds it to the world. Suspending keeps the
        // Bullet body and its velocity, so motion goes on where it stopped once the object is
        // active again.
        b.active = want;
        if (want)
            b.dirty = true;
        else
            SuspendBody(b);
    }
    // The layer is stored in the tag, which the pair filter reads only when pairs form, so the
    // body has to be added anew.
    if (b.active && go->layer() != b.tag.layer) b.dirty = true;
}

// Finds the body a collider belongs to. The search is skipped while no body came or went and the
// transform's parent is the same.
void PhysicsWorld::ResolveAttachment(ColliderRecord& c) {
    GameObject& go = *OwnerOf(*c.collider);
    const Transform* parent = go.transform().parent();
    if (c.bodyGeneration == _bodyGeneration && c.parent == parent) return;
    c.bodyGeneration = _bodyGeneration;
    c.parent = parent;
    Rigidbody* body = go.GetComponentInParent<Rigidbody>(true);
    BodyRecord* record = body ? body->_record : nullptr;
    if (record == c.body) return;
    // Must come before the assignment: LeaveBody uses the old c.body to find the compound it has
    // to leave.
    Unplace(c);
    c.body = record;
}

// Decides in turn whether the collider takes part, which body it belongs to, whether its shape
// changed and where it should sit. It is taken out and placed again only when one of these differs
// from what was built.
void PhysicsWorld::SyncCollider(ColliderRecord& c) {
    Collider& col = *c.collider;
    GameObject* go = OwnerOf(col);
    if (!go) return;
    c.go = go;
    c.transform = &go->transform();
    const bool want = col.IsAlive() && col._enabled && go->activeInHierarchy();
    // The built shape is kept, so enabling the collider again with unchanged settings needs
    // placing but no building.
    if (!want) {
        Unplace(c);
        return;
    }
    ResolveAttachment(c);
    // Relies on ResolveAttachment having just run. It is part of the test below because a triangle
    // mesh turns into its convex hull on a dynamic body and back when the body becomes kinematic.
    const bool onDynamicBody = c.body && !c.body->body->_isKinematic && !col._isTrigger;
    // The shape depends on the collider's own settings (which mark it) and
    // on its world scale: describe it again only when one of them changed.
    const Vector3 scale = c.transform->lossyScale();
    const bool describe =
        c.dirty || !c.shapeTried || !scale.IsExactlyEqual(c.describedScale) || onDynamicBody != c.describedOnDynamicBody;
    ShapeDesc desc;
    bool shapeChanged = false;
    if (describe) {
        col.DescribeShape(desc);
        if (desc.kind == ShapeKind::TriangleMesh && onDynamicBody) {
            if (!c.reportedConcaveOnDynamic)
                Debug::LogError("MeshCollider of " + go->ToString() +
                                    ": a non-convex mesh cannot move with a dynamic body; using its convex hull",
                                &col);
            c.reportedConcaveOnDynamic = true;
            desc.kind = ShapeKind::ConvexMesh;
        }
        // A setter may have written the same value again; an equal description keeps the built
        // shape.
        shapeChanged = !c.shapeTried || !desc.SameAs(c.desc);
        c.describedScale = scale;
        c.describedOnDynamicBody = onDynamicBody;
    }
    // Read before the next line clears the flag it depends on.
    const bool refreshSurface = c.dirty || c.materialGeneration != PhysicMaterial::generation();
    c.dirty = false;
    // Solid colliders of a body join its compound. Triggers, and colliders without a body, get a
    // collision object of their own.
    const Placement wanted = c.body && !col._isTrigger ? Placement::BodyChild : Placement::OwnObject;
    const bool collides = !c.body || c.body->body->_detectCollisions;
    // A trigger that rides a body copies the body and its collision switch into its tag. When
    // either changes it is added again, since Bullet filters a pair only as it forms.
    const bool followerChanged = wanted == Placement::OwnObject && c.placement == Placement::OwnObject &&
                                 (c.tag.body != c.body || c.tag.collides != collides);
    if (shapeChanged || wanted != c.placement || go->layer() != c.layer || col._isTrigger != c.isTrigger || followerChanged) {
        // Bullet must let go of the old shape before BuildShape replaces it.
        Unplace(c);
        if (shapeChanged) {
            std::string error;
            if (!BuildShape(c, desc, error) && !c.reportedBadMesh) {
                Debug::LogError("MeshCollider of " + go->ToString() + ": " + error + "; the collider is left out", &col);
                c.reportedBadMesh = true;
            }
        }
        // The collider stays out of the world. It is tried again only when its description differs
        // from the one that failed.
        if (!c.hasShape) return;
        c.layer = go->layer();
        c.isTrigger = col._isTrigger;
        RefreshSurface(c);
        if (wanted == Placement::OwnObject) {
            PlaceOwnObject(c);
        } else {
            c.placement = Placement::BodyChild;
            // The child enters the compound in RebuildBody, later in the same walk.
            c.body->dirty = true;
        }
        return;
    }
    if (refreshSurface) RefreshSurface(c);
    ChildMovedOnBody(c);
}

// A collider on a child object of its body: marks the body for a rebuild when
// the child moved on it, and says so.
bool PhysicsWorld::ChildMovedOnBody(ColliderRecord& c) {
    // A body already marked will measure all its children afresh, so there is nothing to find out.
    if (c.placement != Placement::BodyChild || !c.body || c.body->dirty) return false;
    GameObject* go = c.go;
    GameObject* bodyObject = OwnerOf(*c.body->body);
    if (!go || bodyObject == go) return false;  // its offset is in the shape description
    const Transform& bt = bodyObject->transform();
    const Transform& ct = go->transform();
    const std::uint32_t childPose = ct.poseVersion();
    const std::uint32_t bodyPose = bt.poseVersion();
    // Both versions also change when the body moves as a whole, so a new version only means the
    // offset is worth measuring.
    if (childPose == c.seenOffsetPose && bodyPose == c.seenOffsetBodyPose) return false;
    c.seenOffsetPose = childPose;
    c.seenOffsetBodyPose = bodyPose;
    const Quaternion inverse = Quaternion::Inverse(bt.rotation());
    // The same formula as in RebuildBody, so the result can be compared with the stored offset.
    const Vector3 offset = inverse * (ct.position() + ct.rotation() * c.desc.center - bt.position());
    const Quaternion turn = inverse * ct.rotation();
    // Allows 0.1 mm (1e-8 is its square) or about 0.16 degrees, so that rounding in a moving body
    // does not rebuild it every step. The stored offset changes only at a rebuild, so slow drift
    // adds up and is still caught. The absolute value treats a quaternion and its negative as one
    // rotation.
    const bool moved =
        (offset - c.childPosition).sqrMagnitude() > 1e-8f || std::fabs(Quaternion::Dot(turn, c.childRotation)) < 1.0f - 1e-6f;
    if (!moved) return false;
    c.body->dirty = true;
    return true;
}

void PhysicsWorld::RefreshSurface(ColliderRecord& c) {
    // The generation covers all materials, so a change to one of them makes each placed collider
    // read its surface again, once.
    c.materialGeneration = PhysicMaterial::generation();
    const SurfaceValues s = SurfaceOf(*c.collider);
    c.tag.surface = s;
    if (c.placement == Placement::BodyChild && c.body && !c.body->children.empty() && c.body->children[0] == &c)
        c.body->tag.surface = s;  // a body's contacts use its first collider's material
}

void PhysicsWorld::PlaceOwnObject(ColliderRecord& c) {
    GameObject& go = *OwnerOf(*c.collider);
    if (!c.object) c.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *c.object;
    o.setCollisionShape(c.shape.get());
    // Triggers still produce contact points, which the tracker needs, but the solver does not push
    // anything apart because of them.
    o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | (c.isTrigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    // Saved because resetting the tag on the next line would wipe it.
    const SurfaceValues surface = c.tag.surface;
    c.tag = ObjectTag();
    c.tag.body = c.body;
    c.tag.collider = &c;
    c.tag.layer = c.layer;
    c.tag.queryLayers = 1u << c.layer;
    c.tag.trigger = c.isTrigger;
    c.tag.collides = !c.body || c.body->body->_detectCollisions;
    c.tag.surface = surface;
    // The tag lies in the record, which outlives the object. It has to be complete before the
    // object is added, as the pair filter reads it from then on.
    o.setUserPointer(&c.tag);
    const Transform& t = go.transform();
    c.lastPosition = t.position();
    c.lastRotation = t.rotation();
    // The shape's centre is turned with the object but not scaled here. SyncColliderPose must use
    // the same formula, or the shape would jump at the first move.
    o.setWorldTransform(ToBt(c.lastPosition, c.lastRotation) * btTransform(btQuaternion::getIdentity(), ToBt(c.desc.center)));
    // Triggers carried by a body move every step and must meet sleeping
    // neighbours; static geometry rests.
    o.forceActivationState(c.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    _world->addCollisionObject(&o);
    c.inWorld = true;
    c.placement = Placement::OwnObject;
}

// The collision object itself stays allocated, and PlaceOwnObject uses it again.
void PhysicsWorld::RemoveOwnObject(ColliderRecord& c) {
    if (c.inWorld && _world) _world->removeCollisionObject(c.object.get());
    c.inWorld = false;
    c.placement = Placement::None;
}

void PhysicsWorld::LeaveBody(ColliderRecord& c) {
    BodyRecord* b = c.body;
    c.placement = Placement::None;
    if (!b) return;
    // The body stays out of the world until its rebuild, as its compound no longer matches its
    // colliders.
    SuspendBody(*b);
    b->dirty = true;
    // The compound must not point at a shape that is about to go.
    if (b->compound && c.childIndex >= 0 && c.childIndex < b->compound->getNumChildShapes())
        b->compound->getChildList()[c.childIndex].m_childShape = &EmptyShape();
    // Later children move down one place here but keep their childIndex, which still fits the old
    // compound. If another child leaves before the rebuild, it therefore clears the right entry.
    std::erase(b->children, &c);
    b->tag.sole = b->children.size() == 1 ? b->children[0] : nullptr;
    c.childIndex = -1;
}

// May be called repeatedly: a collider that is not placed is left alone. The shape is kept for the
// next placing.
void PhysicsWorld::Unplace(ColliderRecord& c) {
    if (c.placement == Placement::OwnObject)
        RemoveOwnObject(c);
    else if (c.placement == Placement::BodyChild)
        LeaveBody(c);
}

void PhysicsWorld::SyncColliderPose(ColliderRecord& c) {
    if (c.placement != Placement::OwnObject || !c.inWorld) return;
    const Transform& t = *c.transform;
    const std::uint32_t version = t.poseVersion();
    if (version == c.seenPose) return;  // not moved since the last look
    c.seenPose = version;
    const Vector3 p = t.position();
    const Quaternion q = t.rotation();
    // A version may rise while the pose stays equal, for example when the same values are set
    // again.
    if (p.IsExactlyEqual(c.lastPosition) && SameRotation(q, c.lastRotation)) return;
    c.lastPosition = p;
    c.lastRotation = q;
    c.object->setWorldTransform(ToBt(p, q) * btTransform(btQuaternion::getIdentity(), ToBt(c.desc.center)));
    // Bullet was told not to refresh the boxes of resting objects, so without this call queries
    // and pairs would still use the old place.
    _world->updateSingleAabb(c.object.get());
}

// ---- Bodies --------------------------------------------------------------------

void PhysicsWorld::CreateBody(BodyRecord& b) {
    // Mass, inertia and shape here are only starting values. The body is marked dirty, and the
    // rebuild sets the real ones before it enters the world.
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &EmptyShape(), btVector3(0.1f, 0.1f, 0.1f));
    b.rb = std::make_unique<btRigidBody>(info);
    b.rb->setUserPointer(&b.tag);
    b.rb->setFlags(b.rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);  // gravity per body (useGravity)
    b.rb->setSleepingThresholds(kSleepLinear, kSleepAngular);
    b.dirty = true;
}

// Works out the centre of mass, principal axes and inertia for one kilogram, treating all
// colliders as equally dense. ApplyBodyMode scales by the real mass, so a mass change needs no new
// tensor.
void PhysicsWorld::ComputeMass(BodyRecord& b) {
    const Rigidbody& r = *b.body;
    const std::size_t n = b.children.size();
    float totalVolume = 0.0f;
    for (const ColliderRecord* c : b.children) totalVolume += c->volume;
    // Volumes 1 and 3 give shares of 0.25 and 0.75. Colliders without any volume share equally,
    // which avoids dividing by zero.
    std::vector<float> share(n, n ? 1.0f / static_cast<float>(n) : 0.0f);
    if (totalVolume > 0.0f)
        for (std::size_t i = 0; i < n; ++i) share[i] = b.children[i]->volume / totalVolume;
    Vector3 centroid;
    for (std::size_t i = 0; i < n; ++i) centroid += b.children[i]->childPosition * share[i];

    // Inertia per kilogram about the centroid, in the object's axes.
    btMatrix3x3 tensor(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const ColliderRecord& c = *b.children[i];
        float own[3];
        ShapeInertia(c, share[i], own);
        // The shape's inertia is given along its own axes; R * D * R^T turns it into the axes of
        // the body's object.
        const btMatrix3x3 turn(ToBt(c.childRotation));
        tensor += turn.scaled(btVector3(own[0], own[1], own[2])) * turn.transpose();
        const btVector3 d = ToBt(c.childPosition - centroid);
        // Parallel axis theorem, for the part's distance from the centroid: a part 1 m away along
        // x adds its share about y and z, and nothing about x.
        const btMatrix3x3 shift(d.dot(d) - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(),  //
                                -d.y() * d.x(), d.dot(d) - d.y() * d.y(), -d.y() * d.z(),  //
                                -d.z() * d.x(), -d.z() * d.y(), d.dot(d) - d.z() * d.z());
        tensor += shift * share[i];
    }
    // Bullet stores inertia as three numbers along the body's axes, so the tensor is made diagonal
    // and the axes found become the body frame's rotation.
    btMatrix3x3 principal = btMatrix3x3::getIdentity();
    if (n == 0)
        tensor = btMatrix3x3(0.1f, 0, 0, 0, 0.1f, 0, 0, 0, 0.1f);  // a 0.5 m ball
    else
        tensor.diagonalize(principal, btScalar(1e-9), 32);
    // Keeps each inertia above zero, since Bullet divides by it.
    const float floor = 1e-6f;
    b.unitInertia = btVector3(std::max(tensor[0][0], floor), std::max(tensor[1][1], floor), std::max(tensor[2][2], floor));
    b.computedCenter = centroid;
    // A centre set on the component moves the frame's origin only; the inertia stays the one about
    // the centroid.
    const Vector3 center = r._centerOfMassSet ? r._centerOfMass : centroid;
    b.frame = btTransform(principal, ToBt(center));
    b.frameInverse = b.frame.inverse();
}

// Builds the compound and mass anew from the colliders now attached, while the body is out of the
// world. It keeps the body's motion and adds it back at the end. The Bullet body must exist, which
// SyncBodyState sees to.
void PhysicsWorld::RebuildBody(BodyRecord& b) {
    Rigidbody& r = *b.body;
    GameObject& go = *OwnerOf(r);
    // Motion and centre are read before the steps below overwrite them; they are needed to carry
    // the velocity over.
    const bool keepMotion = b.simulatedBefore;
    const btVector3 oldVelocity = b.rb->getLinearVelocity();
    const btVector3 oldSpin = b.rb->getAngularVelocity();
    const btVector3 oldCenter = b.rb->getCenterOfMassPosition();
    SuspendBody(b);
    const btTransform oldFrame = b.frame;

    // Gathered in creation order. The position in this list becomes the compound's child index,
    // which ResolveCollider uses to get from a contact back to its collider.
    b.children.clear();
    for (auto& c : _colliders)
        if (c->placement == Placement::BodyChild && c->body == &b && c->hasShape) b.children.push_back(c.get());
    const Transform& t = go.transform();
    const Vector3 p = t.position();
    const Quaternion q = t.rotation();
    const Quaternion inverse = Quaternion::Inverse(q);
    for (ColliderRecord* c : b.children) {
        const Transform& ct = OwnerOf(*c->collider)->transform();
        c->childPosition = inverse * (ct.position() + ct.rotation() * c->desc.center - p);
        c->childRotation = inverse * ct.rotation();
    }
    // Needs the offsets just measured, and sets the frame the children are placed in below.
    ComputeMass(b);

    std::unique_ptr<btCompoundShape> compound;
    std::uint32_t queryLayers = 0;
    if (!b.children.empty()) {
        compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.children.size()));
        for (std::size_t i = 0; i < b.children.size(); ++i) {
            ColliderRecord& c = *b.children[i];
            c.childIndex = static_cast<int>(i);
            // Bullet's body origin is the centre of mass, so each child moves from the object's
            // frame into that one.
            compound->addChildShape(b.frameInverse * ToBt(c.childPosition, c.childRotation), c.shape.get());
            queryLayers |= 1u << c.layer;
        }
    }
    b.rb->setCollisionShape(compound ? static_cast<btCollisionShape*>(compound.get()) : &EmptyShape());
    b.compound = std::move(compound);  // the old compound goes only now

    b.tag.body = &b;
    b.tag.collider = nullptr;
    b.tag.layer = go.layer();
    b.tag.queryLayers = queryLayers;
    b.tag.trigger = false;
    b.tag.collides = r._detectCollisions;
    b.tag.surface = b.children.empty() ? SurfaceValues() : b.children[0]->tag.surface;
    b.tag.sole = b.children.size() == 1 ? b.children[0] : nullptr;
    // Needs the new inertia, and must come before the body is added, since Bullet sorts a body by
    // its flags.
    ApplyBodyMode(b);

    b.rb->setCenterOfMassTransform(ToBt(p, q) * b.frame);
    b.lastPosition = p;
    b.lastRotation = q;
    btVector3 velocity = ToBt(r._velocity);
    btVector3 spin = ToBt(r._angularVelocity);
    if (keepMotion) {
        // A spinning body has a different velocity at each point, so it is worked out for the new
        // centre: at 2 rad/s about z, a centre moved 0.5 m along x gains 1 m/s along y.
        spin = oldSpin;
        velocity = oldVelocity + oldSpin.cross(b.rb->getCenterOfMassPosition() - oldCenter);
    }
    if (b.kinematic) velocity = spin = btVector3(0, 0, 0);
    b.rb->setLinearVelocity(velocity);
    b.rb->setAngularVelocity(spin);
    AddBodyToWorld(b);
    // A sleep asked for before the body was built takes effect here, once. The request is cleared
    // even where a kinematic body ignores it.
    if (r._sleepRequested && !b.kinematic) {
        b.rb->setLinearVelocity(btVector3(0, 0, 0));
        b.rb->setAngularVelocity(btVector3(0, 0, 0));
        b.rb->setActivationState(ISLAND_SLEEPING);
    }
    r._sleepRequested = false;
    b.simulatedBefore = true;
    b.dirty = false;
    // Joint frames are relative to the centre-of-mass frame: rebuild them
    // only when it moved, so a hinge keeps its zero angle.
    const bool frameMoved = !(oldFrame.getOrigin() == b.frame.getOrigin()) || !(oldFrame.getBasis() == b.frame.getBasis());
    for (auto& j : _joints)
        if (frameMoved && (j->a == &b || j->b == &b)) j->dirty = true;
}

// Carries the component's mass, constraints and gravity into the Bullet body. A body in the world
// whose mode changes must be taken out first, as RefreshBody does, because Bullet files bodies by
// their flags.
void PhysicsWorld::ApplyBodyMode(BodyRecord& b) {
    btRigidBody& rb = *b.rb;
    const Rigidbody& r = *b.body;
    b.kinematic = r._isKinematic;
    b.tag.dynamic = !b.kinematic;
    const int flags = rb.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (b.kinematic) {
        // Zero mass makes Bullet set the static flag, so the flags worked out above are written
        // after this call, not before.
        rb.setMassProps(0.0f, btVector3(0, 0, 0));
        rb.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb.forceActivationState(DISABLE_DEACTIVATION);  // a sleeping kinematic body passes through sleepers
    } else {
        // Bullet takes a mass of 0 for a static body, so a dynamic one keeps at least a tiny mass.
        const float mass = std::max(r._mass, 1e-7f);
        rb.setMassProps(mass, b.unitInertia * mass);
        rb.setCollisionFlags(flags);
        // A body that was kinematic until now would otherwise never fall asleep.
        if (rb.getActivationState() == DISABLE_DEACTIVATION) rb.forceActivationState(ACTIVE_TAG);
    }
    const RigidbodyConstraints c = r._constraints;
    using RC = RigidbodyConstraints;
    rb.setLinearFactor(AxisFactors(c, RC::FreezePositionX, RC::FreezePositionY, RC::FreezePositionZ));
    rb.setAngularFactor(AxisFactors(c, RC::FreezeRotationX, RC::FreezeRotationY, RC::FreezeRotationZ));
    rb.updateInertiaTensor();
    // Set after the mass, because Bullet stores gravity as a force worked out from it.
    rb.setGravity(r._useGravity && !b.kinematic ? ToBt(_settings.gravity) : btVector3(0, 0, 0));
    // No step time equals -1, so the next PrepareStep works the damping out again.
    b.dampingStep = -1.0f;
}

void PhysicsWorld::SuspendBody(BodyRecord& b) {
    // Joints go first, so that the solver never meets a constraint whose body is not in the world.
    SuspendJointsOf(b);
    if (b.inWorld && _world) _world->removeRigidBody(b.rb.get());
    b.inWorld = false;
}

void PhysicsWorld::AddBodyToWorld(BodyRecord& b) {
    _world->addRigidBody(b.rb.get());
    if (b.kinematic) b.rb->forceActivationState(DISABLE_DEACTIVATION);
    b.inWorld = true;
}

void PhysicsWorld::SyncBodyPose(BodyRecord& b) {
    if (!b.inWorld) return;
    const Transform& t = *b.transform;
    const std::uint32_t version = t.poseVersion();
    if (version == b.seenPose) return;  // not moved since the last look
    b.seenPose = version;
    const Vector3 p = t.position();
    const Quaternion q = t.rotation();
    // WriteBack records the pose it wrote, so the engine's own writes do not pass for a move by
    // the game.
    if (p.IsExactlyEqual(b.lastPosition) && SameRotation(q, b.lastRotation)) return;
    SetBodyPose(b, p, q);  // moved by the game: a teleport
}

// Puts the body there without touching its velocity. A dynamic one is woken, and its box is
// updated at once so that a query before the next step finds it.
void PhysicsWorld::SetBodyPose(BodyRecord& b, Vector3 position, Quaternion rotation) {
    b.rb->setCenterOfMassTransform(ToBt(position, rotation) * b.frame);
    if (!b.kinematic) b.rb->activate(true);
    if (_world && b.inWorld) _world->updateSingleAabb(b.rb.get());
    b.lastPosition = position;
    b.lastRotation = rotation;
}

void PhysicsWorld::WriteBack(BodyRecord& b) {
    // The Bullet pose is that of the centre of mass; undoing the frame gives the pose of the
    // object.
    const btTransform pose = b.rb->getCenterOfMassTransform() * b.frameInverse;
    Transform& t = *b.transform;
    t.SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
    // Keep what the transform made of it (for a root: the values as stored),
    // and its version, so the next sync skips this body without a compare.
    b.lastPosition = t.position();
    b.lastRotation = t.rotation();
    b.seenPose = t.poseVersion();
}

// Gives the Bullet body for direct use, syncing first if it is not built or is out of date. Null
// means it is not in the world, for example because its object is inactive.
btRigidBody* PhysicsWorld::Simulated(Rigidbody& body) {
    BodyRecord* b = body._record;
    if (!b) return nullptr;
    if (!b->rb || (b->active && b->dirty)) Sync();  // new, or changed since the last sync
    b = body._record;
    return b && b->inWorld ? b->rb.get() : nullptr;
}

BodyRecord* PhysicsWorld::Record(Rigidbody& body) { return body._record; }

// Applies a setter's change at once where it can. Mode and filter changes add the body again, mass
// is changed in place, and a shape change waits for the next walk.
void PhysicsWorld::RefreshBody(Rigidbody& body, BodyChange change) {
    BodyRecord* b = body._record;
    if (!b || !b->rb) return;
    _walkNeeded = true;  // the colliders' placement and description depend on the body's mode
    switch (change) {
        case BodyChange::Mode:
        case BodyChange::Filter:
            // Out of the world there is nothing to filter again; the rebuild will read the new
            // values.
            if (!b->inWorld) {
                b->dirty = true;
                return;
            }
            // Re-adding refilters the pairs and updates the world's lists; joints stay.
            _world->removeRigidBody(b->rb.get());
            ApplyBodyMode(*b);
            // Set before the body is added back, because the filter reads the tag when the new
            // pairs form.
            b->tag.collides = body._detectCollisions;
            if (b->kinematic) {
                b->rb->setLinearVelocity(btVector3(0, 0, 0));
                b->rb->setAngularVelocity(btVector3(0, 0, 0));
            } else {
                b->rb->activate(true);
            }
            AddBodyToWorld(*b);
            return;
        case BodyChange::Mass:
            ApplyBodyMode(*b);
            if (!b->kinematic && b->inWorld) b->rb->activate(true);
            return;
        case BodyChange::Shape:
            b->dirty = true;
            _structureChanged = _walkNeeded = true;
            return;
    }
}

void PhysicsWorld::Teleport(Rigidbody& body, Vector3 position, Quaternion rotation) {
    BodyRecord* b = body._record;
    // A body outside the world is left alone: its rebuild takes the pose from the transform.
    if (b && b->inWorld) SetBodyPose(*b, position, rotation);
}

// ---- Joints ---------------------------------------------------------------------

void PhysicsWorld::RemoveConstraint(JointRecord& j) {
    // The constraint stays built, so it can come back with its frames, and a hinge's zero angle,
    // unchanged.
    if (j.inWorld && _world) _world->removeConstraint(j.constraint.get());
    j.inWorld = false;
}

void PhysicsWorld::DeleteConstraint(JointRecord& j) {
    RemoveConstraint(j);
    j.constraint.reset();
}

// The constraints stay built: SyncJoint adds them back once both bodies are in again.
void PhysicsWorld::SuspendJointsOf(BodyRecord& b) {
    for (auto& j : _joints)
        if (j->a == &b || j->b == &b) RemoveConstraint(*j);
}

void PhysicsWorld::MarkColliderChanged(Collider& collider) {
    if (ColliderRecord* c = collider._record) c->dirty = true;
    _structureChanged = _walkNeeded = true;
}

void PhysicsWorld::MarkJointChanged(Joint& joint) {
    if (JointRecord* j = joint._record) j->dirty = true;
    // Queries do not see joints, so unlike a collider's change this does not force them to sync.
    _walkNeeded = true;
}

JointRecord* PhysicsWorld::Record(Joint& joint) { return joint._record; }

// Brings one joint in line with its bodies: looks them up if needed, then takes the constraint
// out, puts it back or builds a new one. A joint that broke is not built again.
void PhysicsWorld::SyncJoint(JointRecord& j) {
    Joint& joint = *j.joint;
    GameObject* go = OwnerOf(joint);
    if (!go || j.broken) return;
    // Bodies come and go only with a new body generation; the connected body
    // changes only through the joint's setters (dirty).
    if (j.bodyGeneration != _bodyGeneration || j.dirty) {
        Rigidbody* own = go->GetComponent<Rigidbody>();
        j.own = own ? own->_record : nullptr;
        Rigidbody* connectedBody = joint._connectedBody.Get();
        j.connected = connectedBody ? connectedBody->_record : nullptr;
        // Tells a joint tied to the world from one whose connected body has no record. Both leave
        // `b` null, but only the first may be built.
        j.connectedSet = connectedBody != nullptr;
        j.bodyGeneration = _bodyGeneration;
    }
    BodyRecord* a = j.own;
    const bool connected = j.connectedSet;
    BodyRecord* b = j.connected;
    if (!a && !j.reportedNoBody) {
        Debug::LogWarning("Joint on " + go->ToString() + " has no Rigidbody on its object; it does nothing", &joint);
        j.reportedNoBody = true;
    }
    // Both bodies must be in the world, and a joint from a body to itself is left out.
    const bool want =
        joint.IsAlive() && go->activeInHierarchy() && a && a->inWorld && (!connected || (b && b->inWorld)) && a != b;
    if (!want) {
        RemoveConstraint(j);
        return;
    }
    // Only taken out, not outdated: the old constraint returns as it was, which keeps its
    // reference pose.
    if (j.constraint && !j.dirty && j.a == a && j.b == b) {
        if (!j.inWorld) {
            _world->addConstraint(j.constraint.get(), !joint._enableCollision);
            j.inWorld = true;
        }
        return;
    }
    DeleteConstraint(j);
    BuildJoint(j, *a, b);
}

bool PhysicsWorld::BuildJoint(JointRecord& j, BodyRecord& a, BodyRecord* b) {
    Joint& joint = *j.joint;
    const Transform& ta = OwnerOf(joint)->transform();
    const Vector3 anchor = ta.TransformPoint(joint._anchor);
    Vector3 axis = ta.TransformDirection(joint._axis).normalized();
    // An axis of zero length gives no direction to build a frame from, so the object's right axis
    // is used.
    if (axis.IsExactlyEqual(Vector3::zero())) axis = ta.right();
    btVector3 z = ToBt(axis), x, y;
    btPlaneSpace1(z, x, y);
    // The matrix takes its values row by row, so x, y and z end up as columns, and the joint's
    // axis becomes the frame's z axis.
    const btMatrix3x3 basis(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
    Vector3 connectedAnchor;
    // Lets both anchors coincide as the bodies stand now, and stores the result on the joint:
    // local to the connected body, or in world space without one.
    if (joint._autoConfigureConnectedAnchor) {
        connectedAnchor = anchor;
        joint._connectedAnchor = b ? OwnerOf(*b->body)->transform().InverseTransformPoint(anchor) : anchor;
    } else {
        connectedAnchor = b ? OwnerOf(*b->body)->transform().TransformPoint(joint._connectedAnchor) : joint._connectedAnchor;
    }
    JointFrames frames;
    frames.a = a.rb.get();
    frames.b = b ? b->rb.get() : &btTypedConstraint::getFixedBody();
    // Both frames come from the same world axes, so the joint counts the pose at building as no
    // rotation.
    frames.frameA = a.rb->getCenterOfMassTransform().inverse() * btTransform(basis, ToBt(anchor));
    const btTransform worldB(basis, ToBt(connectedAnchor));
    frames.frameB = b ? b->rb->getCenterOfMassTransform().inverse() * worldB : worldB;
    j.constraint = joint.CreateConstraint(frames);
    // The joint stays marked dirty, so the next walk tries again.
    if (!j.constraint) return false;
    j.feedback = btJointFeedback();
    j.constraint->setJointFeedback(&j.feedback);
    j.constraint->enableFeedback(true);
    _world->addConstraint(j.constraint.get(), !joint._enableCollision);
    // The two bodies may already be an overlapping pair, and the filter is asked only when a pair
    // forms. Dropping the pair makes the new joint count.
    if (!joint._enableCollision && b)
        _world->getPairCache()->removeOverlappingPair(a.rb->getBroadphaseHandle(), b->rb->getBroadphaseHandle(),
                                                      _dispatcher.get());
    j.anchorInA = frames.frameA.getOrigin();
    j.a = &a;
    j.b = b;
    j.inWorld = true;
    j.dirty = false;
    return true;
}

// Reads the forces the solver left in the feedback and takes broken constraints out at once. The
// behaviours hear of it later, in DispatchJointBreaks.
void PhysicsWorld::CollectJointBreaks(std::vector<InstanceID>& outBroken) {
    for (auto& jp : _joints) {
        JointRecord& j = *jp;
        if (!j.inWorld) continue;
        const btJointFeedback& fb = j.feedback;
        // Bullet gives the torque about the centre of mass, so the part due to the force's lever
        // arm is taken off. A force of 10 N along y, acting 2 m out along x, accounts for 20 N m
        // about z.
        const btVector3 arm = j.a->rb->getCenterOfMassTransform().getBasis() * j.anchorInA;
        j.force = FromBt(fb.m_appliedForceBodyA);
        j.torque = FromBt(fb.m_appliedTorqueBodyA - arm.cross(fb.m_appliedForceBodyA));  // about the anchor
        const Joint& joint = *j.joint;
        // A load equal to the limit still holds, and an infinite limit never gives way.
        if (j.force.magnitude() <= joint._breakForce && j.torque.magnitude() <= joint._breakTorque) continue;
        DeleteConstraint(j);
        j.broken = true;
        // Ids rather than pointers, because a callback may destroy any of these joints before its
        // turn.
        outBroken.push_back(j.id);
    }
}

void PhysicsWorld::DispatchJointBreaks(const std::vector<InstanceID>& broken) {
    for (InstanceID id : broken) {
        Joint* joint = Ref<Joint>::FromInstanceID(id).Get();
        if (!joint) continue;
        // Copied now, since a receiver may destroy the joint while others still wait for the
        // value.
        const float breakForce = joint->_breakForce;
        GameObject& go = joint->gameObject();
        // Collected before the first call, because a receiver may add or remove components and so
        // change the list being read.
        std::vector<InstanceID> targets;
        for (Component* c : go.components())
            if (dynamic_cast<IJointBreakReceiver*>(c)) targets.push_back(c->GetInstanceID());
        for (InstanceID target : targets) {
            // An earlier receiver may have destroyed or switched off this one, so it is looked up
            // and checked again.
            auto* b = dynamic_cast<Behaviour*>(FindLive(target));
            if (!b || !b->IsAlive() || !b->gameObject().activeInHierarchy()) continue;
            auto* receiver = dynamic_cast<IJointBreakReceiver*>(b);
            CallGuarded(b, "OnJointBreak", [&] { receiver->OnJointBreak(breakForce); });
        }
        Destroy(Ref<Joint>::FromInstanceID(id).Get());
    }
}

// ---- The step ---------------------------------------------------------------------

void PhysicsWorld::PrepareStep(float stepSeconds) {
    for (auto& bp : _bodies) {
        BodyRecord& b = *bp;
        if (!b.inWorld) continue;
        btRigidBody& rb = *b.rb;
        const Rigidbody& r = *b.body;
        // The damping takes two powers per body, so it is worked out only when the step time or a
        // drag changed.
        if (b.dampingStep != stepSeconds || b.dampingDrag != r._drag || b.dampingAngularDrag != r._angularDrag) {
            rb.setDamping(BulletDamping(r._drag, stepSeconds), BulletDamping(r._angularDrag, stepSeconds));
            b.dampingStep = stepSeconds;
            b.dampingDrag = r._drag;
            b.dampingAngularDrag = r._angularDrag;
        }
        // Whichever of position and rotation was not asked for stays as it was at the last sync or
        // write-back.
        if (b.hasMovePosition || b.hasMoveRotation) {
            const Vector3 p = b.hasMovePosition ? b.movePosition : b.lastPosition;
            const Quaternion q = b.hasMoveRotation ? b.moveRotation : b.lastRotation;
            const btTransform target = ToBt(p, q) * b.frame;
            if (b.kinematic) {
                rb.setWorldTransform(target);  // Bullet derives the velocity from the previous pose
            } else {
                rb.setCenterOfMassTransform(target);
                rb.activate(true);
            }
            b.writeBack = true;
            b.hasMovePosition = b.hasMoveRotation = false;
        }
        // Taken before the simulation, so FinishStep also writes back a body that moves and then
        // falls asleep within this step.
        b.activeBeforeStep = rb.isActive();
        b.velocityBeforeStep = rb.getLinearVelocity();
    }
    for (auto& j : _joints)
        if (j->inWorld) j->joint->PrepareStep(*j->constraint, stepSeconds);
}

void PhysicsWorld::FinishStep() {
    for (auto& bp : _bodies) {
        BodyRecord& b = *bp;
        if (!b.inWorld) continue;
        btRigidBody& rb = *b.rb;
        if (b.kinematic) {
            // Only after a requested move: otherwise the game's transform drives the body, and
            // writing back would overwrite it.
            if (b.writeBack) WriteBack(b);
            b.writeBack = false;
            continue;
        }
        const float maxSpin = std::max(b.body->_maxAngularVelocity, 0.0f);
        const btVector3 spin = rb.getAngularVelocity();
        // Scales the spin down and keeps its axis: with a limit of 7, a spin of 14 rad/s is
        // halved.
        if (spin.length2() > maxSpin * maxSpin)
            rb.setAngularVelocity(spin.length() > 0 ? spin * (maxSpin / spin.length()) : spin);
        // A body asleep throughout did not move, so its transform is left alone.
        if (b.activeBeforeStep || rb.isActive() || b.writeBack) WriteBack(b);
        b.writeBack = false;
    }
}

void PhysicsWorld::Step(float stepSeconds) {
    // Once a world exists the step goes on even with nothing left in it.
    if (_colliders.empty() && _bodies.empty() && _joints.empty() && !_world) return;
    const auto start = SteadyClock::now();
    EnsureWorld();
    // Comes before Sync, which then rebuilds the bodies it marks.
    RefreshLayerMasks();
    Sync();
    PrepareStep(stepSeconds);
    const auto simulationStart = SteadyClock::now();
    // With 0 substeps Bullet advances by exactly the given time, without saving a remainder or
    // interpolating poses.
    _world->stepSimulation(stepSeconds, 0);
    const auto simulationEnd = SteadyClock::now();
    FinishStep();
    std::vector<InstanceID> broken;
    // Breaks and contacts are both gathered before any behaviour is called, since a callback may
    // change the world and the manifolds they are read from.
    CollectJointBreaks(broken);
    _contacts.Update(*_dispatcher, _events);
    const auto callbacksStart = SteadyClock::now();
    DispatchJointBreaks(broken);
    if (!_dispatchBuffers) _dispatchBuffers = std::make_unique<ContactDispatchBuffers>();
    DispatchContactEvents(_events, _contacts.samples(), *_dispatchBuffers);
    const auto end = SteadyClock::now();
    ++_stats.steps;
    // Covers the whole step, with the simulation and callback times below included, so the three
    // must not be added up.
    _stats.stepSeconds += Seconds(start, end);
    _stats.simulationSeconds += Seconds(simulationStart, simulationEnd);
    _stats.callbackSeconds += Seconds(callbacksStart, end);
}

}  // namespace kiln::detail
