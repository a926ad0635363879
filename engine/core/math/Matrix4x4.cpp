/*
 * Builds, combines, inverts and applies 4x4 matrices for column vectors, so in a * b the
 * right-hand matrix acts first. Elements are stored column by column, and translation sits in
 * column 3. TRS extends Rotate, and LookAt goes through TRS; rotation and lossyScale take such a
 * matrix apart again. Inverse and determinant work in double and narrow only at the end.
 */
#include "engine/core/math/Matrix4x4.h"

#include "engine/runtime/Debug.h"

#include <cstdio>

namespace kiln {

// Reports the bad index, then yields 0, a valid row or column, should execution continue past the
// assert.
int Matrix4x4::BadIndex() {
    KILN_ASSERT(false, "Matrix4x4 row and column must be 0..3");
    return 0;
}

Vector4 Matrix4x4::GetColumn(int index) const {
    return {m(0, index), m(1, index), m(2, index), m(3, index)};
}

Vector4 Matrix4x4::GetRow(int index) const {
    return {m(index, 0), m(index, 1), m(index, 2), m(index, 3)};
}

void Matrix4x4::SetColumn(int index, Vector4 column) {
    for (int row = 0; row < 4; ++row) m(row, index) = column[row];
}

void Matrix4x4::SetRow(int index, Vector4 row) {
    for (int col = 0; col < 4; ++col) m(index, col) = row[col];
}

// Equals Translate * Rotate * Scale without the two full products. Scaling whole columns of the
// rotation applies scale before rotation; scaling rows would apply it after. With no rotation,
// scale (2, 1, 1) and position (5, 0, 0), the point (1, 0, 0) goes to (7, 0, 0).
Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion rotation, Vector3 scale) {
    Matrix4x4 r = Rotate(rotation);
    for (int row = 0; row < 3; ++row) {
        r(row, 0) *= scale.x;
        r(row, 1) *= scale.y;
        r(row, 2) *= scale.z;
    }
    r(0, 3) = position.x;
    r(1, 3) = position.y;
    r(2, 3) = position.z;
    return r;
}

// Writes only the last column, so it depends on a default-constructed matrix being the identity,
// as do Rotate, Scale and Ortho.
Matrix4x4 Matrix4x4::Translate(Vector3 offset) {
    Matrix4x4 result;
    result(0, 3) = offset.x;
    result(1, 3) = offset.y;
    result(2, 3) = offset.z;
    return result;
}

// Expects a unit quaternion; another length gives a matrix that is not a pure rotation. For 90
// degrees about z, z and w are both about 0.707, so zz and wz are 1: column 0 becomes (0, 1, 0),
// and the x axis turns onto y.
Matrix4x4 Matrix4x4::Rotate(Quaternion q) {
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    Matrix4x4 r;
    r(0, 0) = 1.0f - (yy + zz);
    r(1, 0) = xy + wz;
    r(2, 0) = xz - wy;
    r(0, 1) = xy - wz;
    r(1, 1) = 1.0f - (xx + zz);
    r(2, 1) = yz + wx;
    r(0, 2) = xz + wy;
    r(1, 2) = yz - wx;
    r(2, 2) = 1.0f - (xx + yy);
    return r;
}

Matrix4x4 Matrix4x4::Scale(Vector3 scale) {
    Matrix4x4 result;
    result(0, 0) = scale.x;
    result(1, 1) = scale.y;
    result(2, 2) = scale.z;
    return result;
}

// The field of view is vertical: y is scaled by f alone, while x is also divided by aspect. Depth
// runs from -1 at zNear to 1 at zFar. With planes 1 and 3 the depth terms are -2 and -3: z = -3
// gives 3, and dividing by w = 3 gives 1. The planes must differ and aspect must not be 0.
Matrix4x4 Matrix4x4::Perspective(float fovDegrees, float aspect, float zNear, float zFar) {
    const float f = 1.0f / std::tan(fovDegrees * Mathf::Deg2Rad * 0.5f);
    // Starts from zero rather than the identity, because element (3, 3) must be 0 for w to depend
    // on z alone.
    Matrix4x4 p = zero();
    p(0, 0) = f / aspect;
    p(1, 1) = f;
    p(2, 2) = (zFar + zNear) / (zNear - zFar);
    p(2, 3) = 2.0f * zFar * zNear / (zNear - zFar);
    // Makes w equal to -z, so visible points lie along negative z and the later divide by w
    // shrinks distant ones.
    p(3, 2) = -1.0f;
    return p;
}

