#pragma once

#include <string>

namespace kiln::detail {

struct ColliderRecord;
struct ShapeDesc;

/// Builds the Bullet shape of `desc` into the record (shape, mesh data,
/// volume, concave flag), replacing what it had; the old shape must no longer
/// be in use. False, with the record left without a shape, when the mesh
/// data is unusable; `outError` says why.
bool BuildShape(ColliderRecord& record, const ShapeDesc& desc, std::string& outError);

/// Inertia of the record's shape for `mass`, about its own centre, in its own
/// axes (meshes: their bounding box's).
void ShapeInertia(const ColliderRecord& record, float mass, float outInertia[3]);

}  // namespace kiln::detail
