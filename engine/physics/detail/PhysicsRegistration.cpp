#include "engine/physics/detail/PhysicsRegistration.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Joint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace kiln::detail {

void RegisterPhysicsModule() {
    RegisterHingeJoint();
    RegisterPhysicMaterial();
    RegisterRigidbody();
    // Every component and asset type by name, whether or not a linked file
    // refers to it (a scene may name any of them).
    BoxCollider::StaticType();
    CapsuleCollider::StaticType();
    Collider::StaticType();
    FixedJoint::StaticType();
    HingeJoint::StaticType();
    Joint::StaticType();
    MeshCollider::StaticType();
    PhysicMaterial::StaticType();
    Rigidbody::StaticType();
    SphereCollider::StaticType();
}

}  // namespace kiln::detail
