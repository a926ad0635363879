#pragma once

namespace kiln {

/// Where content sits in a rectangle: text in its element, children in a
/// layout group. Registered as "TextAnchor" for scene files. Value / 3 is the
/// row (0 upper, 1 middle, 2 lower), value % 3 the column (0 left, 1 centre,
/// 2 right).
enum class TextAnchor : int {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

/// 0, 0.5 or 1 across (left to right) and down (upper to lower).
constexpr float HorizontalFraction(TextAnchor anchor) { return static_cast<float>(static_cast<int>(anchor) % 3) * 0.5f; }
constexpr float VerticalFraction(TextAnchor anchor) { return static_cast<float>(static_cast<int>(anchor) / 3) * 0.5f; }

}  // namespace kiln
