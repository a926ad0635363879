#pragma once

#include "presentation/lists/ScrollingPooledListBase.h"

namespace PelkoEngine {

/// A pooled scrolling list whose elements stack downwards from the top.
class VerticalScrollingPooledList final : public ScrollingPooledListBase {
    KILN_COMPONENT(PelkoEngine::VerticalScrollingPooledList, ScrollingPooledListBase);

public:
    kiln::RectTransform::Axis _pScrollAxis() const override { return kiln::RectTransform::Axis::Vertical; }
};

}  // namespace PelkoEngine
