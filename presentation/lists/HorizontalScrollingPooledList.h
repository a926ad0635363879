#pragma once

#include "presentation/lists/ScrollingPooledListBase.h"

namespace PelkoEngine {

/// A pooled scrolling list whose elements line up rightwards from the left.
class HorizontalScrollingPooledList final : public ScrollingPooledListBase {
    KILN_COMPONENT(PelkoEngine::HorizontalScrollingPooledList, ScrollingPooledListBase);

public:
    kiln::RectTransform::Axis _pScrollAxis() const override { return kiln::RectTransform::Axis::Horizontal; }
};

}  // namespace PelkoEngine
