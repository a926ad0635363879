#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Vector3.h"
#include "engine/nav/NavMeshPath.h"

#include <cstdint>
#include <vector>

namespace kiln {

class OffMeshLink;

namespace detail {
class NavMeshData;
class NavWorld;
}  // namespace detail

/// What kind of off-mesh link an agent stands on.
enum class OffMeshLinkType : int {
    LinkTypeManual = 0,       // any other link
    LinkTypeDropDown = 1,     // not "Jump", and it ends lower than it starts by more than the max climb
    LinkTypeJumpAcross = 2,   // a link in the "Jump" area
};

/// The off-mesh link an agent stands on (NavMeshAgent::currentOffMeshLinkData).
struct OffMeshLinkData {
    bool valid = false;       // false: the agent is on no link (the other fields are defaults)
    bool activated = false;   // the link may be used now
    Vector3 startPos;         // where the agent gets on (on the nav mesh), in travel direction
    Vector3 endPos;           // where it gets off
    OffMeshLinkType linkType = OffMeshLinkType::LinkTypeManual;
    Ref<OffMeshLink> offMeshLink;
};

/// Moves along, or only plans along, paths on the nav mesh.
///
/// The agent keeps its own position on the nav mesh, `nextPosition`. Each
/// frame, before the Update phase, every active and enabled agent:
///  1. plans the path SetDestination asked for, from nextPosition (so
///     pathPending turns false before the Update after the request);
///  2. turns `velocity` toward desiredVelocity (zero while stopped) by at
///     most `acceleration` m/s per second and moves nextPosition by velocity
///     x deltaTime, sliding along the nav mesh (never off it);
///  3. with updatePosition, sets the transform's position to nextPosition;
///     with updateRotation, turns the transform toward the horizontal
///     velocity by at most `angularSpeed` degrees per second.
/// With updatePosition and updateRotation off the transform is left alone
/// and the agent only plans: a caller that moves the body itself sets
/// nextPosition (and velocity) every frame and reads desiredVelocity.
///
/// Setting nextPosition moves the agent at once as far as the nav mesh
/// allows. When that leaves it more than its radius short of the point (a
/// knock, a fall, a teleport) it goes to the nav mesh point nearest the new
/// position instead, and re-plans at once when its path does not pass there;
/// when no nav mesh is near, it keeps the raw point and isOnNavMesh is false
/// until it comes back. With updatePosition on, moving the transform from
/// outside counts the same at the next update. Path corners, remaining
/// distance, desired velocity and the link state follow the position at once.
///
/// Off-mesh links: when the agent comes within its radius of the start of a
/// link on its path, isOnOffMeshLink turns true and currentOffMeshLinkData
/// describes the link. With autoTraverseOffMeshLink it moves itself across
/// at `speed` (step 2), and leaves the link once its position comes within
/// its radius of the link's end or passes it, so a body driven from outside
/// leaves the link when it lands across. Without it, the agent waits on the
/// link until CompleteOffMeshLink. A plan made on a link keeps the link and
/// continues from its end. While on a link, nextPosition is not held to the
/// nav mesh.
///
/// Binding: the agent looks for the nav mesh at nextPosition (within the
/// reach NavMesh describes) when warped, when asked for a path and at each
/// update until found. Disabling the agent drops its path, any pending
/// request and its link state; nextPosition is kept, and on enabling with
/// updatePosition on it is taken from the transform. There is no avoidance between agents; `radius`
/// and `height` are the agent's own (the mesh's clearance is the surface's).
class NavMeshAgent final : public Behaviour {
    KILN_COMPONENT(NavMeshAgent, kiln::Behaviour);

public:
    NavMeshAgent() = default;
    ~NavMeshAgent() override;

    float speed() const { return _speed; }                         // m/s
    void SetSpeed(float metresPerSecond) { _speed = metresPerSecond; }
    float angularSpeed() const { return _angularSpeed; }           // degrees/s
    void SetAngularSpeed(float degreesPerSecond) { _angularSpeed = degreesPerSecond; }
    float acceleration() const { return _acceleration; }           // m/s per second
    void SetAcceleration(float metresPerSecondSquared) { _acceleration = metresPerSecondSquared; }
    /// Metres short of the destination at which the agent stops.
    float stoppingDistance() const { return _stoppingDistance; }
    void SetStoppingDistance(float metres) { _stoppingDistance = metres; }
    float radius() const { return _radius; }
    void SetRadius(float metres) { _radius = metres; }
    float height() const { return _height; }
    void SetHeight(float metres) { _height = metres; }
    /// Areas the agent's paths may use (bit n: area n), NavMesh::AllAreas by default.
    int areaMask() const { return _areaMask; }
    void SetAreaMask(int mask) { _areaMask = mask; }

