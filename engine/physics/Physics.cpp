/*
 * Answers ray, sphere sweep and overlap questions against the Bullet world, and passes settings on
 * to PhysicsWorld or ProjectSettings. A query is counted, its arguments are checked, the world is
 * synchronised, and a callback object then collects hits while Bullet runs the test. The callbacks
 * filter twice, first a whole collision object and then the single collider behind a hit, because
 * one object can hold several colliders. Hits travel as a fraction of the ray length and are
 * turned into metres and a RaycastHit at the end. Statistics, settings and the ray hit list are
 * shared through the one PhysicsWorld.
 */
#include "engine/physics/Physics.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/PhysicsWorld.h"
#include "engine/runtime/Debug.h"
#include "engine/scene/ProjectSettings.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <algorithm>
#include <chrono>
#include <cmath>

namespace kiln {

namespace {

using detail::ColliderRecord;
using detail::FromBt;
using detail::ObjectTag;
using detail::PhysicsWorld;
using detail::TagOf;
using detail::ToBt;

// Rays and casts longer than this are cut here: float precision ends well before.
constexpr float kLongestQuery = 100000.0f;

// The layer and trigger rule of one query. The object overload is the coarse test made before any
// shape work; the collider overload settles each reported hit.
struct QueryFilter {
    std::uint32_t layers = 0;
    bool triggers = false;

    // One shared layer bit is enough here, so an object may pass although the collider that is
    // finally hit does not. An object without a tag is refused.
    bool Accepts(const btCollisionObject* object) const {
        const ObjectTag* tag = TagOf(object);
        if (!tag || (tag->queryLayers & layers) == 0) return false;
        return triggers || !tag->trigger;
    }
    // Takes null, so the result of ResolveCollider can be passed straight in. The layer must be
    // 0..31 for the shift: layer 3 needs bit 8 in the mask.
    bool Accepts(const ColliderRecord* c) const { return c && (layers & (1u << c->layer)) != 0 && (triggers || !c->isTrigger); }
};

// Collide and Ignore override the project setting, and UseGlobal reads it at the time of the
// query. A mask of ~0 becomes all 32 bits set in the unsigned cast.
QueryFilter MakeFilter(PhysicsWorld& physics, int layerMask, QueryTriggerInteraction triggers) {
    QueryFilter f;
    f.layers = static_cast<std::uint32_t>(layerMask);
    f.triggers = triggers == QueryTriggerInteraction::Collide ||
                 (triggers == QueryTriggerInteraction::UseGlobal && physics.settings().queriesHitTriggers);
    return f;
}

// Counts the query, and the time spent inside the library's own query call
// (`call`), to the world's statistics: the engine's side of a query (sync,
// filter set-up, hit conversion) stays outside that time.
template <class F>
void LibraryQuery(PhysicsWorld& physics, F&& call) {
    const auto start = std::chrono::steady_clock::now();
    call();
    const auto ticks = (std::chrono::steady_clock::now() - start).count();
    // Ticks are scaled by the clock's own period, so any tick length works: at 1/1000000000 s per
    // tick, 1500000 ticks add 0.0015 s.
    physics.mutableStats().querySeconds +=
        static_cast<double>(ticks) * std::chrono::steady_clock::period::num / std::chrono::steady_clock::period::den;
}

// Callers count before they check their arguments, so a refused query is counted too.
void CountQuery(PhysicsWorld& physics) { ++physics.mutableStats().queries; }

// The world ready for a query, or nullptr when there is nothing to hit.
btDiscreteDynamicsWorld* QueryWorld(PhysicsWorld& physics) {
    physics.SyncForQuery();
    return physics.dynamics();
}

// Gives the unit direction and the usable length, or false for a ray that can hit nothing. An
// infinite distance becomes 100000. A distance of 0 passes, so callers must test for a zero length
// themselves. On false, outLength is left unset.
bool ValidRay(Vector3 origin, Vector3 direction, float maxDistance, Vector3& outUnit, float& outLength) {
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z)) return false;
    outUnit = direction.normalized();
    // NaN needs its own test: it is not below 0, and std::min would hand it on as the length.
    if (outUnit.IsExactlyEqual(Vector3::zero()) || std::isnan(maxDistance) || maxDistance < 0.0f) return false;
    outLength = std::min(maxDistance, kLongestQuery);
    return true;
}

