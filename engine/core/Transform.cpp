/*
 * Keeps each object's local position, rotation and scale, and derives world values from them
 * through a lazily refreshed cache. World setters convert their argument into the parent's space
 * and pass it to the local setters, which store it and call Invalidate to mark the subtree stale;
 * matrix reads, and pose reads on a child, go through UpdateWorld, which refreshes ancestors
 * first. A transform whose cache is fresh therefore has only fresh ancestors, and a stale one has
 * only stale descendants. The hierarchy half keeps parent pointers, child lists and the object
 * store's root list in step, with SetParent carrying scene and active state along.
 */
#include "engine/core/Transform.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/detail/ObjectAccess.h"
#include "engine/core/detail/ObjectStore.h"
#include "engine/runtime/Debug.h"

#include <algorithm>

namespace kiln {

void Transform::Reflect(TypeBuilder<Transform>& type) {
    // The registered names are short, but the values are the local ones, so data holds poses
    // relative to the parent.
    type.Field("position", &Transform::_localPosition)
        .Field("rotation", &Transform::_localRotation)
        .Field("scale", &Transform::_localScale);
}

Transform::~Transform() = default;

// The flag and the counter change before the early return, so a second move of an already stale
// transform still counts here. Its descendants are not counted again until something reads their
// world values and makes them fresh.
void Transform::Invalidate() {
    _hasChanged = true;
    ++_poseVersion;
    if (_worldDirty) return;   // everything below is already dirty
    // Set before the children are visited; the walk goes down the whole fresh part of the subtree
    // and stops at each branch that is stale already.
    _worldDirty = true;
    for (Transform* child : _children) child->Invalidate();
}

void Transform::UpdateWorld() const {
    if (!_worldDirty) return;
    const Matrix4x4 local = Matrix4x4::TRS(_localPosition, _localRotation, _localScale);
    if (_parent) {
        // Asking the parent for its matrix refreshes it first, and so on up to the root. This
        // recursion is what keeps every ancestor of a fresh transform fresh, which the early
        // return in Invalidate depends on.
        _localToWorld = _parent->localToWorldMatrix() * local;
        // The rotation is composed separately because the matrix also contains scale. Normalizing
        // keeps rounding errors from building up down a deep chain.
        _worldRotation = (_parent->rotation() * _localRotation).normalized();
    } else {
        _localToWorld = local;
        _worldRotation = _localRotation;
    }
    _worldDirty = false;
}

void Transform::SetLocalPosition(Vector3 position) {
    _localPosition = position;
    Invalidate();
}

void Transform::SetLocalRotation(Quaternion rotation) {
    // Normalizing here covers the world setters and Rotate too, since they all end in this method,
    // so repeated small turns do not drift from unit length.
    _localRotation = rotation.normalized();
    Invalidate();
}

void Transform::SetLocalScale(Vector3 scale) {
    _localScale = scale;
    detail::ObjectStore::Get().NoteSceneChange();
    Invalidate();
}

Vector3 Transform::localEulerAngles() const { return _localRotation.eulerAngles(); }

void Transform::SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }

Vector3 Transform::position() const {
    // A root's local position is its world position, so this shortcut leaves the cache alone and a
    // root may stay stale after being read.
    if (!_parent) return _localPosition;
    UpdateWorld();
    return _localToWorld.GetPosition();
}

void Transform::SetPosition(Vector3 position) {
    SetLocalPosition(_parent ? _parent->InverseTransformPoint(position) : position);
}

Quaternion Transform::rotation() const {
    if (!_parent) return _localRotation;
    UpdateWorld();
    return _worldRotation;
}

void Transform::SetRotation(Quaternion rotation) {
    // World rotation is parent * local, so the local one is inverse(parent) * world. The order of
    // the factors matters, as quaternion products do not commute.
    SetLocalRotation(_parent ? Quaternion::Inverse(_parent->rotation()) * rotation : rotation);
}

Vector3 Transform::eulerAngles() const { return rotation().eulerAngles(); }

void Transform::SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }

