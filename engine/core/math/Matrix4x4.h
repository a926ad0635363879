#pragma once

#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"
#include "engine/core/math/Vector4.h"

#include <string>

namespace kiln {

/// A 4x4 float matrix for transforms and projections. Plain value.
///
/// Storage is column-major (element (row, col) at data()[col * 4 + row]), so
/// data() can go straight to glUniformMatrix4fv with transpose = GL_FALSE.
/// Points are column vectors: M * p, and A * B applies B first. A
/// default-constructed matrix is the identity. Row and column indices are
/// 0..3; others assert and read element (0, 0).
struct Matrix4x4 {
    constexpr Matrix4x4() : _m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}
    /// From four columns.
    constexpr Matrix4x4(Vector4 column0, Vector4 column1, Vector4 column2, Vector4 column3)
        : _m{column0.x, column0.y, column0.z, column0.w, column1.x, column1.y, column1.z, column1.w,
             column2.x, column2.y, column2.z, column2.w, column3.x, column3.y, column3.z, column3.w} {}

    static constexpr Matrix4x4 identity() { return Matrix4x4(); }
    static constexpr Matrix4x4 zero() { return Matrix4x4(Vector4(), Vector4(), Vector4(), Vector4()); }

    float m(int row, int col) const { return _m[Index(row, col)]; }
    float& m(int row, int col) { return _m[Index(row, col)]; }
    float operator()(int row, int col) const { return _m[Index(row, col)]; }
    float& operator()(int row, int col) { return _m[Index(row, col)]; }
    Vector4 GetColumn(int index) const;
    Vector4 GetRow(int index) const;
    void SetColumn(int index, Vector4 column);
    void SetRow(int index, Vector4 row);
    /// The 16 elements, column-major; valid while this matrix lives.
    const float* data() const { return _m; }

    /// Translation * rotation * scale: scales first, then rotates, then moves.
    static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
    static Matrix4x4 Translate(Vector3 offset);
    static Matrix4x4 Rotate(Quaternion rotation);
    static Matrix4x4 Scale(Vector3 scale);
    /// OpenGL-style projection for a view space that looks down -z (the view
    /// matrix flips the engine's +z forward): z = -near maps to clip depth -1,
    /// z = -far to +1. fov is the vertical field of view in degrees; aspect is
    /// width / height.
    static Matrix4x4 Perspective(float fovDegrees, float aspect, float zNear, float zFar);
    /// OpenGL-style orthographic projection of the same view space: the box
    /// [left, right] x [bottom, top] x [-near, -far] maps to the clip cube.
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    /// The object-to-world matrix of something at `from` facing `to` with its
    /// up towards `up` (TRS(from, LookRotation(to - from, up), one)). Its
    /// inverse is a view matrix with +z forward.
    static Matrix4x4 LookAt(Vector3 from, Vector3 to, Vector3 up);

    /// The inverse; the zero matrix when this one is singular.
    Matrix4x4 inverse() const;
    Matrix4x4 transpose() const;
    float determinant() const;
    /// The rotation of the upper 3x3 with scale removed (its forward and up
    /// columns orthonormalised). Undefined shear gives a nearby rotation.
    Quaternion rotation() const;
    /// The scale such that TRS(GetPosition(), rotation(), lossyScale()) is
    /// close to this matrix; an odd number of mirrored axes shows as negative x.
    Vector3 lossyScale() const;
    Vector3 GetPosition() const { return {_m[12], _m[13], _m[14]}; }
    /// Exactly the identity (no tolerance).
    bool isIdentity() const;

    /// Full transform with perspective divide (skipped when w is 0).
    Vector3 MultiplyPoint(Vector3 point) const;
    /// Affine transform: rotation, scale and translation, no divide. Faster.
    Vector3 MultiplyPoint3x4(Vector3 point) const;
    /// Direction transform: no translation.
    Vector3 MultiplyVector(Vector3 vector) const;

    /// Four rows of four numbers, five decimals.
    std::string ToString() const;

private:
    // Checked in line (matrix code indexes in tight loops); a bad index goes
    // to the out-of-line report, which asserts and answers element (0, 0).
    static int Index(int row, int col) {
        if (static_cast<unsigned>(row) < 4u && static_cast<unsigned>(col) < 4u) return col * 4 + row;
        return BadIndex();
    }
    static int BadIndex();
    float _m[16];
};

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
Vector4 operator*(const Matrix4x4& m, Vector4 v);
/// Approximate: every column compares equal as a Vector4.
bool operator==(const Matrix4x4& a, const Matrix4x4& b);
inline bool operator!=(const Matrix4x4& a, const Matrix4x4& b) { return !(a == b); }

}  // namespace kiln
