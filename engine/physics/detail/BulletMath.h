#pragma once

#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"

#include <LinearMath/btTransform.h>

// The engine's frame is left-handed and Bullet's maths is written for a
// right-handed one, but both use the same formulas (cross product, quaternion
// product and rotation), so values cross unchanged.
namespace kiln::detail {

inline btVector3 ToBt(Vector3 v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 FromBt(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(Quaternion q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.x(), q.y(), q.z(), q.w()); }
inline btTransform ToBt(Vector3 position, Quaternion rotation) { return btTransform(ToBt(rotation), ToBt(position)); }

}  // namespace kiln::detail