// The transform is that of the body when the collider has one, so a hit on any part of a compound
// leads to the object that moves. The point and distance are taken as given; the normal is brought
// back to unit length.
RaycastHit MakeHit(const ColliderRecord& c, Vector3 point, Vector3 normal, float distance) {
    RaycastHit hit;
    hit.point = point;
    hit.normal = normal.normalized();
    hit.distance = distance;
    hit.collider = c.collider;
    Rigidbody* body = c.body ? c.body->body : nullptr;
    hit.rigidbody = body;
    hit.transform = body ? &body->transform() : &c.collider->transform();
    return hit;
}

// Every accepted ray hit, or only the nearest, or (stopAtFirst) any one.
class RayCallback final : public btCollisionWorld::RayResultCallback {
public:
    using Hit = detail::RayHitRecord;

    // With `all`, every hit goes to it (cleared first); else only the nearest is kept.
    RayCallback(const PhysicsWorld& physics, QueryFilter filter, std::vector<Hit>* all,
                const ColliderPredicate* ignore = nullptr)
        : _filter(filter), _all(all), _ignore(ignore) {
        if (_all) _all->clear();
        // The setting is read once per callback, so a change reaches the next ray without any
        // further call.
        if (!physics.settings().queriesHitBackfaces) m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // The order matters: StartsInsideBall reads the tag without a null check and relies on the
        // filter having refused objects that have none.
        if (!_filter.Accepts(object) || StartsInsideBall(*object)) return false;
        // An object whose every hit is one collider is left out before its
        // shape is tested; a compound's children are asked about per hit.
        const ColliderRecord* sole = _ignore ? detail::SoleCollider(TagOf(object)) : nullptr;
        return !sole || !(*_ignore)(*sole->collider);
    }

    // The returned fraction tells Bullet how far along the ray hits still matter. Returning it
    // unchanged drops a hit without shortening the ray, so colliders behind a refused one can
    // still be found.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const ObjectTag* tag = TagOf(r.m_collisionObject);
        const int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_shapePart : -1;
        const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        // Part and index pick the collider within a shared object; both are -1 when Bullet gives
        // no shape details.
        ColliderRecord* c = detail::ResolveCollider(tag, part, index);
        if (!_filter.Accepts(c)) return m_closestHitFraction;
        // Objects with a sole collider were already put to the predicate in needsCollision, so
        // just the shared ones are asked about here.
        if (_ignore && !detail::SoleCollider(tag) && (*_ignore)(*c->collider)) return m_closestHitFraction;
        // A normal in object space is turned by the object's rotation alone, as a direction has no
        // position.
        const btVector3 normal =
            normalInWorldSpace ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (_all) {
            _all->push_back({c, r.m_hitFraction, normal});
            return m_closestHitFraction;  // keep looking
        }
        // The strict comparison keeps the first reported of two equally near hits.
        if (!hasNearest || r.m_hitFraction < nearest.fraction) nearest = {c, r.m_hitFraction, normal};
        hasNearest = true;
        m_collisionObject = r.m_collisionObject;
        // The library tests no further object once the closest fraction is 0.
        m_closestHitFraction = stopAtFirst ? btScalar(0) : nearest.fraction;
        return m_closestHitFraction;
    }

    Hit nearest{};  // the nearest hit (not all): no list to allocate
    bool hasNearest = false;
    bool stopAtFirst = false;
    // The ray's start in world space. It must be set before rayTest, because StartsInsideBall
    // measures from it.
    btVector3 from{0, 0, 0};

