#pragma once

namespace kiln {

/// Padding of a layout group: canvas units in from each edge. A registered
/// record ("RectOffset"), so scene files carry it as
/// {"left": 0, "right": 0, "top": 0, "bottom": 0}.
struct RectOffset {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;

    constexpr int horizontal() const { return left + right; }
    constexpr int vertical() const { return top + bottom; }
};

constexpr bool operator==(const RectOffset& a, const RectOffset& b) {
    return a.left == b.left && a.right == b.right && a.top == b.top && a.bottom == b.bottom;
}

}  // namespace kiln
