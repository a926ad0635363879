/*
 * Tests points and rectangles against edges computed from position and size, and maps between
 * points and normalised coordinates. Each test first picks either the stored edges or an ordered
 * copy.
 */
#include "engine/core/math/Rect.h"

#include <cstdio>

namespace kiln {

namespace {

// The rectangle with non-negative size covering the same area.
Rect OrderedCopy(const Rect& r) {
    // With x = 10 and width = -4 the edges are 10 and 6, so the copy has x = 6 and width = 4.
    return Rect::MinMaxRect(Mathf::Min(r.xMin(), r.xMax()), Mathf::Min(r.yMin(), r.yMax()),
                            Mathf::Max(r.xMin(), r.xMax()), Mathf::Max(r.yMin(), r.yMax()));
}

}  // namespace

bool Rect::Contains(Vector2 point, bool allowInverse) const {
    const Rect r = allowInverse ? OrderedCopy(*this) : *this;
    // Ordering also decides which edge is inside: in that example 6 is contained and 10 is not.
    return point.x >= r.xMin() && point.x < r.xMax() && point.y >= r.yMin() && point.y < r.yMax();
}

bool Rect::Overlaps(const Rect& other, bool allowInverse) const {
    const Rect a = allowInverse ? OrderedCopy(*this) : *this;
    const Rect b = allowInverse ? OrderedCopy(other) : other;
    // Strict comparisons keep [0, 5] and [5, 10] apart.
    return b.xMax() > a.xMin() && b.xMin() < a.xMax() && b.yMax() > a.yMin() && b.yMin() < a.yMax();
}

Vector2 Rect::NormalizedToPoint(const Rect& rect, Vector2 normalized) {
    return {Mathf::Lerp(rect.xMin(), rect.xMax(), normalized.x), Mathf::Lerp(rect.yMin(), rect.yMax(), normalized.y)};
}

Vector2 Rect::PointToNormalized(const Rect& rect, Vector2 point) {
    return {Mathf::InverseLerp(rect.xMin(), rect.xMax(), point.x),
            Mathf::InverseLerp(rect.yMin(), rect.yMax(), point.y)};
}

std::string Rect::ToString() const {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "(x:%.2f, y:%.2f, width:%.2f, height:%.2f)", x, y, width, height);
    return buffer;
}

}  // namespace kiln