private:
    // A ray never reports a collider it starts inside; for a lone ball that
    // is one distance test, cheaper than the library's convex ray test
    // (a ground probe starts inside its own foot every step).
    bool StartsInsideBall(const btCollisionObject& object) const {
        const ObjectTag* tag = TagOf(&object);
        const ColliderRecord* c = tag->collider;
        btTransform pose = object.getWorldTransform();
        // A body with one child is treated as a lone ball too. The child's pose is relative to the
        // compound, so it is multiplied onto the body's pose to find the centre in the world.
        if (!c && tag->body && tag->body->children.size() == 1) {
            c = tag->body->children[0];
            pose = pose * tag->body->compound->getChildTransform(0);
        }
        if (!c || c->desc.kind != detail::ShapeKind::Sphere || !c->shape) return false;
        const btScalar radius = static_cast<const btSphereShape&>(*c->shape).getRadius();
        // Squared lengths avoid a square root. With radius 0.5 and a start 0.3 from the centre,
        // 0.09 < 0.25 and the ball is skipped; a start exactly on the surface does not count as
        // inside.
        return (from - pose.getOrigin()).length2() < radius * radius;
    }

    QueryFilter _filter;
    std::vector<Hit>* _all;
    const ColliderPredicate* _ignore;
};

// Keeps the earliest touch of a swept shape. The stored fraction shrinks with each accepted hit,
// so a later report must be strictly nearer to replace it.
class SweepCallback final : public btCollisionWorld::ConvexResultCallback {
public:
    explicit SweepCallback(QueryFilter filter) : _filter(filter) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return _filter.Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_shapePart : -1;
        const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        // The result may be null, which the filter below refuses. A refused hit leaves the
        // fraction as it was, so an overlap at the start does not end the sweep.
        ColliderRecord* c = detail::ResolveCollider(TagOf(r.m_hitCollisionObject), part, index);
        // A ball that starts touching or inside a collider does not report it.
        if (!_filter.Accepts(c) || r.m_hitFraction <= 0.0f || r.m_hitFraction >= m_closestHitFraction)
            return m_closestHitFraction;
        collider = c;
        point = r.m_hitPointLocal;  // world space for casts
        normal =
            normalInWorldSpace ? r.m_hitNormalLocal : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        m_closestHitFraction = r.m_hitFraction;
        return m_closestHitFraction;
    }

    ColliderRecord* collider = nullptr;
    btVector3 point;
    btVector3 normal;

private:
    QueryFilter _filter;
};

// Collects the distinct colliders that touch a probe object. Bullet reports contact points, so one
// collider can arrive many times.
class OverlapCallback final : public btCollisionWorld::ContactResultCallback {
public:
    OverlapCallback(QueryFilter filter, const btCollisionObject* probe) : _filter(filter), _probe(probe) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return _filter.Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }

    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* wrap0, int part0, int index0,
                             const btCollisionObjectWrapper* wrap1, int part1, int index1) override {
        // Bullet may pass the probe on either side of the pair. The part and index must come from
        // the same side as the other object, or the wrong collider would be resolved.
        const bool firstIsProbe = wrap0->getCollisionObject() == _probe;
        const btCollisionObjectWrapper* other = firstIsProbe ? wrap1 : wrap0;
        ColliderRecord* c = detail::ResolveCollider(TagOf(other->getCollisionObject()), firstIsProbe ? part1 : part0,
                                                    firstIsProbe ? index1 : index0);
        // The search is linear in the colliders found so far and keeps each one once, whatever its
        // number of contact points.
        if (_filter.Accepts(c) && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
        return 0;
    }

    std::vector<ColliderRecord*> found;

private:
    QueryFilter _filter;
    const btCollisionObject* _probe;
};

}  // namespace

// ---- Settings ----------------------------------------------------------------

Vector3 Physics::gravity() { return PhysicsWorld::Get().settings().gravity; }

