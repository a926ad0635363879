#pragma once

#include "engine/ui/LayoutGroup.h"

namespace kiln {

/// Arranges its element's layout children in a row, left to right (see LayoutGroup).
class HorizontalLayoutGroup final : public LayoutGroup {
    KILN_COMPONENT(HorizontalLayoutGroup, LayoutGroup);

public:
    HorizontalLayoutGroup();
    ~HorizontalLayoutGroup() override;

    bool isVertical() const override { return false; }
};

}  // namespace kiln
