#pragma once

#include "engine/core/math/Mathf.h"
#include "engine/core/math/Ray.h"
#include "engine/core/math/Vector3.h"
#include "engine/physics/RaycastHit.h"

#include <type_traits>
#include <vector>

namespace kiln {

class Collider;
class Joint;

/// Whether a query reports trigger colliders. UseGlobal follows
/// Physics::queriesHitTriggers.
enum class QueryTriggerInteraction : int { UseGlobal = 0, Ignore = 1, Collide = 2 };

/// The colliders a query passes over as if they were not there: true for a
/// collider to leave out. A borrowed callable (a lambda at the call site is
/// fine; nothing is copied or allocated), asked during the query only, for
/// colliders that pass the layer mask and trigger rule, before their shape
/// is tested; it may be asked about a collider the ray then misses, and
/// more than once about one collider. It must not change the scene or make
/// a physics query.
class ColliderPredicate {
public:
    template <class F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, ColliderPredicate> &&
                 std::is_invocable_r_v<bool, const F&, const Collider&>)
    ColliderPredicate(const F& test) noexcept  // NOLINT: implicit, so a lambda can be passed as it is
        : _test(&test), _call([](const void* t, const Collider& c) -> bool { return (*static_cast<const F*>(t))(c); }) {}

    bool operator()(const Collider& collider) const { return _call(_test, collider); }

private:
    const void* _test;
    bool (*_call)(const void*, const Collider&);
};

/// The physics world: settings, queries and the step.
///
/// The world is stepped once per fixed step, right after every FixedUpdate
/// (so never at time scale 0). Each step:
///  1. the scene is synchronised into the simulation: new, changed, enabled,
///     disabled and moved colliders, bodies and joints (moving a Transform
///     teleports; MovePosition/MoveRotation apply here);
///  2. one simulation step of Time::fixedDeltaTime();
///  3. the new poses of bodies are written to their Transforms;
///  4. joints that broke call OnJointBreak (IJointBreakReceiver);
///  5. trigger then collision calls, each as exits, then enters, then stays:
///     OnTriggerEnter/Stay/Exit(other collider) and OnCollisionEnter/Stay/Exit
///     (Collision) go to the behaviours on each collider's object and on its
///     body's object (once when they are the same), whether the behaviour is
///     enabled or not, as long as its object is active.
/// The calls are collected before any is made; an object destroyed by one
/// call receives no later call, and no call passes a destroyed collider.
///
/// Who meets whom: a pair of colliders is considered when their layers
/// collide (ProjectSettings' matrix, IgnoreLayerCollision) and at least one
/// of them is on a dynamic body, or one of them is a trigger and at least one
/// has a body (kinematic counts). Static geometry never reports against
/// static geometry. The colliders of a body take the layer of the body's
/// object for this test.
///
/// Queries look at the simulation as it stands after the last step, plus
/// every collider and body made, destroyed or changed through its own setters
/// since (Rigidbody::SetPosition and friends act at once). Transforms moved
/// by hand, activation and layer changes reach queries at the next step, or
/// at once after SyncTransforms() or with autoSyncTransforms on (which costs
/// a scan of every body per query). Queries skip colliders on layers outside
/// `layerMask`, triggers unless asked (queriesHitTriggers is false by
/// default), and a collider a ray or sphere starts inside. Main thread only;
/// allowed in any hook.
class Physics {
public:
    Physics() = delete;

    static constexpr int kIgnoreRaycastLayer = 1 << 2;
    static constexpr int kDefaultRaycastLayers = ~kIgnoreRaycastLayer;
    static constexpr int kAllLayers = ~0;

    /// (0, -9.81, 0) m/s^2 by default.
    static Vector3 gravity();
    static void SetGravity(Vector3 gravity);
    /// Whether UseGlobal queries report triggers; false by default.
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);
    /// Whether rays hit mesh triangles from behind; false by default.
    static bool queriesHitBackfaces();
    static void SetQueriesHitBackfaces(bool hit);
    /// Solver iterations per step, 10 by default; values below 1 are refused.
    static int defaultSolverIterations();
    static void SetDefaultSolverIterations(int iterations);
    /// Whether every query first catches up with moved transforms,
    /// activation and layer changes; false by default.
    static bool autoSyncTransforms();
    static void SetAutoSyncTransforms(bool sync);
    /// Applies moved transforms and changed colliders to the simulation now.
    static void SyncTransforms();

    /// The collision matrix (kept in ProjectSettings). Layers 0..31; other
    /// values are refused with an assert. Takes effect at the next step.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);

    /// The nearest hit along the ray within maxDistance metres (direction of
    /// any length; a zero direction or a negative distance hits nothing).
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Mathf::Infinity,
                        int layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& outHit, float maxDistance = Mathf::Infinity,
                        int layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit& outHit, float maxDistance = Mathf::Infinity,
                        int layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// One hit per collider, nearest first.
    static std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = Mathf::Infinity,
                                              int layerMask = kDefaultRaycastLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// The same hits into the caller's list (cleared first; its room is
    /// kept, so a list reused every step allocates nothing); their count.
    static int RaycastAll(Vector3 origin, Vector3 direction, std::vector<RaycastHit>& outHits,
                          float maxDistance = Mathf::Infinity,
                          int layerMask = kDefaultRaycastLayers,
                          QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Whether the ray hits any collider within maxDistance that `ignore`
    /// does not leave out (the same rules as Raycast otherwise). It stops at
    /// the first such hit it finds, which need not be the nearest; skipped
    /// colliders neither count nor stop it.
    static bool RaycastAny(Vector3 origin, Vector3 direction, float maxDistance, ColliderPredicate ignore,
                           int layerMask = kDefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// The nearest hit along the ray among the colliders `ignore` does not
    /// leave out: the first such entry of RaycastAll's list (of equally near
    /// hits, any one), with no list made.
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& outHit, float maxDistance, ColliderPredicate ignore,
                        int layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// A ball of `radius` swept along the ray: the first collider it would
    /// touch. outHit.distance is how far the ball travels; colliders the
    /// ball overlaps at the start are not reported.
    static bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& outHit,
                           float maxDistance = Mathf::Infinity, int layerMask = kDefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Every collider touching or inside the ball, in creation order. The
    /// pointers are loans for the current block.
    static std::vector<Collider*> OverlapSphere(Vector3 position, float radius, int layerMask = kAllLayers,
                                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool CheckSphere(Vector3 position, float radius, int layerMask = kDefaultRaycastLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    /// Every live joint in creation order; those on inactive objects only
    /// when asked. Loans for the current block.
    static std::vector<Joint*> GetAllJoints(bool includeInactive = false);
};

}  // namespace kiln