void Physics::SetGravity(Vector3 gravity) {
    // Refuses NaN and infinity before anything is stored, so the old gravity stays in force.
    if (!KILN_ASSERT(gravity.IsFinite(), "Physics::SetGravity takes a finite acceleration")) return;
    PhysicsWorld::Get().settings().gravity = gravity;
    // The stored setting alone is not enough; this call passes it on to the simulation.
    PhysicsWorld::Get().ApplySettings();
}

bool Physics::queriesHitTriggers() { return PhysicsWorld::Get().settings().queriesHitTriggers; }
// Needs no ApplySettings, since MakeFilter reads the flag anew for each query.
void Physics::SetQueriesHitTriggers(bool hit) { PhysicsWorld::Get().settings().queriesHitTriggers = hit; }
bool Physics::queriesHitBackfaces() { return PhysicsWorld::Get().settings().queriesHitBackfaces; }
void Physics::SetQueriesHitBackfaces(bool hit) { PhysicsWorld::Get().settings().queriesHitBackfaces = hit; }
int Physics::defaultSolverIterations() { return PhysicsWorld::Get().settings().solverIterations; }

void Physics::SetDefaultSolverIterations(int iterations) {
    // The check comes before the store, so a refused count leaves the earlier one in place.
    if (!KILN_ASSERT(iterations >= 1, "Physics::SetDefaultSolverIterations takes 1 or more")) return;
    PhysicsWorld::Get().settings().solverIterations = iterations;
    PhysicsWorld::Get().ApplySettings();
}

bool Physics::autoSyncTransforms() { return PhysicsWorld::Get().settings().autoSyncTransforms; }
void Physics::SetAutoSyncTransforms(bool sync) { PhysicsWorld::Get().settings().autoSyncTransforms = sync; }
void Physics::SyncTransforms() { PhysicsWorld::Get().Sync(); }

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    const bool valid = layerA >= 0 && layerA < 32 && layerB >= 0 && layerB < 32;
    if (!KILN_ASSERT(valid, "Physics::IgnoreLayerCollision takes layers 0..31")) return;
    // The matrix stores which layers do collide, hence the negation.
    ProjectSettings::SetLayersCollide(layerA, layerB, !ignore);
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    const bool valid = layerA >= 0 && layerA < 32 && layerB >= 0 && layerB < 32;
    // The assert yields its condition, so layers out of range stop at the && and give false
    // without reaching the matrix.
    return KILN_ASSERT(valid, "Physics::GetIgnoreLayerCollision takes layers 0..31") &&
           !ProjectSettings::LayersCollide(layerA, layerB);
}

// ---- Queries -------------------------------------------------------------------

namespace {

// The nearest accepted hit along the ray (with stopAtFirst, any accepted
// hit); it is made into a RaycastHit only for a caller that asks for one.
bool NearestRayHit(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, QueryTriggerInteraction triggers,
                   RayCallback::Hit& outHit, Vector3& outUnit, float& outLength, const ColliderPredicate* ignore = nullptr,
                   bool stopAtFirst = false) {
    PhysicsWorld& physics = PhysicsWorld::Get();
    CountQuery(physics);
    // Both outputs are filled here for the caller, who needs them to turn the hit's fraction back
    // into a point. They are meaningful on success.
    if (!ValidRay(origin, direction, maxDistance, outUnit, outLength)) return false;
    btDiscreteDynamicsWorld* world = QueryWorld(physics);
    // With a zero length both ends of the ray would coincide and leave no direction to test.
    if (!world || outLength == 0.0f) return false;
    // The null list selects nearest mode, which needs no storage beyond one hit in the callback.
    RayCallback callback(physics, MakeFilter(physics, layerMask, triggers), nullptr, ignore);
    callback.stopAtFirst = stopAtFirst;
    callback.from = ToBt(origin);
    const btVector3 from = callback.from, to = ToBt(origin + outUnit * outLength);
    LibraryQuery(physics, [&] { world->rayTest(from, to, callback); });
    if (!callback.hasNearest) return false;
    outHit = callback.nearest;
    return true;
}

}  // namespace

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    RayCallback::Hit hit;
    Vector3 unit;
    float length;
    // The hit is dropped, so a plain yes or no skips the cost of MakeHit.
    return NearestRayHit(origin, direction, maxDistance, layerMask, triggers, hit, unit, length);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& outHit, float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    return Raycast(ray.origin, ray.direction, outHit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& outHit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    RayCallback::Hit h;
    Vector3 unit;
    float length;
    if (!NearestRayHit(origin, direction, maxDistance, layerMask, triggers, h, unit, length)) return false;
    // The fraction is relative to the cut length, not to maxDistance: 0.25 of a 40 m ray is 10 m,
    // and with an infinite distance 0.0001 of 100000 is also 10 m.
    const float distance = h.fraction * length;
    outHit = MakeHit(*h.collider, origin + unit * distance, FromBt(h.normal), distance);
    return true;
}

