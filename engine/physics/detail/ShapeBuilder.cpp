/*
 * Turns a shape description into a live Bullet shape stored in a collider record, and works out
 * that shape's inertia for a given mass. BuildShape first empties the record, then builds a
 * primitive directly or sends a mesh through validation and on to the hull or triangle builder.
 * The record owns everything Bullet points into, so its mesh arrays must stay put as long as the
 * shape exists. ShapeInertia reads the shape and the concave flag that BuildShape left, so it may
 * be called only after a successful build.
 */
#include "engine/physics/detail/ShapeBuilder.h"

#include "engine/core/math/Mathf.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/PhysicsRecords.h"

#include <btBulletCollisionCommon.h>

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <algorithm>
#include <cmath>

namespace kiln::detail {

namespace {

constexpr float kMinExtent = 0.0005f;  // thinner shapes break the contact code
constexpr float kBoxMargin = 0.04f;    // inside the box: the surface stays where it is
constexpr float kHullMargin = 0.01f;   // outside the hull: keep it small

// Runs before anything touches the mesh, so the builders can rely on at least one vertex and on
// valid indices. A convex mesh passes on vertices alone, because the hull ignores triangles.
bool ValidateMesh(const ShapeDesc& desc, std::string& error) {
    if (!desc.vertices || desc.vertices->empty()) {
        error = "the mesh has no vertices";
        return false;
    }
    if (desc.kind == ShapeKind::ConvexMesh) return true;
    const std::vector<int>& t = *desc.triangles;
    if (t.empty() || t.size() % 3 != 0) {
        error = "the triangle list has " + std::to_string(t.size()) + " indices, not a positive multiple of 3";
        return false;
    }
    const int count = static_cast<int>(desc.vertices->size());
    // Bullet would read outside the vertex array on a bad index. With 3 vertices, index 3 is
    // refused with "outside 0..2".
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] < 0 || t[i] >= count) {
            error = "triangle index " + std::to_string(i) + " is " + std::to_string(t[i]) + ", outside 0.." +
                    std::to_string(count - 1);
            return false;
        }
    }
    return true;
}

// Size of the scaled vertices' bounding box. It starts from vertex 0, so the list must not be
// empty. Scaling comes before the min and max, so a mirrored axis still gives a positive size: x
// from 0 to 1 at scale -2 spans -2..0, size 2.
btVector3 MeshExtent(const ShapeDesc& desc) {
    Vector3 lo = Vector3::Scale((*desc.vertices)[0], desc.meshScale), hi = lo;
    for (const Vector3& v : *desc.vertices) {
        const Vector3 s = Vector3::Scale(v, desc.meshScale);
        lo = Vector3::Min(lo, s);
        hi = Vector3::Max(hi, s);
    }
    const Vector3 size = hi - lo;
    return btVector3(std::max(size.x, kMinExtent), std::max(size.y, kMinExtent), std::max(size.z, kMinExtent));
}

void BuildConvex(ColliderRecord& r, const ShapeDesc& desc) {
    auto hull = std::make_unique<btConvexHullShape>();
    // Passing false puts off the bounds update, which is done once after the last point instead of
    // once per point.
    for (const Vector3& v : *desc.vertices) hull->addPoint(ToBt(Vector3::Scale(v, desc.meshScale)), false);
    hull->recalcLocalAabb();
    hull->setMargin(kHullMargin);
    r.shape = std::move(hull);
    const btVector3 e = MeshExtent(desc);
    // The bounding box stands in for the hull's real volume: exact for an axis-aligned box, too
    // large for other forms.
    r.volume = e.x() * e.y() * e.z();
}