// Maps each range onto [-1, 1] with a scale and an offset: left 0 and right 10 give 0.2 and -1, so
// x = 10 lands on 1. The bottom row stays that of the identity, so no perspective divide arises.
// Opposite planes must differ, or the divisions break down.
Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    Matrix4x4 o;
    o(0, 0) = 2.0f / (right - left);
    o(1, 1) = 2.0f / (top - bottom);
    o(2, 2) = -2.0f / (zFar - zNear);
    o(0, 3) = -(right + left) / (right - left);
    o(1, 3) = -(top + bottom) / (top - bottom);
    o(2, 3) = -(zFar + zNear) / (zFar - zNear);
    return o;
}

// This is a placement, not a view matrix: it puts the local origin at from and turns the local
// axes towards to. Going from the outer space into the local one takes its inverse.
Matrix4x4 Matrix4x4::LookAt(Vector3 from, Vector3 to, Vector3 up) {
    return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::one());
}

Matrix4x4 Matrix4x4::inverse() const {
    // Cofactor expansion in double: exact enough for badly scaled projections.
    double a[16];
    for (int i = 0; i < 16; ++i) a[i] = _m[i];
    double inv[16];
    // Each inv entry is a signed 3x3 cofactor, already placed in transposed position, so dividing
    // by the determinant finishes the inverse. The signs alternate like a chessboard; a single
    // wrong index or sign here spoils just one element and is easy to miss.
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];

    // Reuses four finished cofactors to expand the determinant along the first four stored
    // elements.
    const double det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // A singular matrix, or one holding NaN or infinity that reaches the determinant, yields the
    // zero matrix. The test is for exactly zero, so a nearly singular matrix is still inverted and
    // may give huge elements.
    if (det == 0.0 || !std::isfinite(det)) return zero();
    Matrix4x4 result;
    for (int i = 0; i < 16; ++i) result._m[i] = static_cast<float>(inv[i] / det);
    return result;
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 t;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) t(row, col) = m(col, row);
    return t;
}

float Matrix4x4::determinant() const {
    auto e = [this](int row, int col) { return static_cast<double>(m(row, col)); };
    // Laplace expansion along the first row using 2x2 minors of the lower rows.
    const double s0 = e(2, 0) * e(3, 1) - e(3, 0) * e(2, 1);
    const double s1 = e(2, 0) * e(3, 2) - e(3, 0) * e(2, 2);
    const double s2 = e(2, 0) * e(3, 3) - e(3, 0) * e(2, 3);
    const double s3 = e(2, 1) * e(3, 2) - e(3, 1) * e(2, 2);
    const double s4 = e(2, 1) * e(3, 3) - e(3, 1) * e(2, 3);
    const double s5 = e(2, 2) * e(3, 3) - e(3, 2) * e(2, 3);
    // Each c value is the 3x3 minor of the lower rows with the column of its number left out; the
    // final sum alternates their signs.
    const double c0 = e(1, 1) * s5 - e(1, 2) * s4 + e(1, 3) * s3;
    const double c1 = e(1, 0) * s5 - e(1, 2) * s2 + e(1, 3) * s1;
    const double c2 = e(1, 0) * s4 - e(1, 1) * s2 + e(1, 3) * s0;
    const double c3 = e(1, 0) * s3 - e(1, 1) * s1 + e(1, 2) * s0;
    return static_cast<float>(e(0, 0) * c0 - e(0, 1) * c1 + e(0, 2) * c2 - e(0, 3) * c3);
}

// Uses column 2 as forward and column 1 as up. Column 0 is not read, so mirroring along x leaves
// the rotation unchanged and shows up in lossyScale instead.
Quaternion Matrix4x4::rotation() const {
    return Quaternion::LookRotation(GetColumn(2).ToVector3(), GetColumn(1).ToVector3());
}

