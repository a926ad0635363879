#pragma once

#include "engine/core/math/Vector3.h"

/// Bézier formulas of the path spline tool. Pure functions of their
/// arguments; t is the curve parameter, 0 at the first point and 1 at the
/// last. All but the quadratic derivative clamp t to [0, 1]; the quadratic
/// derivative extrapolates outside it.
class PathSplineTools final {
public:
    PathSplineTools() = delete;

    /// Cubic point: (1-t)^3 p0 + 3(1-t)^2 t p1 + 3(1-t) t^2 p2 + t^3 p3.
    static kiln::Vector3 GetPoint(kiln::Vector3 p0, kiln::Vector3 p1, kiln::Vector3 p2, kiln::Vector3 p3, float t);
    /// Cubic derivative: 3(1-t)^2 (p1-p0) + 6(1-t) t (p2-p1) + 3 t^2 (p3-p2).
    static kiln::Vector3 GetFirstDerivative(kiln::Vector3 p0, kiln::Vector3 p1, kiln::Vector3 p2, kiln::Vector3 p3,
                                            float t);
    /// Quadratic point: (1-t)^2 p0 + 2(1-t) t p1 + t^2 p2.
    static kiln::Vector3 GetPoint(kiln::Vector3 p0, kiln::Vector3 p1, kiln::Vector3 p2, float t);
    /// Quadratic derivative, t not clamped: 2(1-t) (p1-p0) + 2t (p2-p1).
    static kiln::Vector3 GetFirstDerivative(kiln::Vector3 p0, kiln::Vector3 p1, kiln::Vector3 p2, float t);
};
