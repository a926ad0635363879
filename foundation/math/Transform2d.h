#pragma once

#include "engine/core/math/Vector2.h"

#include <string>

/// A 2D rigid transform: a position, an angle (radians, counter-clockwise)
/// and the two axis vectors that follow from it, optionally mirrored. Plain
/// value, copied by assignment.
///
/// The axes are recomputed whenever the rotation or the mirroring changes.
/// When the rotation is exactly 0 and the transform is not mirrored, the
/// transforms take a shortcut that only adds or subtracts the position.
class Transform2d final {
public:
    /// Position zero, rotation 0, not mirrored.
    Transform2d();
    Transform2d(kiln::Vector2 position, float rotation);

    /// A copy of the identity transform (position zero, rotation 0, not mirrored).
    static Transform2d Identity();

    kiln::Vector2 Position() const { return _position; }
    /// Changes nothing else.
    void Position(kiln::Vector2 value) { _position = value; }
    float Rotation() const { return _rotation; }
    void Rotation(float radians);
    bool IsRightHanded() const { return _isRightHanded; }
    void IsRightHanded(bool value) { _setIsRightHanded(value); }
    void _setIsRightHanded(bool value);
    bool IsRotated() const { return _rotation != 0.0f; }
    /// false sets the rotation to 0; true does nothing.
    void IsRotated(bool value);

    /// The x axis, negated when mirrored.
    kiln::Vector2 Right() const { return _isRightHanded ? -_xaxis : _xaxis; }
    /// The negated x axis, or the x axis itself when mirrored.
    kiln::Vector2 Left() const { return _isRightHanded ? _xaxis : -_xaxis; }
    kiln::Vector2 Up() const { return _yaxis; }

    kiln::Vector2 _transposedXaxis() const { return {_xaxis.x, _yaxis.x}; }
    kiln::Vector2 _transposedYaxis() const { return {_xaxis.y, _yaxis.y}; }

    /// 0 the x axis, 1 the y axis, any other index the zero vector.
    kiln::Vector2 operator[](int axis) const;
    /// Component `component` of axis `axis` (the vector's indexer asserts
    /// outside 0..1).
    float operator()(int axis, int component) const { return (*this)[axis][component]; }

    /// Position zero and rotation 0; the mirroring is kept.
    void SetIdentity();

    kiln::Vector2 TransformPoint(kiln::Vector2 p) const;
    kiln::Vector2 TransformDirection(kiln::Vector2 d) const;
    kiln::Vector2 InverseTransformPoint(kiln::Vector2 p) const;
    kiln::Vector2 InverseTransformDirection(kiln::Vector2 d) const;

    /// Not mirrored: x axis (cos, sin), y axis (-sin, cos). Mirrored: x axis
    /// (-cos, sin), y axis (sin, cos).
    void UpdateAxes();

    /// "[position,rotation]": the vector's own text form and the rotation in
    /// the invariant shortest float form.
    std::string ToString() const;

private:
    bool IsShortcut() const { return _rotation == 0.0f && !_isRightHanded; }

    kiln::Vector2 _xaxis;
    kiln::Vector2 _yaxis;
    kiln::Vector2 _position;
    float _rotation = 0.0f;
    bool _isRightHanded = false;
};
