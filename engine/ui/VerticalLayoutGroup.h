#pragma once

#include "engine/ui/LayoutGroup.h"

namespace kiln {

/// Arranges its element's layout children in a column, top to bottom (see LayoutGroup).
class VerticalLayoutGroup final : public LayoutGroup {
    KILN_COMPONENT(VerticalLayoutGroup, LayoutGroup);

public:
    VerticalLayoutGroup();
    ~VerticalLayoutGroup() override;

    bool isVertical() const override { return true; }
};

}  // namespace kiln
