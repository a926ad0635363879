/*
 * Translates between layer names and bit masks, using the names in ProjectSettings, and reads and
 * writes masks as JSON fields.
 */
#include "engine/scene/LayerMask.h"

#include "engine/scene/ProjectSettings.h"

#include "engine/core/FieldCodec.h"

namespace kiln {

int LayerMask::NameToLayer(std::string_view layerName) { return ProjectSettings::LayerIndex(layerName); }

std::string LayerMask::LayerToName(int layer) { return ProjectSettings::LayerName(layer); }

int LayerMask::GetMask(std::initializer_list<std::string_view> layerNames) {
    int mask = 0;
    for (std::string_view name : layerNames) {
        const int layer = NameToLayer(name);
        // Layer 3 adds 8 and layer 5 adds 32, together 40. An unknown name is -1, which must not
        // reach the shift.
        if (layer >= 0) mask |= 1 << layer;
    }
    return mask;
}

int LayerMask::GetMask(const std::vector<std::string>& layerNames) {
    int mask = 0;
    for (const std::string& name : layerNames) mask |= GetMask({std::string_view(name)});
    return mask;
}

bool FieldCodec<LayerMask, void>::Read(const Json& j, LayerMask& out, FieldReadContext&, std::string& error) {
    if (j.is_number_integer()) {
        // Read as 64 bits and then narrowed, so 4294967295 becomes -1, the mask with all 32 bits
        // set.
        out = LayerMask(static_cast<int>(j.get<std::int64_t>()));
        return true;
    }
    if (j.is_array()) {
        int mask = 0;
        for (const Json& name : j) {
            // Unlike GetMask, a field refuses unknown names. An entry that is not a string takes
            // the same path, and `out` keeps its old value.
            const int layer = name.is_string() ? LayerMask::NameToLayer(name.get<std::string>()) : -1;
            if (layer < 0) {
                error = "layer " + name.dump() + " is not a named layer";
                return false;
            }
            mask |= 1 << layer;
        }
        out = LayerMask(mask);
        return true;
    }
    error = "expected a layer mask (an integer or an array of layer names), found " + detail::JsonKind(j);
    return false;
}

Json FieldCodec<LayerMask, void>::Write(const LayerMask& value, FieldWriteContext&) { return value.value; }

}  // namespace kiln
