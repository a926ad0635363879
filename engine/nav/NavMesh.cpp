/*
 * Answers one-off path and nearest-point queries by walking the meshes that NavWorld lists and
 * asking each one through the filter for the area mask. Both queries reset their result before
 * checking the input, so a rejected call leaves no stale answer. A path search settles on the
 * first mesh that holds the source, while a point sample compares all meshes.
 */
#include "engine/nav/NavMesh.h"

#include "engine/nav/detail/NavMeshData.h"
#include "engine/nav/detail/NavWorld.h"

#include <cmath>

namespace kiln {

namespace {
bool IsFinite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

int NavMesh::GetAreaFromName(std::string_view areaName) {
    if (areaName == "Walkable") return 0;
    if (areaName == "Not Walkable") return 1;
    if (areaName == "Jump") return 2;
    return -1;
}

bool NavMesh::CalculatePath(Vector3 sourcePosition, Vector3 targetPosition, int areaMask, NavMeshPath& outPath) {
    outPath.ClearCorners();
    if (!IsFinite(sourcePosition) || !IsFinite(targetPosition)) return false;
    const std::vector<detail::NavMeshData*>& meshes = detail::NavWorld::Get().Meshes();
    const dtQueryFilter& filter = detail::QueryFilterFor(areaMask);
    for (detail::NavMeshData* mesh : meshes) {
        dtPolyRef startRef = 0, endRef = 0;
        Vector3 start, end;
        if (!mesh->FindNearest(sourcePosition, mesh->queryExtents(), filter, startRef, start)) continue;
        // Once the source is on a mesh the choice is final: a target missing from it fails the
        // call, even if a later mesh holds both points.
        if (!mesh->FindNearest(targetPosition, mesh->queryExtents(), filter, endRef, end)) return false;
        bool partial = false;
        if (!mesh->PlanCorners(startRef, start, endRef, end, filter, outPath.corners, partial)) return false;
        outPath.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
        return true;
    }
    return false;
}

bool NavMesh::SamplePosition(Vector3 sourcePosition, NavMeshHit& outHit, float maxDistance, int areaMask) {
    outHit = NavMeshHit{};
    if (!IsFinite(sourcePosition) || !std::isfinite(maxDistance) || !(maxDistance > 0.0f)) return false;
    const Vector3 extents{maxDistance, maxDistance, maxDistance};
    const std::vector<detail::NavMeshData*>& meshes = detail::NavWorld::Get().Meshes();
    const dtQueryFilter& filter = detail::QueryFilterFor(areaMask);
    for (detail::NavMeshData* mesh : meshes) {
        dtPolyRef ref = 0;
        Vector3 point;
        if (!mesh->FindNearest(sourcePosition, extents, filter, ref, point)) continue;
        const float distance = Vector3::Distance(sourcePosition, point);
        // The search volume is a box, so its corners reach beyond maxDistance: with 2, an offset
        // of (2, 0, 2) fits the box but lies 2.83 away. On equal distances the earlier mesh wins.
        if (distance > maxDistance || distance >= outHit.distance) continue;
        outHit.position = point;
        outHit.normal = mesh->PolyNormal(ref);
        outHit.distance = distance;
        // A mask bit, not the area number: area 2 gives 4.
        outHit.mask = 1 << mesh->PolyArea(ref);
        outHit.hit = true;
    }
    return outHit.hit;
}

void NavMesh::RemoveAllNavMeshData() { detail::NavWorld::Get().RemoveAll(); }

}  // namespace kiln