// Bullet's vertex array keeps pointers and copies nothing, so the data is first copied into the
// record as flat x, y, z floats. The vertices stay unscaled here; the scale goes on the shape.
void BuildTriangles(ColliderRecord& r, const ShapeDesc& desc) {
    r.meshVertices.clear();
    r.meshVertices.reserve(desc.vertices->size() * 3);
    for (const Vector3& v : *desc.vertices) {
        r.meshVertices.push_back(v.x);
        r.meshVertices.push_back(v.y);
        r.meshVertices.push_back(v.z);
    }
    r.meshIndices = *desc.triangles;
    r.meshData = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(r.meshIndices.size() / 3), r.meshIndices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(desc.vertices->size()), r.meshVertices.data(), static_cast<int>(3 * sizeof(float)));
    auto mesh = std::make_unique<btBvhTriangleMeshShape>(r.meshData.get(), true);
    const Vector3 s = desc.meshScale;
    const btVector3 scale(std::max(s.x, kMinExtent), std::max(s.y, kMinExtent), std::max(s.z, kMinExtent));
    // An exact test: only a scale of precisely one uses the mesh directly. Any other goes through
    // the scaling wrapper, which holds a bare pointer to the inner mesh, so innerShape has to own
    // that mesh.
    if (s.IsExactlyEqual(Vector3::one())) {
        r.shape = std::move(mesh);
    } else {
        r.shape = std::make_unique<btScaledBvhTriangleMeshShape>(mesh.get(), scale);
        r.innerShape = std::move(mesh);
    }
    r.concave = true;
    const btVector3 e = MeshExtent(desc);
    r.volume = e.x() * e.y() * e.z();
}

}  // namespace

bool BuildShape(ColliderRecord& r, const ShapeDesc& desc, std::string& outError) {
    // Users go before what they use: the wrapper, the inner mesh, the index array, then the
    // vectors it points into.
    r.shape.reset();
    r.innerShape.reset();
    r.meshData.reset();
    r.meshVertices.clear();
    r.meshIndices.clear();
    r.concave = false;
    r.hasShape = false;
    // Kept even when the build fails, along with shapeTried, so the record shows which description
    // was attempted.
    r.desc = desc;
    r.shapeTried = true;
    switch (desc.kind) {
        case ShapeKind::Box: {
            const btVector3 half(std::max(desc.halfExtents.x, kMinExtent), std::max(desc.halfExtents.y, kMinExtent),
                                 std::max(desc.halfExtents.z, kMinExtent));
            auto box = std::make_unique<btBoxShape>(half);
            // Bullet takes the margin out of the box, so a thin box needs a smaller one. A
            // smallest half extent of 0.5 gives 0.04, while 0.02 gives 0.005.
            box->setMargin(std::min(kBoxMargin, 0.25f * half[half.minAxis()]));
            r.shape = std::move(box);
            r.volume = 8.0f * half.x() * half.y() * half.z();
            break;
        }
        case ShapeKind::Sphere: {
            const float radius = std::max(desc.radius, kMinExtent);
            r.shape = std::make_unique<btSphereShape>(radius);
            r.volume = 4.0f / 3.0f * Mathf::PI * radius * radius * radius;
            break;
        }
        case ShapeKind::Capsule: {
            const float radius = std::max(desc.radius, kMinExtent);
            // Bullet wants the length between the cap centres, not the whole height. Height 2 with
            // radius 0.5 leaves 1; height 0.6 would leave -0.4, so it becomes 0 and the capsule is
            // a sphere.
            const float cylinder = std::max(desc.height - 2.0f * radius, 0.0f);
            if (desc.direction == 0)
                r.shape = std::make_unique<btCapsuleShapeX>(radius, cylinder);
            else if (desc.direction == 2)
                r.shape = std::make_unique<btCapsuleShapeZ>(radius, cylinder);
            else
                r.shape = std::make_unique<btCapsuleShape>(radius, cylinder);
            r.volume = Mathf::PI * radius * radius * cylinder + 4.0f / 3.0f * Mathf::PI * radius * radius * radius;
            break;
        }
        case ShapeKind::ConvexMesh:
        case ShapeKind::TriangleMesh:
            if (!ValidateMesh(desc, outError)) return false;
            if (desc.kind == ShapeKind::ConvexMesh)
                BuildConvex(r, desc);
            else
                BuildTriangles(r, desc);
            break;
    }
    r.hasShape = true;
    return true;
}

void ShapeInertia(const ColliderRecord& r, float mass, float outInertia[3]) {
    btVector3 inertia(0.0f, 0.0f, 0.0f);
    // Bullet computes no usable inertia for triangle meshes, so the solid box formula is applied
    // to the bounds. A 1 x 2 x 3 box of mass 12 gives (13, 10, 5).
    if (r.concave) {
        btVector3 lo, hi;
        r.shape->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 e = hi - lo;
        inertia = btVector3(e.y() * e.y() + e.z() * e.z(), e.x() * e.x() + e.z() * e.z(), e.x() * e.x() + e.y() * e.y()) *
                  (mass / 12.0f);
    } else {
        r.shape->calculateLocalInertia(mass, inertia);
    }
    for (int i = 0; i < 3; ++i) outInertia[i] = inertia[i];
}

}  // namespace kiln::detail
