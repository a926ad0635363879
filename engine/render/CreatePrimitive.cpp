/*
 * Builds a ready-made object for a primitive shape: a built-in mesh, the default material and a
 * collider chosen by shape.
 */
#include "engine/render/CreatePrimitive.h"

#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/detail/PrimitiveMeshes.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"

namespace kiln {

// The mesh is looked up before the object is created, so a type without one returns nullptr and
// leaves no half-built object behind.
GameObject* CreatePrimitive(PrimitiveType type) {
    Mesh* mesh = Mesh::GetBuiltinMesh(type);
    if (!mesh) return nullptr;
    GameObject* object = GameObject::Create(detail::PrimitiveName(type));
    object->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
    object->AddComponent<MeshRenderer>()->SetSharedMaterial(Material::defaultMaterial());
    // The colliders' defaults already match the shapes' unit sizes.
    switch (type) {
        case PrimitiveType::Cube: object->AddComponent<BoxCollider>(); break;
        case PrimitiveType::Sphere: object->AddComponent<SphereCollider>(); break;
        // A cylinder shares the capsule collider, so it collides with rounded ends.
        case PrimitiveType::Capsule:
        case PrimitiveType::Cylinder: object->AddComponent<CapsuleCollider>(); break;
        // The flat shapes collide with the very triangles they draw.
        case PrimitiveType::Plane:
        case PrimitiveType::Quad: object->AddComponent<MeshCollider>()->SetMesh(mesh->vertices(), mesh->triangles()); break;
    }
    return object;
}

}  // namespace kiln
