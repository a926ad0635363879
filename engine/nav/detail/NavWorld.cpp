/*
 * Holds the built mesh of each surface and the boxes of carving obstacles, and keeps the two in
 * step: a box set now goes to the meshes present, and a mesh installed later gets the boxes
 * already stored. Surfaces and obstacles are held by instance id and looked up again when used.
 * Tick fixes the order within a frame: moved obstacles first, then pending builds and carving
 * through Meshes, then the agents, so that agents step on meshes with this frame's carving
 * applied.
 */
#include "engine/nav/detail/NavWorld.h"

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Mathf.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/EngineContext.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kiln::detail {

namespace {

// Only the centre uses the caller's threshold; size and yaw have small fixed tolerances.
// DeltaAngle goes the short way round, so yaws of 179.8 and -179.8 differ by 0.4 degrees and do
// not count as a move.
bool HasMoved(const NavObstacleBox& was, const NavObstacleBox& now, float threshold) {
    return Vector3::Distance(was.center, now.center) > threshold ||
           Vector3::Distance(was.halfExtents, now.halfExtents) > 1e-3f ||
           std::fabs(Mathf::DeltaAngle(was.yawDegrees, now.yawDegrees)) > 1.0f;
}
}  // namespace

NavWorld& NavWorld::Get() {
    static ContextSlot<NavWorld> world;
    return world.Get();
}

// The pointer leads into the vector, so adding or removing a surface makes it invalid.
NavWorld::SurfaceRecord* NavWorld::RecordOf(InstanceID surface) {
    for (SurfaceRecord& record : _surfaces)
        if (record.surface == surface) return &record;
    return nullptr;
}

void NavWorld::AddSurface(InstanceID surface) {
    // Adding a surface twice keeps its first record, with the mesh and flags it holds.
    if (RecordOf(surface)) return;
    SurfaceRecord record;
    record.surface = surface;
    _surfaces.push_back(std::move(record));
}

void NavWorld::RemoveSurface(InstanceID surface) {
    std::erase_if(_surfaces, [&](const SurfaceRecord& r) { return r.surface == surface; });
}

void NavWorld::Install(InstanceID surface, std::unique_ptr<NavMeshData> data) {
    SurfaceRecord* record = RecordOf(surface);
    // A surface removed while it was being built has no record; its new mesh is then freed on
    // return.
    if (!record) return;
    record->autoBuild = true;
    // Set even when data is null, so that a build without a result is not tried again on every
    // tick.
    record->attempted = true;
    record->data = std::move(data);
    if (!record->data) return;
    // Obstacles set before this mesh existed reached only the older meshes, so all stored boxes
    // are replayed here.
    for (const auto& [obstacle, box] : _obstacles) record->data->SetObstacle(obstacle, box);
    record->data->Flush();
}

void NavWorld::DropData(InstanceID surface, bool rebuildLater) {
    SurfaceRecord* record = RecordOf(surface);
    if (!record) return;
    record->data.reset();
    // EnsureBuilt passes over records marked attempted, so this has to be cleared before the
    // surface can build on its own again.
    record->attempted = false;
    if (!rebuildLater) record->autoBuild = false;
}

void NavWorld::RemoveAll() {
    for (SurfaceRecord& record : _surfaces) {
        record.data.reset();
        // The records stay, so without this a surface not yet attempted would build on the next
        // tick. Install turns it on again.
        record.autoBuild = false;
    }
}

bool NavWorld::HasData(InstanceID surface) const {
    for (const SurfaceRecord& record : _surfaces)
        if (record.surface == surface) return record.data != nullptr;
    return false;
}

void NavWorld::EnsureBuilt() {
    // Stops a query made during a build from starting another build inside it.
    if (_building) return;
    // Ids first: a build may add or remove surfaces.
    std::vector<InstanceID> waiting;
    for (const SurfaceRecord& record : _surfaces)
        if (record.autoBuild && !record.attempted && !record.data) waiting.push_back(record.surface);
    for (InstanceID id : waiting) {
        NavMeshSurface* surface = Ref<NavMeshSurface>::FromInstanceID(id).Get();
        // An inactive surface is left unattempted, so it is looked at again on each later call
        // until it can build.
        if (surface && surface->IsAlive() && surface->isActiveAndEnabled()) surface->BuildNavMesh();
    }
}

const std::vector<NavMeshData*>& NavWorld::Meshes() {
    EnsureBuilt();
    _meshes.clear();
    for (SurfaceRecord& record : _surfaces) {
        if (!record.data) continue;
        // Flushed before it is handed out, so callers see obstacle changes made since the last
        // call.
        record.data->Flush();
        _meshes.push_back(record.data.get());
    }
    return _meshes;
}

// Unlike Meshes, this neither starts builds nor flushes carving.
NavMeshData* NavWorld::FindMesh(int serial) {
    for (SurfaceRecord& record : _surfaces)
        if (record.data && record.data->serial() == serial) return record.data.get();
    return nullptr;
}

void NavWorld::RefreshLink(InstanceID link) {
    for (SurfaceRecord& record : _surfaces)
        if (record.data) record.data->RefreshLink(link);
}

NavObstacleBox NavWorld::BoxOf(const NavMeshObstacle& obstacle) {
    const Transform& transform = obstacle.transform();
    const Vector3 scale = transform.lossyScale();
    // Absolute scales keep a mirrored obstacle's box positive: size 2 under scale -3 gives 6,
    // hence a half extent of 3.
    const Vector3 size = Vector3::Scale(obstacle.size(), {std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    NavObstacleBox box;
    box.center = transform.TransformPoint(obstacle.center());
    box.halfExtents = {std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f, std::fabs(size.z) * 0.5f};
    const Vector3 forward = transform.forward();
    // Only yaw is kept, since the box turns about the vertical axis alone. When forward points
    // almost straight up or down, its horizontal part is too short to give a heading.
    if (forward.x * forward.x + forward.z * forward.z > 1e-6f) {
        box.yawDegrees = std::atan2(forward.x, forward.z) * Mathf::Rad2Deg;
    } else {
        const Vector3 right = transform.right();
        // At yaw a, right is (cos a, 0, -sin a), so this gives a back: right = (0, 0, -1) yields
        // 90 degrees.
        box.yawDegrees = std::atan2(-right.z, right.x) * Mathf::Rad2Deg;
    }
    return box;
}

void NavWorld::SetObstacle(InstanceID obstacle, const NavObstacleBox& box) {
    // The stored box is also what MoveObstacles compares against, so it must be the one last sent
    // to the meshes.
    _obstacles[obstacle] = box;
    for (SurfaceRecord& record : _surfaces)
        if (record.data) record.data->SetObstacle(obstacle, box);
}

void NavWorld::RemoveObstacle(InstanceID obstacle) {
    if (_obstacles.erase(obstacle) == 0) return;
    for (SurfaceRecord& record : _surfaces)
        if (record.data) record.data->RemoveObstacle(obstacle);
}

void NavWorld::MoveObstacles() {
    std::vector<std::pair<InstanceID, NavObstacleBox>> moved;
    for (const auto& [id, box] : _obstacles) {
        const NavMeshObstacle* obstacle = Ref<NavMeshObstacle>::FromInstanceID(id).Get();
        if (!obstacle) continue;
        const NavObstacleBox now = BoxOf(*obstacle);
        // Compared with the box last carved, not last frame's, so slow drift adds up: with
        // threshold 0.1 and steps of 0.04, the third step (0.12) carves again.
        if (HasMoved(box, now, obstacle->carvingMoveThreshold())) moved.emplace_back(id, now);
    }
    for (const auto& [id, box] : moved) SetObstacle(id, box);
}

void NavWorld::AddAgent(NavMeshAgent& agent) {
    const auto same = [&](const Ref<NavMeshAgent>& kept) { return kept.IsSame(&agent); };
    // A second entry would step the agent twice per tick.
    if (std::find_if(_agents.begin(), _agents.end(), same) == _agents.end()) _agents.emplace_back(&agent);
}

void NavWorld::RemoveAgent(InstanceID agent) {
    std::erase_if(_agents, [&](const Ref<NavMeshAgent>& kept) { return kept.GetInstanceID() == agent; });
}

void NavWorld::Tick() {
    MoveObstacles();
    // Called for its builds and flushes; the list itself is not needed here.
    Meshes();
    const float deltaTime = Time::deltaTime();
    // A snapshot, since an agent's step may enable or disable others; its
    // storage is kept between ticks (a nested tick makes its own).
    std::vector<Ref<NavMeshAgent>> agents;
    // Taking the storage leaves the member empty, so a nested Tick cannot overwrite the list being
    // walked.
    agents.swap(_agentScratch);
    agents.assign(_agents.begin(), _agents.end());
    // Checked at each agent's turn, as an earlier step may have destroyed or disabled it. Agents
    // added meanwhile wait for the next tick.
    for (const Ref<NavMeshAgent>& ref : agents)
        if (NavMeshAgent* agent = ref.Get(); agent && agent->isActiveAndEnabled()) agent->Step(deltaTime);
    // Drops the refs but keeps the capacity, which the swap hands back.
    agents.clear();
    _agentScratch.swap(agents);
}

void NavWorld::Reset() {
    _surfaces.clear();
    _obstacles.clear();
    _agents.clear();
    _meshes.clear();
    _building = false;
}

}  // namespace kiln::detail
