#include "engine/ui/TextAnchor.h"

#include "engine/core/FieldCodec.h"

namespace kiln {

namespace {
const bool kRegistered = RegisterEnum<TextAnchor>(
    "TextAnchor", {{"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2}, {"MiddleLeft", 3}, {"MiddleCenter", 4},
                   {"MiddleRight", 5}, {"LowerLeft", 6}, {"LowerCenter", 7}, {"LowerRight", 8}});
}  // namespace

}  // namespace kiln
