#pragma once

#include "engine/core/math/Vector3.h"

#include <string>

namespace kiln {

/// A half-line from origin along direction. Plain value.
///
/// The constructor normalises direction (a zero direction stays zero, and
/// then GetPoint always returns the origin). Assigning the field directly
/// skips that: assign a unit vector.
struct Ray {
    Vector3 origin;
    Vector3 direction = Vector3::forward();

    constexpr Ray() = default;
    Ray(Vector3 originValue, Vector3 directionValue) : origin(originValue), direction(directionValue.normalized()) {}

    /// The point distance units along the ray (negative: behind the origin).
    constexpr Vector3 GetPoint(float distance) const { return origin + direction * distance; }
    /// "Origin: (..), Dir: (..)".
    std::string ToString() const { return "Origin: " + origin.ToString() + ", Dir: " + direction.ToString(); }
};

}  // namespace kiln