void Transform::SetPositionAndRotation(Vector3 position, Quaternion rotation) {
    if (!_parent) {  // a root: both are local values, one invalidation
        _localPosition = position;
        _localRotation = rotation.normalized();
        Invalidate();
        return;
    }
    // Each call converts against the parent only, so neither result depends on the other; the cost
    // is two invalidations.
    SetPosition(position);
    SetRotation(rotation);
}

// Multiplies the local scales component by component up to the root and ignores rotations: a local
// x scale of 2 under a parent with 3 gives 6.
Vector3 Transform::lossyScale() const {
    Vector3 scale = _localScale;
    for (const Transform* p = _parent; p; p = p->_parent) scale = Vector3::Scale(scale, p->_localScale);
    return scale;
}

Vector3 Transform::right() const { return rotation() * Vector3::right(); }
Vector3 Transform::up() const { return rotation() * Vector3::up(); }
Vector3 Transform::forward() const { return rotation() * Vector3::forward(); }
void Transform::SetRight(Vector3 direction) { SetRotation(Quaternion::FromToRotation(Vector3::right(), direction)); }
void Transform::SetUp(Vector3 direction) { SetRotation(Quaternion::FromToRotation(Vector3::up(), direction)); }
void Transform::SetForward(Vector3 direction) { SetRotation(Quaternion::LookRotation(direction)); }

// The reference points at the cache itself, so its contents change at the next refresh after a
// move. Copy the matrix to keep an old pose.
const Matrix4x4& Transform::localToWorldMatrix() const {
    UpdateWorld();
    return _localToWorld;
}

// The inverse is computed anew at each call, and every InverseTransformPoint or
// InverseTransformVector pays for it. Keep the result when converting many points.
Matrix4x4 Transform::worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

Vector3 Transform::TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
Vector3 Transform::InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
Vector3 Transform::TransformDirection(Vector3 d) const { return rotation() * d; }
Vector3 Transform::InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
Vector3 Transform::TransformVector(Vector3 v) const { return localToWorldMatrix().MultiplyVector(v); }
Vector3 Transform::InverseTransformVector(Vector3 v) const { return worldToLocalMatrix().MultiplyVector(v); }

void Transform::Translate(Vector3 translation, bool relativeToSelf) {
    // TransformDirection applies rotation only, so a self-relative move of length 1 covers one
    // world unit even on an object scaled by 2.
    SetPosition(position() + (relativeToSelf ? TransformDirection(translation) : translation));
}

void Transform::Rotate(Vector3 eulerDegrees, bool relativeToSelf) {
    const Quaternion delta = Quaternion::Euler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes; multiplying on the left, as
    // below, turns about the world axes.
    if (relativeToSelf) SetLocalRotation(_localRotation * delta);
    else SetRotation(delta * rotation());
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
    const Quaternion q = Quaternion::AngleAxis(degrees, axis);
    // The offset from the pivot is rotated and added back. For a pivot at x = 1 and a position at
    // x = 3, a half turn about the y axis turns the offset 2 into -2 and ends at x = -1.
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(Vector3 worldPosition, Vector3 worldUp) {
    const Vector3 direction = worldPosition - position();
    // The limit is on the squared length, so targets nearer than about 1e-6 units give no usable
    // direction and the rotation stays as it was.
    if (direction.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(direction, worldUp));
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->_parent) t = t->_parent;
    return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
    if (!KILN_ASSERT(index >= 0 && index < childCount(), "GetChild: index out of range; check childCount first")) return nullptr;
    return _children[static_cast<std::size_t>(index)];
}

// The store keeps the roots of all scenes in one list, so only earlier roots of the same scene are
// counted. With roots A (scene 1), B (scene 2), C (scene 1), C gets index 1.
int Transform::RootSiblingIndex() const {
    int index = 0;
    for (GameObject* root : detail::ObjectStore::Get().roots()) {
        if (root == &gameObject()) return index;
        if (root->scene() == gameObject().scene()) ++index;
    }
    return 0;
}

