#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"

#include <type_traits>

namespace kiln {

class Prefab;
class Transform;

/// Copies of templates and of live objects.
///
/// 1. Every object and component of the copy is made and every field is set
///    (references included), then Awake and OnEnable run object by object in
///    hierarchy order, all inside the call. A copy whose root is inactive gets
///    no Awake until it is activated.
/// 2. The copy's root is named "<name>(Clone)". With a parent it keeps its
///    local position, rotation and scale under the parent; the variants with
///    a position and rotation place the root there in world space.
/// 3. A copy of a live object copies registered fields only. References to
///    objects and components inside the copied hierarchy point into the copy;
///    references to anything outside (other objects, assets) stay as they were.
///    Without a parent the copy is a root at the original's world pose.
/// 4. The copy belongs to the parent's scene, else to the active scene.
///
/// Returns the copy's root, a loan for this block; nullptr for an empty
/// template or an original that is being destroyed. Allowed inside hooks.
GameObject* Instantiate(const Prefab& original, Transform* parent = nullptr);
GameObject* Instantiate(const Prefab& original, Vector3 position, Quaternion rotation, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, Vector3 position, Quaternion rotation, Transform* parent = nullptr);

namespace detail {
/// The component of `copy` that stands where `originalComponent` stands in its
/// hierarchy (same child path, same place among its object's components).
Component* MatchingComponent(const Component& originalComponent, GameObject& copy);
}  // namespace detail

/// Copies the object of `original` and returns the matching component of the copy.
template <class T, class = std::enable_if_t<std::is_base_of_v<Component, T>>>
T* Instantiate(const T& original, Transform* parent = nullptr) {
    GameObject* copy = Instantiate(original.gameObject(), parent);
    return copy ? dynamic_cast<T*>(detail::MatchingComponent(original, *copy)) : nullptr;
}
template <class T, class = std::enable_if_t<std::is_base_of_v<Component, T>>>
T* Instantiate(const T& original, Vector3 position, Quaternion rotation, Transform* parent = nullptr) {
    GameObject* copy = Instantiate(original.gameObject(), position, rotation, parent);
    return copy ? dynamic_cast<T*>(detail::MatchingComponent(original, *copy)) : nullptr;
}

}  // namespace kiln