bool Physics::RaycastAny(Vector3 origin, Vector3 direction, float maxDistance, ColliderPredicate ignore, int layerMask,
                         QueryTriggerInteraction triggers) {
    RayCallback::Hit hit;
    Vector3 unit;
    float length;
    // Passing the address of the parameter is enough, as the callback that holds it is gone before
    // this function returns. The last argument ends the search at the first accepted hit.
    return NearestRayHit(origin, direction, maxDistance, layerMask, triggers, hit, unit, length, &ignore, true);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& outHit, float maxDistance, ColliderPredicate ignore,
                      int layerMask, QueryTriggerInteraction triggers) {
    RayCallback::Hit h;
    Vector3 unit;
    float length;
    // On a miss outHit keeps its old content.
    if (!NearestRayHit(origin, direction, maxDistance, layerMask, triggers, h, unit, length, &ignore)) return false;
    const float distance = h.fraction * length;
    outHit = MakeHit(*h.collider, origin + unit * distance, FromBt(h.normal), distance);
    return true;
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> result;
    RaycastAll(origin, direction, result, maxDistance, layerMask, triggers);
    return result;
}

int Physics::RaycastAll(Vector3 origin, Vector3 direction, std::vector<RaycastHit>& outHits, float maxDistance, int layerMask,
                        QueryTriggerInteraction triggers) {
    // Cleared before the ray is checked, so a refused ray leaves an empty list and not the hits of
    // an earlier call.
    outHits.clear();
    PhysicsWorld& physics = PhysicsWorld::Get();
    CountQuery(physics);
    Vector3 unit;
    float length;
    if (!ValidRay(origin, direction, maxDistance, unit, length)) return 0;
    btDiscreteDynamicsWorld* world = QueryWorld(physics);
    if (!world || length == 0.0f) return 0;
    // A scratch list owned by the world, which keeps its room between calls. Its content lasts
    // until the next RaycastAll, so results are copied into outHits before returning.
    std::vector<RayCallback::Hit>& hits = physics.rayHits();
    RayCallback callback(physics, MakeFilter(physics, layerMask, triggers), &hits);
    callback.from = ToBt(origin);
    const btVector3 from = callback.from, to = ToBt(origin + unit * length);
    LibraryQuery(physics, [&] { world->rayTest(from, to, callback); });
    // The nearest hit of each collider; ties keep creation order.
    std::sort(hits.begin(), hits.end(), [](const RayCallback::Hit& a, const RayCallback::Hit& b) {
        // Comparing seq makes the order of equal fractions independent of the order in which
        // Bullet reports them.
        return a.fraction != b.fraction ? a.fraction < b.fraction : a.collider->seq < b.collider->seq;
    });
    for (std::size_t i = 0; i < hits.size(); ++i) {
        const RayCallback::Hit& h = hits[i];
        const auto earlier = hits.begin() + static_cast<std::ptrdiff_t>(i);
        // After sorting, the first entry of a collider is its nearest, so later ones are skipped.
        // Hits A 0.2, B 0.3, A 0.5 give A then B. The search covers the earlier hits again for
        // each entry, so the cost grows with the square of the hit count.
        if (std::find_if(hits.begin(), earlier, [&h](const RayCallback::Hit& e) { return e.collider == h.collider; }) != earlier)
            continue;
        const float distance = h.fraction * length;
        outHits.push_back(MakeHit(*h.collider, origin + unit * distance, FromBt(h.normal), distance));
    }
    return static_cast<int>(outHits.size());
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& outHit, float maxDistance, int layerMask,
                         QueryTriggerInteraction triggers) {
    PhysicsWorld& physics = PhysicsWorld::Get();
    CountQuery(physics);
    Vector3 unit;
    float length;
    // Written as a negated comparison so that a NaN radius is refused along with zero and negative
    // ones.
    if (!ValidRay(origin, direction, maxDistance, unit, length) || !(radius > 0.0f)) return false;
    btDiscreteDynamicsWorld* world = QueryWorld(physics);
    if (!world || length == 0.0f) return false;
    const btSphereShape ball(radius);
    SweepCallback callback(MakeFilter(physics, layerMask, triggers));
    // A ball looks the same from every side, so both ends use the identity rotation and the sweep
    // is a pure shift.
    const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    const btTransform to(btQuaternion::getIdentity(), ToBt(origin + unit * length));
    LibraryQuery(physics, [&] { world->convexSweepTest(&ball, from, to, callback); });
    if (!callback.collider) return false;
    // This is the travel of the ball's centre, while the hit point lies on the surface touched. A
    // ball of radius 0.5 swept 20 m towards a wall 10 m ahead stops at a fraction near 0.475,
    // about 9.5 m.
    const float distance = callback.m_closestHitFraction * length;
    outHit = MakeHit(*callback.collider, FromBt(callback.point), FromBt(callback.normal), distance);
    return true;
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 position, float radius, int layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld& physics = PhysicsWorld::Get();
    CountQuery(physics);
    std::vector<Collider*> result;
    // Unlike SphereCast, a radius of 0 is accepted; negative and NaN radii give an empty list.
    if (!(radius >= 0.0f) || !std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z))
        return result;
    btDiscreteDynamicsWorld* world = QueryWorld(physics);
    if (!world) return result;
    // The floor turns a zero radius into a very small ball, so a point can be tested with the same
    // contact code.
    btSphereShape ball(std::max(radius, 0.0005f));
    // The probe lives on the stack and is not added to the world. The ball is declared before it
    // and so outlives it, as the probe holds just a pointer to the shape.
    btCollisionObject probe;
    probe.setCollisionShape(&ball);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(position)));
    OverlapCallback callback(MakeFilter(physics, layerMask, triggers), &probe);
    LibraryQuery(physics, [&] { world->contactTest(&probe, callback); });
    // Contacts arrive in Bullet's order; sorting by seq gives callers a repeatable one.
    std::sort(callback.found.begin(), callback.found.end(),
              [](const ColliderRecord* a, const ColliderRecord* b) { return a->seq < b->seq; });
    for (ColliderRecord* c : callback.found) result.push_back(c->collider);
    return result;
}

bool Physics::CheckSphere(Vector3 position, float radius, int layerMask, QueryTriggerInteraction triggers) {
    // Costs as much as the full overlap, since the list is built before it is tested for being
    // empty.
    return !OverlapSphere(position, radius, layerMask, triggers).empty();
}

std::vector<Joint*> Physics::GetAllJoints(bool includeInactive) {
    std::vector<Joint*> result;
    for (const auto& j : PhysicsWorld::Get().joints()) {
        Joint* joint = j->joint;
        // A joint that is no longer alive can still be in the world's list, so this is checked
        // before its object is asked for.
        if (!joint->IsAlive()) continue;
        if (!includeInactive && !joint->gameObject().activeInHierarchy()) continue;
        result.push_back(joint);
    }
    return result;
}

}  // namespace kiln
