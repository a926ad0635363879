#pragma once

#include "engine/core/TypeInfo.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {

/// A set of layers as a bit mask (bit n: layer n), with the lookups between
/// layer names and numbers from ProjectSettings. Converts to and from int, as
/// physics queries take masks as plain ints.
struct LayerMask {
    int value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int mask) : value(mask) {}   // implicit: `LayerMask m = 1 << 4;`
    constexpr operator int() const { return value; }

    /// The layer number of a name, or -1 when no layer has it.
    static int NameToLayer(std::string_view layerName);
    /// The name of layer 0..31; "" when unnamed or out of range.
    static std::string LayerToName(int layer);
    /// The mask of the named layers; unknown names add nothing.
    static int GetMask(std::initializer_list<std::string_view> layerNames);
    static int GetMask(const std::vector<std::string>& layerNames);
    template <class... Names>
    static int GetMask(const Names&... layerNames) {
        return GetMask({std::string_view(layerNames)...});
    }
};

// A LayerMask field reads an integer or an array of layer names and writes
// the integer (see engine/core/FieldCodec.h, which defines the primary template).
template <class T, class> struct FieldCodec;
template <>
struct FieldCodec<LayerMask, void> {
    static std::string TypeName() { return "LayerMask"; }
    static bool Read(const Json& j, LayerMask& out, FieldReadContext& context, std::string& error);
    static Json Write(const LayerMask& value, FieldWriteContext& context);
};

}  // namespace kiln
