#pragma once

#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector3.h"

#include <string>

namespace kiln {

/// An axis-aligned rectangle: position (x, y) of its minimum corner plus width
/// and height. In screen space y = 0 is the bottom edge. Plain value.
///
/// Setting one edge (SetXMin, SetYMax, ...) keeps the opposite edge where it
/// is. A negative width or height is stored as given: then xMin > xMax, and
/// Contains/Overlaps see nothing inside unless allowInverse is set.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float xValue, float yValue, float widthValue, float heightValue)
        : x(xValue), y(yValue), width(widthValue), height(heightValue) {}
    constexpr Rect(Vector2 positionValue, Vector2 sizeValue)
        : x(positionValue.x), y(positionValue.y), width(sizeValue.x), height(sizeValue.y) {}

    static constexpr Rect zero() { return {}; }
    static constexpr Rect MinMaxRect(float xMin, float yMin, float xMax, float yMax) {
        return {xMin, yMin, xMax - xMin, yMax - yMin};
    }

    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 position() const { return {x, y}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr Vector2 min() const { return {xMin(), yMin()}; }
    constexpr Vector2 max() const { return {xMax(), yMax()}; }

    constexpr void SetXMin(float value) { const float oldMax = xMax(); x = value; width = oldMax - x; }
    constexpr void SetYMin(float value) { const float oldMax = yMax(); y = value; height = oldMax - y; }
    constexpr void SetXMax(float value) { width = value - x; }
    constexpr void SetYMax(float value) { height = value - y; }
    constexpr void SetMin(Vector2 value) { SetXMin(value.x); SetYMin(value.y); }
    constexpr void SetMax(Vector2 value) { SetXMax(value.x); SetYMax(value.y); }
    /// Moves the rectangle; size kept.
    constexpr void SetPosition(Vector2 value) { x = value.x; y = value.y; }
    constexpr void SetCenter(Vector2 value) { x = value.x - width * 0.5f; y = value.y - height * 0.5f; }
    /// Keeps the minimum corner.
    constexpr void SetSize(Vector2 value) { width = value.x; height = value.y; }
    constexpr void Set(float newX, float newY, float newWidth, float newHeight) {
        x = newX; y = newY; width = newWidth; height = newHeight;
    }

    /// xMin <= p.x < xMax and yMin <= p.y < yMax: the minimum edges are
    /// inside, the maximum edges outside, so rectangles that tile a screen
    /// never both contain a point. allowInverse also accepts negative sizes.
    bool Contains(Vector2 point, bool allowInverse = false) const;
    /// z ignored.
    bool Contains(Vector3 point, bool allowInverse = false) const { return Contains(point.ToVector2(), allowInverse); }
    /// True when the interiors overlap (rectangles that only share an edge do not).
    bool Overlaps(const Rect& other, bool allowInverse = false) const;

    /// The point at normalised coordinates (0..1 across each side, clamped).
    static Vector2 NormalizedToPoint(const Rect& rect, Vector2 normalized);
    /// The normalised coordinates of point, clamped to [0, 1].
    static Vector2 PointToNormalized(const Rect& rect, Vector2 point);

    /// "(x:.., y:.., width:.., height:..)" with two decimals.
    std::string ToString() const;
};

/// Exact comparison of the four fields.
constexpr bool operator==(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
constexpr bool operator!=(const Rect& a, const Rect& b) { return !(a == b); }

}  // namespace kiln
