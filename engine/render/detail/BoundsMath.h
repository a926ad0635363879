#pragma once

#include "engine/core/math/Bounds.h"
#include "engine/core/math/Matrix4x4.h"

#include <cmath>

namespace kiln::detail {

/// The axis-aligned box around `local` moved by the affine part of `m`.
inline Bounds TransformAabb(const Matrix4x4& m, const Bounds& local) {
    Bounds result;
    result.center = m.MultiplyPoint3x4(local.center);
    const Vector3 e = local.extents;
    for (int row = 0; row < 3; ++row) {
        const float reach = std::fabs(m(row, 0) * e.x) + std::fabs(m(row, 1) * e.y) + std::fabs(m(row, 2) * e.z);
        if (row == 0) result.extents.x = reach;
        else if (row == 1) result.extents.y = reach;
        else result.extents.z = reach;
    }
    return result;
}

}  // namespace kiln::detail
