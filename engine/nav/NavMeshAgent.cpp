/*
 * Moves an agent over a nav mesh along a corridor, the list of polygons from the one under the
 * agent to the goal. Step binds the agent to a mesh, takes in outside moves, plans a pending path,
 * simulates and then writes the transform. Each move trims or extends the corridor's front, and
 * the corners used for steering are derived from it again. While the agent crosses an off-mesh
 * link, the link's polygon stays at the front of the corridor and surface movement is suspended.
 * Polygon refs are valid only for one mesh version, so BoundMesh must run before they are used.
 */
#include "engine/nav/NavMeshAgent.h"

#include "engine/nav/NavMesh.h"
#include "engine/nav/OffMeshLink.h"
#include "engine/nav/detail/NavMeshData.h"
#include "engine/nav/detail/NavWorld.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Mathf.h"
#include "engine/core/math/Quaternion.h"

#include <algorithm>
#include <cmath>

namespace kiln {

using detail::NavMeshData;
using detail::NavWorld;

// Corridors and Detour's visited lists are compared and copied into each other, and StraightPath
// gets the corridor's raw storage, so a build with 64-bit refs must fail here.
static_assert(sizeof(dtPolyRef) == sizeof(std::uint32_t), "corridors keep 32-bit polygon refs");

namespace {

// The same number that NavMesh::GetAreaFromName returns for "Jump".
constexpr int kJumpArea = 2;

bool IsFinite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

float HorizontalDistance(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

int IndexOf(const std::vector<std::uint32_t>& corridor, std::uint32_t ref) {
    const auto it = std::find(corridor.begin(), corridor.end(), ref);
    return it == corridor.end() ? -1 : static_cast<int>(it - corridor.begin());
}

// One buffer shared by all agents to avoid an allocation per move. Its contents last only until
// the next MoveTo, and moves must not run on several threads at once.
std::vector<dtPolyRef>& VisitedScratch() {
    static std::vector<dtPolyRef> visited;
    return visited;
}

// After a move over `visited` (first: the corridor's start), the corridor
// starts at the polygon reached and runs back to the furthest corridor
// polygon the move touched. False when the move touched none of it.
bool MergeCorridorStart(std::vector<std::uint32_t>& corridor, const std::vector<dtPolyRef>& visited) {
    int furthestPath = -1, furthestVisited = -1;
    for (int i = static_cast<int>(corridor.size()) - 1; i >= 0 && furthestPath < 0; --i)
        for (int j = static_cast<int>(visited.size()) - 1; j >= 0; --j)
            if (corridor[static_cast<std::size_t>(i)] == visited[static_cast<std::size_t>(j)]) {
                // The inner loop runs on after a match, so j ends at the earliest visit of this
                // polygon and the longest tail of the move is kept.
                furthestPath = i;
                furthestVisited = j;
            }
    if (furthestPath < 0) return false;
    // In place, in the corridor's own storage: this runs for every move.
    corridor.erase(corridor.begin(), corridor.begin() + furthestPath + 1);
    // Corridor A B C D and visited A B E meet last at B: A and B are erased, then E B goes in
    // front, giving E B C D. The agent stands in E and returns through B.
    corridor.insert(corridor.begin(), visited.rbegin(), visited.rend() - furthestVisited);
    return true;
}

}  // namespace

void NavMeshAgent::Reflect(TypeBuilder<NavMeshAgent>& type) {
    type.Field("speed", &NavMeshAgent::_speed)
        .Field("angularSpeed", &NavMeshAgent::_angularSpeed)
        .Field("acceleration", &NavMeshAgent::_acceleration)
        .Field("stoppingDistance", &NavMeshAgent::_stoppingDistance)
        .Field("radius", &NavMeshAgent::_radius)
        .Field("height", &NavMeshAgent::_height)
        .Field("areaMask", &NavMeshAgent::_areaMask)
        .Field("autoTraverseOffMeshLink", &NavMeshAgent::_autoTraverseOffMeshLink);
}

// OnDisable removes the agent as well, so RemoveAgent has to accept an id that is already gone.
NavMeshAgent::~NavMeshAgent() { NavWorld::Get().RemoveAgent(GetInstanceID()); }

void NavMeshAgent::Awake() { _position = transform().position(); }

void NavMeshAgent::OnEnable() {
    // With updatePosition the transform decides where the agent is, so the old binding is dropped
    // and the next Step binds at the new place. Without it, the agent keeps its own position and
    // binding.
    if (_updatePosition) {
        _position = transform().position();
        Unbind();
    }
    // A transform change made while disabled has been taken in above and must not count as an
    // outside move in the next Step.
    _positionWritten = false;
    NavWorld::Get().AddAgent(*this);
}

void NavMeshAgent::OnDisable() {
    NavWorld::Get().RemoveAgent(GetInstanceID());
    // The destination itself survives, but with no path and no pending request nothing plans again
    // after enabling until SetDestination is called.
    DropPath();
    _pathPending = false;
}

// The horizontal tolerance for link ends and for moves cut short. The floor of 0.05 lets an agent
// with radius 0 still arrive.
float NavMeshAgent::Reach() const { return std::max(_radius, 0.05f); }

// ---- Binding -----------------------------------------------------------------

NavMeshData* NavMeshAgent::BoundMesh() {
    NavWorld& world = NavWorld::Get();
    NavMeshData* mesh = _meshSerial != 0 ? world.FindMesh(_meshSerial) : nullptr;
    if (mesh) {
        // Flush comes before Revalidate so that the version and refs being checked already include
        // pending changes.
        mesh->Flush();
        Revalidate(*mesh);
        return mesh;
    }
    // Never bound, or its nav mesh went away: look again, and plan anew there.
    const bool replan = _hasPath && _hasDestination;
    // Unbind clears _hasPath, which is why replan is read before this point.
    if (_meshSerial != 0) Unbind();
    mesh = Bind(_position);
    // Only requested here; Step does the planning once the agent stands on a polygon or a link.
    if (mesh && replan) _pathPending = true;
    return mesh;
}

// Takes the first mesh in list order that has a polygon near the position, not the nearest one,
// and snaps the agent onto it. On failure nothing changes, so an unbound agent simply tries again
// on the next call. Path and link state are left alone; callers clear them with Unbind.
NavMeshData* NavMeshAgent::Bind(Vector3 position) {
    const std::vector<NavMeshData*>& meshes = NavWorld::Get().Meshes();
    const dtQueryFilter& filter = detail::QueryFilterFor(_areaMask);
    for (NavMeshData* mesh : meshes) {
        dtPolyRef ref = 0;
        Vector3 point;
        if (!mesh->FindNearest(position, mesh->queryExtents(), filter, ref, point)) continue;
        _meshSerial = mesh->serial();
        _meshVersion = mesh->version();
        _corridor = {ref};
        _position = point;
        _onMesh = true;
        return mesh;
    }
    return nullptr;
}

// Forgets all that refers to one mesh. The position, velocity, destination and pending request
// stay, so a requested path can still be planned on the next mesh.
void NavMeshAgent::Unbind() {
    _meshSerial = 0;
    _onMesh = false;
    _corridor.clear();
    _onLink = false;
    _linkRef = 0;
    _linkData = {};
    _hasPath = false;
    _corners.clear();
    _cornerFlags.clear();
    _cornerRefs.clear();
}

// Brings the agent in line with a mesh whose version changed. If the link and every corridor
// polygon are still valid, the path goes on untouched; a change elsewhere on the mesh costs only
// this check.
void NavMeshAgent::Revalidate(NavMeshData& mesh) {
    if (mesh.version() == _meshVersion) return;
    _meshVersion = mesh.version();
    bool intact = !_onLink || mesh.IsValid(_linkRef);
    for (std::uint32_t ref : _corridor) intact = intact && mesh.IsValid(ref);
    if (intact) return;
    // Carving rebuilt a tile the agent's corridor ran through.
    const bool replan = _hasPath;
    // The link is given up even if only a later corridor polygon was lost; the agent is put on the
    // nearest polygon from wherever it is in the crossing.
    _onLink = false;
    _linkRef = 0;
    _linkData = {};
    _corridor.clear();
    _onMesh = false;
    const dtQueryFilter& filter = detail::QueryFilterFor(_areaMask);
    dtPolyRef ref = 0;
    Vector3 point;
    if (!mesh.FindNearest(_position, mesh.queryExtents(), filter, ref, point)) {
        _hasPath = false;
        _corners.clear();
        // The agent stays bound but off the mesh. Step keeps trying to relocate it and plans the
        // path once that works.
        if (replan) _pathPending = true;
        return;
    }
    _corridor = {ref};
    _position = point;
    _onMesh = true;
    if (replan) PlanPath(mesh);
}

// ---- Moving ------------------------------------------------------------------

void NavMeshAgent::MoveTo(NavMeshData& mesh, Vector3 position) {
    // A link has no surface to slide along, so the position is taken as given. Without automatic
    // traversal, arriving does not end the link; CompleteOffMeshLink does.
    if (_onLink) {
        _position = position;
        if (_autoTraverseOffMeshLink && ReachedLinkEnd(position)) CompleteLink(mesh, position);
        else RefreshCorners(mesh);
        return;
    }
    if (!_onMesh || _corridor.empty()) {
        Relocate(mesh, position);
        return;
    }
    const dtQueryFilter& filter = detail::QueryFilterFor(_areaMask);
    std::vector<dtPolyRef>& visited = VisitedScratch();
    Vector3 reached;
    // A surface move stops at walls. Ending more than Reach short of the request means it was no
    // ordinary step: with radius 0.5, a 3 m move stopped after 1 m leaves a gap of 2 m, and the
    // agent is placed at the nearest polygon instead.
    if (!mesh.MoveAlongSurface(_corridor[0], _position, position, filter, reached, visited) ||
        HorizontalDistance(reached, position) > Reach()) {
        Relocate(mesh, position);
        return;
    }
    _position = reached;
    // A failed merge means the move left the corridor entirely, so the path is planned again from
    // the last polygon visited.
    if (_hasPath && !MergeCorridorStart(_corridor, visited)) {
        _corridor = {visited.back()};
        PlanPath(mesh);
        return;
    }
    // Without a path the corridor holds just the polygon under the agent.
    if (!_hasPath) _corridor = {visited.back()};
    RefreshCorners(mesh);
}

void NavMeshAgent::Relocate(NavMeshData& mesh, Vector3 position) {
    const dtQueryFilter& filter = detail::QueryFilterFor(_areaMask);
    dtPolyRef ref = 0;
    Vector3 point;
    // With no polygon near, the agent keeps the raw position. The corridor and path are kept too,
    // so that a later call can pick them up again.
    if (!mesh.FindNearest(position, mesh.queryExtents(), filter, ref, point)) {
        _position = position;
        _onMesh = false;
        RefreshCorners(mesh);
        return;
    }
    _position = point;
    _onMesh = true;
    // Landing on the corridor only skips what lies before it: A B C with the agent in B becomes B
    // C, and no new search is needed.
    if (const int index = IndexOf(_corridor, ref); index >= 0) {
        _corridor.erase(_corridor.begin(), _corridor.begin() + index);
        RefreshCorners(mesh);
        return;
    }
    _corridor = {ref};
    if (_hasPath) PlanPath(mesh);
    else RefreshCorners(mesh);
}

void NavMeshAgent::Simulate(NavMeshData& mesh, float deltaTime) {
    if (deltaTime <= 0.0f) return;
    if (_onLink) {
        if (!_autoTraverseOffMeshLink || _isStopped) {
            _velocity = Vector3::zero();
            return;
        }
        // Links are crossed in a straight line at full speed; acceleration and braking do not
        // apply.
        const Vector3 next = Vector3::MoveTowards(_position, _linkData.endPos, _speed * deltaTime);
        // Derived from the actual step, so the last, shorter step reports a lower velocity.
        _velocity = (next - _position) / deltaTime;
        _position = next;
        if (ReachedLinkEnd(_position)) CompleteLink(mesh, _position);
        return;
    }
    if (!_onMesh) return;
    // The velocity turns toward the desired one by a limited amount: an acceleration of 8 over
    // 0.02 s changes it by at most 0.16.
    _velocity = Vector3::MoveTowards(_velocity, desiredVelocity(), std::max(_acceleration, 0.0f) * deltaTime);
    if (_velocity.sqrMagnitude() < 1e-10f) {
        _velocity = Vector3::zero();
        return;
    }
    Vector3 next = _position + _velocity * deltaTime;
    // Land on the destination instead of passing it.
    if (_hasPath && _corners.size() == 2 && remainingDistance() <= _velocity.magnitude() * deltaTime) {
        // Two corners mean only the final straight is left. At speed 3.5 and 0.1 s the step is
        // 0.35, so with 0.3 remaining the agent is set on the last corner and stopped.
        next = _corners.back();
        _velocity = Vector3::zero();
    }
    MoveTo(mesh, next);
}

void NavMeshAgent::ApplyTransform(float deltaTime) {
    Transform& t = transform();
    if (_updatePosition) {
        t.SetPosition(_position);
        // Step compares the transform with this value to tell its own writes from moves made by
        // others.
        _writtenPosition = _position;
        _positionWritten = true;
    }
    const Vector3 flat{_velocity.x, 0.0f, _velocity.z};
    // Only horizontal motion turns the agent, and below a speed of about 0.001 it keeps its
    // rotation because there is no usable heading.
    if (_updateRotation && deltaTime > 0.0f && flat.sqrMagnitude() > 1e-6f)
        t.SetRotation(Quaternion::RotateTowards(t.rotation(), Quaternion::LookRotation(flat), _angularSpeed * deltaTime));
}

void NavMeshAgent::Step(float deltaTime) {
    // With updatePosition the transform is the agent's body: a move from outside counts.
    const bool movedOutside = _updatePosition && _positionWritten && !(transform().position() == _writtenPosition);
    // An unbound agent follows the transform, so binding searches around where the object is now.
    if (_updatePosition && _meshSerial == 0) _position = transform().position();
    NavMeshData* mesh = BoundMesh();
    if (!mesh) return;
    // An outside move goes through MoveTo like any other, so it may slide, relocate or finish a
    // link. Otherwise an agent off the mesh looks for a polygon again in each step.
    if (movedOutside) MoveTo(*mesh, transform().position());
    else if (!_onMesh && !_onLink) Relocate(*mesh, _position);
    // A request made while off the mesh stays pending until there is a polygon to start from.
    if (_pathPending && (_onMesh || _onLink)) PlanPath(*mesh);
    Simulate(*mesh, deltaTime);
    ApplyTransform(deltaTime);
}

// ---- Paths -------------------------------------------------------------------

void NavMeshAgent::PlanPath(NavMeshData& mesh) {
    // Cleared before anything can fail, so a plan that finds no path is not repeated in every
    // step.
    _pathPending = false;
    if (!_hasDestination) return;
    const dtQueryFilter& filter = detail::QueryFilterFor(_areaMask);
    const auto invalid = [&] {
        _hasPath = false;
        _pathStatus = NavMeshPathStatus::PathInvalid;
        _corners.clear();
        _cornerFlags.clear();
        _cornerRefs.clear();
        // Only the polygon under the agent stays. On a link the corridor is left whole, since
        // completing the link needs the landing polygon behind it.
        if (!_onLink && _corridor.size() > 1) _corridor.resize(1);
    };
    dtPolyRef endRef = 0;
    Vector3 end;
    // Searches from the point the caller asked for, not the earlier snapped one, because carving
    // may have changed which polygon is nearest.
    if (!mesh.FindNearest(_requestedDestination, mesh.queryExtents(), filter, endRef, end)) return invalid();
    _destination = end;

    // On a link the new path starts where the link ends; the link stays.
    std::vector<std::uint32_t> prefix;
    dtPolyRef startRef = 0;
    Vector3 start;
    // On a link the corridor is the link followed by its landing polygon, so the search starts at
    // the landing.
    if (_onLink && _corridor.size() >= 2) {
        prefix = {_corridor[0]};
        startRef = _corridor[1];
        start = _linkData.endPos;
    } else if (!_onLink && !_corridor.empty()) {
        startRef = _corridor[0];
        start = _position;
    } else {
        return invalid();
    }
    std::vector<dtPolyRef> polys;
    bool partial = false;
    if (!mesh.FindPath(startRef, start, endRef, end, filter, polys, partial)) return invalid();
    // On link L with corridor L P Q, a search that returns P R gives the corridor L P R.
    prefix.insert(prefix.end(), polys.begin(), polys.end());
    _corridor = std::move(prefix);
    _hasPath = true;
    _pathStatus = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    RefreshCorners(mesh);
}

// Rebuilds the corners with their flags and refs from the corridor. The three lists are parallel
// and must change together. Corner 0 is the agent's own position, so steering and distances begin
// at corner 1.
void NavMeshAgent::RefreshCorners(NavMeshData& mesh) {
    _corners.clear();
    _cornerFlags.clear();
    _cornerRefs.clear();
    if (!_hasPath || _corridor.empty()) return;
    if (_onLink) {
        if (_corridor.size() < 2) return;
        mesh.StraightPath(_linkData.endPos, _destination, _corridor.data() + 1, static_cast<int>(_corridor.size()) - 1,
                          _corners, &_cornerFlags, &_cornerRefs);
        // StraightPath began at the link's end; with the agent put in front, corner 1 is that end
        // and the distance covers the rest of the crossing.
        _corners.insert(_corners.begin(), _position);
        _cornerFlags.insert(_cornerFlags.begin(), 0);
        _cornerRefs.insert(_cornerRefs.begin(), _corridor[0]);
        return;
    }
    mesh.StraightPath(_position, _destination, _corridor.data(), static_cast<int>(_corridor.size()), _corners,
                      &_cornerFlags, &_cornerRefs);
    CheckLinkEntry(mesh);
}

// ---- Off-mesh links ------------------------------------------------------------

void NavMeshAgent::CheckLinkEntry(NavMeshData& mesh) {
    // The first corner carries the flag when the agent already stands on the link's start.
    const std::size_t count = std::min<std::size_t>(_corners.size(), 2);
    for (std::size_t k = 0; k < count; ++k) {
        if ((_cornerFlags[k] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) == 0) continue;
        // The height test keeps an agent from entering a link that starts on a floor above or
        // below it.
        if (HorizontalDistance(_position, _corners[k]) > Reach() || std::fabs(_position.y - _corners[k].y) > _height) return;
        const dtPolyRef linkRef = _cornerRefs[k];
        const int index = IndexOf(_corridor, linkRef);
        if (index < 0) return;
        Vector3 start, end;
        // The polygon before the link is passed along, or 0 if there is none, to get the two ends
        // in the order of travel.
        if (!mesh.LinkEnds(index > 0 ? _corridor[static_cast<std::size_t>(index) - 1] : 0, linkRef, start, end)) return;
        const detail::NavLinkRecord* record = mesh.LinkOfPoly(linkRef);
        // Looked up by id, since the component may be gone while its polygon is still in the mesh;
        // the link then counts as not activated.
        const OffMeshLink* link = record ? Ref<OffMeshLink>::FromInstanceID(record->link).Get() : nullptr;
        _onLink = true;
        _linkRef = linkRef;
        _linkData = {};
        _linkData.valid = true;
        _linkData.activated = link && link->activated();
        _linkData.startPos = start;
        _linkData.endPos = end;
        _linkData.offMeshLink = Ref<OffMeshLink>::FromInstanceID(record ? record->link : 0);
        // The jump area decides first. Otherwise a fall greater than the agent's climb is a drop:
        // with a climb of 0.4, going from height 3 to 1 qualifies, while the way up is manual.
        if (record && record->area == kJumpArea) _linkData.linkType = OffMeshLinkType::LinkTypeJumpAcross;
        else if (start.y - end.y > mesh.settings().agentClimb) _linkData.linkType = OffMeshLinkType::LinkTypeDropDown;
        else _linkData.linkType = OffMeshLinkType::LinkTypeManual;
        // Puts the link at index 0, where PlanPath, RefreshCorners and CompleteLink expect it.
        _corridor.erase(_corridor.begin(), _corridor.begin() + index);
        // This call comes from RefreshCorners itself. It does not recurse further because _onLink
        // is already set, which selects the branch without an entry check.
        RefreshCorners(mesh);
        return;
    }
}

bool NavMeshAgent::ReachedLinkEnd(Vector3 position) const {
    const Vector3 start = _linkData.startPos, end = _linkData.endPos;
    if (std::fabs(position.y - end.y) > _height) return false;
    if (HorizontalDistance(position, end) <= Reach()) return true;
    const float dx = end.x - start.x, dz = end.z - start.z;
    const float lengthSquared = dx * dx + dz * dz;
    // For a vertical link there is no horizontal direction to measure along, so only the distance
    // test above can succeed.
    if (lengthSquared < 1e-8f) return false;
    // Passing the end counts as reaching it, even off to the side. From x = 0 to x = 4, a position
    // at x = 5 gives 20 / 16 = 1.25 and is past, while x = 3 gives 0.75.
    return ((position.x - start.x) * dx + (position.z - start.z) * dz) / lengthSquared >= 1.0f;
}

void NavMeshAgent::CompleteLink(NavMeshData& mesh, Vector3 position) {
    // Copied before _linkData is cleared. The link state must be gone before MoveTo runs, or
    // MoveTo would treat the agent as still crossing.
    const Vector3 end = _linkData.endPos;
    _onLink = false;
    _linkRef = 0;
    _linkData = {};
    if (_corridor.size() >= 2) {
        _corridor.erase(_corridor.begin());
        // The agent is first set on the link's end, then walks from there to the given position,
        // so an overshoot follows the surface and trims the corridor as usual.
        _position = end;
        _onMesh = true;
        MoveTo(mesh, position);
    } else {
        _corridor.clear();
        _onMesh = false;
        Relocate(mesh, position);
    }
}

void NavMeshAgent::CompleteOffMeshLink() {
    if (!_onLink) return;
    NavMeshData* mesh = BoundMesh();
    // BoundMesh may have dropped the link while revalidating, so the flag is checked again.
    if (!mesh || !_onLink) return;
    CompleteLink(*mesh, _linkData.endPos);
    if (_updatePosition) {
        transform().SetPosition(_position);
        _writtenPosition = _position;
        _positionWritten = true;
    }
}

// ---- Public calls --------------------------------------------------------------

bool NavMeshAgent::SetDestination(Vector3 target) {
    if (!isActiveAndEnabled() || !IsFinite(target)) return false;
    NavMeshData* mesh = BoundMesh();
    if (!mesh || (!_onMesh && !_onLink)) return false;
    dtPolyRef ref = 0;
    Vector3 point;
    if (!mesh->FindNearest(target, mesh->queryExtents(), detail::QueryFilterFor(_areaMask), ref, point)) return false;
    // The raw target is kept beside the snapped one so that later plans can snap it again.
    _requestedDestination = target;
    _destination = point;
    _hasDestination = true;
    _pathPending = true;
    return true;
}

Vector3 NavMeshAgent::destination() const { return _hasDestination ? _destination : _position; }

NavMeshPath NavMeshAgent::path() const {
    NavMeshPath result;
    if (!_hasPath) return result;
    result.corners = _corners;
    result.status = _pathStatus;
    return result;
}

// Adds up straight lines from the agent through corner 1 onward: an agent at the origin with
// corners at x = 3 and then z = 4 further on gets 3 + 4 = 7. Without a path the result is
// infinite, so it does not look like an arrival.
float NavMeshAgent::remainingDistance() const {
    if (!_hasPath) return Mathf::Infinity;
    float distance = 0.0f;
    Vector3 previous = _position;
    for (std::size_t k = 1; k < _corners.size(); ++k) {
        distance += Vector3::Distance(previous, _corners[k]);
        previous = _corners[k];
    }
    return distance;
}

Vector3 NavMeshAgent::desiredVelocity() const {
    if (!_hasPath || _isStopped) return Vector3::zero();
    if (_onLink) return (_linkData.endPos - _position).normalized() * _speed;
    if (_corners.size() < 2) return Vector3::zero();
    // Corners within a millimetre of the agent give no usable direction and are passed over.
    const auto next = std::find_if(_corners.begin() + 1, _corners.end(),
                                   [&](Vector3 c) { return Vector3::Distance(c, _position) > 1e-3f; });
    if (next == _corners.end()) return Vector3::zero();
    const float left = remainingDistance() - _stoppingDistance;
    if (left <= 0.0f) return Vector3::zero();
    // The highest speed from which the agent can still brake in the distance left. With
    // acceleration 8, 1 m allows 4 and 0.25 m allows 2, so an agent of speed 3.5 slows only near
    // the end.
    const float speed = std::min(_speed, std::sqrt(2.0f * std::max(_acceleration, 0.0f) * left));
    return (*next - _position).normalized() * speed;
}

// Ends the current path but keeps the destination and any pending request, which ResetPath clears
// as well.
void NavMeshAgent::DropPath() {
    if (_onLink) {
        _onLink = false;
        _linkRef = 0;
        _linkData = {};
        // In the middle of a link there is no polygon under the agent, so it counts as off the
        // mesh until the next Step relocates it.
        _corridor.clear();
        _onMesh = false;
    } else if (_corridor.size() > 1) {
        _corridor.resize(1);
    }
    _hasPath = false;
    _pathStatus = NavMeshPathStatus::PathInvalid;
    _corners.clear();
    _cornerFlags.clear();
    _cornerRefs.clear();
}

void NavMeshAgent::ResetPath() {
    DropPath();
    _pathPending = false;
    _hasDestination = false;
}

void NavMeshAgent::SetNextPosition(Vector3 position) {
    if (!IsFinite(position)) return;
    // An unbound agent takes the position first, so that BoundMesh searches there and not at the
    // old place.
    if (_meshSerial == 0) _position = position;
    NavMeshData* mesh = BoundMesh();
    if (!mesh) {
        _position = position;
        return;
    }
    MoveTo(*mesh, position);
}

bool NavMeshAgent::Warp(Vector3 position) {
    if (!IsFinite(position)) return false;
    const std::vector<NavMeshData*>& meshes = NavWorld::Get().Meshes();
    const dtQueryFilter& filter = detail::QueryFilterFor(_areaMask);
    for (NavMeshData* mesh : meshes) {
        dtPolyRef ref = 0;
        Vector3 point;
        if (!mesh->FindNearest(position, mesh->queryExtents(), filter, ref, point)) continue;
        // Comes after the search, so a failed warp leaves the agent, its path and its link
        // unchanged. A request still pending survives and is planned from the new place.
        Unbind();
        _meshSerial = mesh->serial();
        _meshVersion = mesh->version();
        _corridor = {ref};
        _position = point;
        _onMesh = true;
        _velocity = Vector3::zero();
        if (_updatePosition) {
            transform().SetPosition(_position);
            _writtenPosition = _position;
            _positionWritten = true;
        }
        return true;
    }
    return false;
}

bool NavMeshAgent::isOnNavMesh() const {
    // The mesh is looked up again because it can be removed after the agent was bound to it.
    return _meshSerial != 0 && (_onMesh || _onLink) && NavWorld::Get().FindMesh(_meshSerial) != nullptr;
}

}  // namespace kiln
