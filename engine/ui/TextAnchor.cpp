/*
 * Ties the anchor names used in data to the enum's numbers.
 */
#include "engine/ui/TextAnchor.h"

#include "engine/core/FieldCodec.h"
#include "engine/ui/detail/UiRegistration.h"

namespace kiln {

void detail::RegisterTextAnchor() {
    // Each number must equal its enumerator, because the fraction helpers compute from it: 5 is
    // column 2, row 1, so 1.0 across and 0.5 down.
    RegisterEnum<TextAnchor>("TextAnchor", {{"UpperLeft", 0},
                                            {"UpperCenter", 1},
                                            {"UpperRight", 2},
                                            {"MiddleLeft", 3},
                                            {"MiddleCenter", 4},
                                            {"MiddleRight", 5},
                                            {"LowerLeft", 6},
                                            {"LowerCenter", 7},
                                            {"LowerRight", 8}});
}

}  // namespace kiln