    /// Asks for a path to the nav mesh point nearest `target`; it is planned
    /// at the agent's next update (pathPending until then; the old path is
    /// followed meanwhile). False, with nothing changed, when the agent is
    /// disabled or inactive, not on a nav mesh, or `target` is not finite or
    /// off the nav mesh. An unreachable target gives a partial path.
    bool SetDestination(Vector3 target);
    /// The nav mesh point nearest the last accepted destination; the agent's
    /// position when none was asked for since the last ResetPath.
    Vector3 destination() const;
    bool pathPending() const { return _pathPending; }
    bool hasPath() const { return _hasPath; }
    NavMeshPathStatus pathStatus() const { return _hasPath ? _pathStatus : NavMeshPathStatus::PathInvalid; }
    /// The path from nextPosition to the destination; empty and invalid without a path.
    NavMeshPath path() const;
    /// Metres along the path from nextPosition to its end; infinity without a path.
    float remainingDistance() const;
    /// The velocity the agent wants: toward the next corner (or across the
    /// link it is on) at `speed`, slowing over the braking distance its
    /// acceleration needs before the end, zero within stoppingDistance of
    /// it. Zero without a path or while stopped.
    Vector3 desiredVelocity() const;
    /// Drops the path and any pending request (the agent stays where it is).
    void ResetPath();

    Vector3 nextPosition() const { return _position; }
    /// See the class comment: moves the agent at once, held to the nav mesh.
    void SetNextPosition(Vector3 position);
    Vector3 velocity() const { return _velocity; }
    void SetVelocity(Vector3 velocity) { _velocity = velocity; }
    /// Teleports the agent to the nav mesh point nearest `position` (the
    /// transform follows with updatePosition), dropping its path, link state
    /// and velocity; a pending request stays and is planned from there. Also
    /// allowed while the agent is disabled. False, with nothing changed, when
    /// no nav mesh is near `position` or it is not finite.
    bool Warp(Vector3 position);

    bool isStopped() const { return _isStopped; }
    void SetIsStopped(bool stopped) { _isStopped = stopped; }
    bool updatePosition() const { return _updatePosition; }
    void SetUpdatePosition(bool update) { _updatePosition = update; }
    bool updateRotation() const { return _updateRotation; }
    void SetUpdateRotation(bool update) { _updateRotation = update; }
    bool isOnNavMesh() const;

    bool isOnOffMeshLink() const { return _onLink; }
    OffMeshLinkData currentOffMeshLinkData() const { return _linkData; }
    bool autoTraverseOffMeshLink() const { return _autoTraverseOffMeshLink; }
    void SetAutoTraverseOffMeshLink(bool autoTraverse) { _autoTraverseOffMeshLink = autoTraverse; }
    /// Puts the agent at the end of the link it is on and continues the path
    /// from there (the transform follows at once with updatePosition).
    /// Nothing when it is on no link.
    void CompleteOffMeshLink();

    static void Reflect(TypeBuilder<NavMeshAgent>& type);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class detail::NavWorld;
    void Step(float deltaTime);

    detail::NavMeshData* BoundMesh();
    detail::NavMeshData* Bind(Vector3 position);
    void Unbind();
    void Revalidate(detail::NavMeshData& mesh);
    void MoveTo(detail::NavMeshData& mesh, Vector3 position);
    void Relocate(detail::NavMeshData& mesh, Vector3 position);
    void PlanPath(detail::NavMeshData& mesh);
    void RefreshCorners(detail::NavMeshData& mesh);
    void CheckLinkEntry(detail::NavMeshData& mesh);
    void CompleteLink(detail::NavMeshData& mesh, Vector3 position);
    bool ReachedLinkEnd(Vector3 position) const;
    void Simulate(detail::NavMeshData& mesh, float deltaTime);
    void ApplyTransform(float deltaTime);
    void DropPath();
    float Reach() const;

    float _speed = 3.5f;
    float _angularSpeed = 120.0f;
    float _acceleration = 8.0f;
    float _stoppingDistance = 0.0f;
    float _radius = 0.5f;
    float _height = 2.0f;
    int _areaMask = -1;
    bool _autoTraverseOffMeshLink = true;
    bool _updatePosition = true;
    bool _updateRotation = true;
    bool _isStopped = false;

    Vector3 _position;
    Vector3 _velocity;
    Vector3 _writtenPosition;       // what step 3 last wrote to the transform
    bool _positionWritten = false;
    int _meshSerial = 0;            // 0: not bound
    std::uint64_t _meshVersion = 0;
    bool _onMesh = false;
    std::vector<std::uint32_t> _corridor;   // polygons from the agent's own to the destination's

    bool _hasPath = false;
    bool _pathPending = false;
    bool _hasDestination = false;
    NavMeshPathStatus _pathStatus = NavMeshPathStatus::PathInvalid;
    Vector3 _requestedDestination;
    Vector3 _destination;
    std::vector<Vector3> _corners;
    std::vector<unsigned char> _cornerFlags;
    std::vector<std::uint32_t> _cornerRefs;

    bool _onLink = false;
    std::uint32_t _linkRef = 0;
    OffMeshLinkData _linkData;
};

}  // namespace kiln
