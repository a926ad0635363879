/*
 * Moves 2D points and directions between local and outer space using two cached axes. Changes to
 * the angle or the mirroring run UpdateAxes, and the transform methods rely on those axes being
 * current. Inverses use the transposed axes, which works because the axes are perpendicular unit
 * vectors.
 */
#include "foundation/math/Transform2d.h"

#include "foundation/collections/detail/TextForm.h"

#include <cmath>

using kiln::Vector2;

Transform2d::Transform2d() : Transform2d(Vector2::zero(), 0.0f) {}

Transform2d::Transform2d(Vector2 position, float rotation) : _position(position), _rotation(rotation) { UpdateAxes(); }

Transform2d Transform2d::Identity() {
    // Built on first use, so other static initialisers may already ask for it.
    static const Transform2d identity(Vector2::zero(), 0.0f);
    return identity;
}

void Transform2d::Rotation(float radians) {
    _rotation = radians;
    UpdateAxes();
}

void Transform2d::_setIsRightHanded(bool value) {
    _isRightHanded = value;
    UpdateAxes();
}

void Transform2d::IsRotated(bool value) {
    if (!value) Rotation(0.0f);
}

Vector2 Transform2d::operator[](int axis) const {
    switch (axis) {
        case 0:
            return _xaxis;
        case 1:
            return _yaxis;
        default:
            return Vector2::zero();
    }
}

// A mirrored transform stays mirrored, so its x axis becomes (-1, 0) and the shortcut remains off.
void Transform2d::SetIdentity() {
    _position = Vector2::zero();
    _rotation = 0.0f;
    UpdateAxes();
}

Vector2 Transform2d::TransformPoint(Vector2 p) const {
    if (IsShortcut()) return _position + p;
    return _position + p.x * _xaxis + p.y * _yaxis;
}

Vector2 Transform2d::TransformDirection(Vector2 d) const {
    if (IsShortcut()) return d;
    return d.x * _xaxis + d.y * _yaxis;
}

Vector2 Transform2d::InverseTransformPoint(Vector2 p) const {
    if (IsShortcut()) return p - _position;
    // The position is removed before turning back, the reverse of TransformPoint. With position
    // (5,0) and a quarter turn, (1,0) maps to (5,1); here the offset (0,1) returns to (1,0).
    return (p.x - _position.x) * _transposedXaxis() + (p.y - _position.y) * _transposedYaxis();
}

Vector2 Transform2d::InverseTransformDirection(Vector2 d) const {
    if (IsShortcut()) return d;
    return d.x * _transposedXaxis() + d.y * _transposedYaxis();
}

void Transform2d::UpdateAxes() {
    const float c = std::cos(_rotation);
    const float s = std::sin(_rotation);
    // The mirrored matrix is symmetric and so its own inverse: directions transform the same way
    // in both directions.
    if (_isRightHanded) {
        _xaxis = {-c, s};
        _yaxis = {s, c};
    } else {
        _xaxis = {c, s};
        _yaxis = {-s, c};
    }
}

std::string Transform2d::ToString() const {
    return "[" + _position.ToString() + "," + PelkoEngine::detail::FloatText(_rotation) + "]";
}