// Projects each column onto the matching rotated axis, which keeps the sign that a plain length
// would lose: an unrotated scale of (-2, 1, 1) comes back with x = -2. Under shear, the part of a
// column lying off its axis is dropped.
Vector3 Matrix4x4::lossyScale() const {
    const Quaternion r = rotation();
    return {Vector3::Dot(GetColumn(0).ToVector3(), r * Vector3::right()),
            Vector3::Dot(GetColumn(1).ToVector3(), r * Vector3::up()),
            Vector3::Dot(GetColumn(2).ToVector3(), r * Vector3::forward())};
}

bool Matrix4x4::isIdentity() const {
    for (int i = 0; i < 16; ++i) {
        // Indices 0, 5, 10 and 15 are the diagonal. The comparison is exact, unlike operator==,
        // which compares columns with Vector4's approximate equality.
        const float expected = (i % 5 == 0) ? 1.0f : 0.0f;
        if (_m[i] != expected) return false;
    }
    return true;
}

// Needed for projections, where w varies. For matrices whose bottom row is (0, 0, 0, 1), w is 1
// and MultiplyPoint3x4 gives the same result with less work.
Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    Vector3 r = MultiplyPoint3x4(p);
    const float w = m(3, 0) * p.x + m(3, 1) * p.y + m(3, 2) * p.z + m(3, 3);
    // With w = 0 the point has no finite image, so the undivided result is returned.
    if (w != 0.0f) r /= w;
    return r;
}

Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
    return {m(0, 0) * p.x + m(0, 1) * p.y + m(0, 2) * p.z + m(0, 3),
            m(1, 0) * p.x + m(1, 1) * p.y + m(1, 2) * p.z + m(1, 3),
            m(2, 0) * p.x + m(2, 1) * p.y + m(2, 2) * p.z + m(2, 3)};
}

// Leaves out column 3, so directions and offsets ignore translation but still take on rotation and
// scale.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    return {m(0, 0) * v.x + m(0, 1) * v.y + m(0, 2) * v.z,
            m(1, 0) * v.x + m(1, 1) * v.y + m(1, 2) * v.z,
            m(2, 0) * v.x + m(2, 1) * v.y + m(2, 2) * v.z};
}

std::string Matrix4x4::ToString() const {
    std::string text;
    char line[128];
    for (int row = 0; row < 4; ++row) {
        std::snprintf(line, sizeof line, "%.5f\t%.5f\t%.5f\t%.5f\n", m(row, 0), m(row, 1), m(row, 2), m(row, 3));
        text += line;
    }
    return text;
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    // A column at a time, its four rows side by side (the compiler packs
    // them); each element is still summed from 0 in k order.
    const float* am = a.data();
    const float* bm = b.data();
    float sum[4][4] = {};
    for (int col = 0; col < 4; ++col)
        for (int k = 0; k < 4; ++k) {
            // Column col of the product is the sum of a's columns, each weighted by one element of
            // b's column col; bk is the weight for a's column k.
            const float bk = bm[col * 4 + k];
            for (int row = 0; row < 4; ++row) sum[col][row] += am[k * 4 + row] * bk;
        }
    return {Vector4(sum[0][0], sum[0][1], sum[0][2], sum[0][3]), Vector4(sum[1][0], sum[1][1], sum[1][2], sum[1][3]),
            Vector4(sum[2][0], sum[2][1], sum[2][2], sum[2][3]), Vector4(sum[3][0], sum[3][1], sum[3][2], sum[3][3])};
}

// Keeps w and does no divide: an input w of 1 adds the translation column, and 0 leaves it out.
Vector4 operator*(const Matrix4x4& m, Vector4 v) {
    return {m(0, 0) * v.x + m(0, 1) * v.y + m(0, 2) * v.z + m(0, 3) * v.w,
            m(1, 0) * v.x + m(1, 1) * v.y + m(1, 2) * v.z + m(1, 3) * v.w,
            m(2, 0) * v.x + m(2, 1) * v.y + m(2, 2) * v.z + m(2, 3) * v.w,
            m(3, 0) * v.x + m(3, 1) * v.y + m(3, 2) * v.z + m(3, 3) * v.w};
}

bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
    for (int col = 0; col < 4; ++col)
        if (a.GetColumn(col) != b.GetColumn(col)) return false;
    return true;
}

}  // namespace kiln
