#pragma once

#include "engine/render/Mesh.h"

namespace kiln {

class GameObject;

/// A new active root object in the active scene, named after the shape
/// ("Cube"), with a MeshFilter naming the shape's shared built-in mesh
/// (Mesh::GetBuiltinMesh), a MeshRenderer with Material::defaultMaterial(),
/// and a collider of the shape's size: a BoxCollider (cube), SphereCollider
/// (sphere), CapsuleCollider (capsule and cylinder) or MeshCollider with the
/// mesh's triangles (plane and quad). The object is a loan for the current
/// block. Main thread only.
GameObject* CreatePrimitive(PrimitiveType type);

}  // namespace kiln
