#pragma once

#include "engine/core/Ref.h"
#include "engine/core/math/Vector4.h"

#include <map>

namespace kiln {
class Texture2D;
}

namespace kiln::detail {

/// Shader property values by property id (Shader::PropertyToID), shared by
/// Material and MaterialPropertyBlock. Colours are kept as vectors (r, g, b,
/// a), so a colour set can be read back as a vector and the other way round.
/// Ordered maps keep every walk in id order.
struct ShaderPropertySet {
    std::map<int, float> floats;
    std::map<int, Vector4> vectors;
    std::map<int, Ref<Texture2D>> textures;

    bool empty() const { return floats.empty() && vectors.empty() && textures.empty(); }
    void clear() {
        floats.clear();
        vectors.clear();
        textures.clear();
    }
    bool Has(int id) const { return floats.count(id) || vectors.count(id) || textures.count(id); }
    /// Every value of `other` replaces the one of the same id here.
    void OverrideWith(const ShaderPropertySet& other) {
        for (const auto& [id, v] : other.floats) floats[id] = v;
        for (const auto& [id, v] : other.vectors) vectors[id] = v;
        for (const auto& [id, v] : other.textures) textures[id] = v;
    }
};

}  // namespace kiln::detail