int Transform::GetSiblingIndex() const {
    if (!_parent) return RootSiblingIndex();
    auto it = std::find(_parent->_children.begin(), _parent->_children.end(), this);
    return static_cast<int>(it - _parent->_children.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!_parent) {
        auto& roots = detail::ObjectStore::Get().roots();
        auto it = std::find(roots.begin(), roots.end(), &gameObject());
        if (it == roots.end()) return;
        roots.erase(it);
        index = std::clamp(index, 0, static_cast<int>(roots.size()));
        roots.insert(roots.begin() + index, &gameObject());
        return;
    }
    auto& siblings = _parent->_children;
    // Removing first makes the index the final position. Moving A to 2 in [A, B, C] leaves [B, C],
    // and inserting at 2 gives [B, C, A]. This relies on a child being present in its parent's
    // list.
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

// The huge index is clamped to the end of the list.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// A name without a slash matches direct children only. With a path, the first part selects a child
// and the rest is searched below it; when that fails, the loop goes on to later children of the
// same name, so "a/b" is found even if only the second "a" has a "b".
Transform* Transform::Find(std::string_view path) const {
    const std::size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (Transform* child : _children) {
        if (child->gameObject().name() != head) continue;
        if (slash == std::string_view::npos) return child;
        if (Transform* found = child->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == &ancestor) return true;
    return false;
}

void Transform::DetachChildren() {
    // Iterates over a copy because each SetParent call erases the child from _children.
    const std::vector<Transform*> children = _children;
    for (Transform* child : children) child->SetParent(nullptr, true);
}

// Afterwards the object is in neither a child list nor the root list, so a caller that keeps it
// must attach it or add it as a root, as SetParent does.
void Transform::DetachFromParent() {
    if (_parent) {
        auto& siblings = _parent->_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        _parent = nullptr;
    } else {
        detail::ObjectStore::Get().RemoveRoot(gameObject());
    }
}

void Transform::AttachChild(Transform* child, int index) {
    child->_parent = this;
    index = std::clamp(index, 0, static_cast<int>(_children.size()));
    _children.insert(_children.begin() + index, child);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    // IsChildOf is true for the transform itself, so this also refuses self-parenting. A cycle
    // would make the upward loops in root and lossyScale run forever.
    if (parent && parent->IsChildOf(*this)) {
        Debug::LogError("SetParent: " + gameObject().ToString() + " cannot become a child of itself or of its own descendant", this);
        return;
    }
    // The world pose must be read before detaching, since it depends on the old parent.
    const Vector3 worldPosition = position();
    const Quaternion worldRotation = rotation();
    const Vector3 worldScale = lossyScale();
    DetachFromParent();
    detail::ObjectStore::Get().NoteSceneChange();
    GameObject& go = gameObject();
    if (parent) {
        parent->AttachChild(this, parent->childCount());
        // A subtree moved under another scene's object moves into that scene.
        const int scene = ObjectAccess::sceneHandle(parent->gameObject());
        go.WalkHierarchy(true, [scene](const GameObject& g) {
            ObjectAccess::sceneHandle(const_cast<GameObject&>(g)) = scene;
            return true;
        });
    } else {
        detail::ObjectStore::Get().AddRoot(go);
    }
    // A root read through position() can still be stale here, and Invalidate would then return
    // before reaching the children, leaving their change flags and counters untouched.
    _worldDirty = false;   // force Invalidate to walk down
    Invalidate();
    if (worldPositionStays) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        // Divides out the new parent's scale: a world scale of 6 under a parent scale of 2 becomes
        // a local 3. Where the parent's component is 0 no local value can restore it, so the world
        // value is stored undivided.
        const Vector3 parentScale = parent ? parent->lossyScale() : Vector3::one();
        auto safeDiv = [](float a, float b) { return b == 0.0f ? a : a / b; };
        SetLocalScale({safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y), safeDiv(worldScale.z, parentScale.z)});
    }
    // Runs once the new parent is in place, because activity is inherited: an active object moved
    // under an inactive parent becomes inactive in the hierarchy. Having no parent counts as
    // active.
    const bool parentActive = !parent || parent->gameObject().activeInHierarchy();
    ObjectAccess::PropagateActive(go, go.activeSelf() && parentActive);
}

}  // namespace kiln
