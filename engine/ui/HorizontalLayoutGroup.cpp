/*
 * Defines construction and destruction only; the header's isVertical() selects the row direction.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

namespace kiln {

HorizontalLayoutGroup::HorizontalLayoutGroup() = default;
HorizontalLayoutGroup::~HorizontalLayoutGroup() = default;

}  // namespace kiln
