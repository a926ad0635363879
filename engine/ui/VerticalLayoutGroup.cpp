/*
 * Defines the defaulted constructor and destructor of the column layout group.
 */
#include "engine/ui/VerticalLayoutGroup.h"

namespace kiln {

VerticalLayoutGroup::VerticalLayoutGroup() = default;
VerticalLayoutGroup::~VerticalLayoutGroup() = default;

}  // namespace kiln
