#pragma once

#include "engine/core/math/Color.h"
#include "engine/core/math/Vector4.h"
#include "engine/render/detail/ShaderPropertySet.h"

#include <string_view>

namespace kiln {

class Texture2D;

/// Per-renderer (or per-draw) overrides of material properties, so objects
/// that share one material can show different colours without copying it.
/// A plain value: Renderer::SetPropertyBlock and Graphics::DrawMesh copy it,
/// so changing a block afterwards changes nothing until it is set again.
///
/// Properties are named as in materials ("_Color", "_MainTex_ST") or by their
/// Shader::PropertyToID id. A property the block does not hold reads as 0,
/// a zero vector, transparent black or no texture; when drawing, properties
/// the block does not hold come from the material. Main thread only.
class MaterialPropertyBlock final {
public:
    MaterialPropertyBlock() = default;

    /// True when the block holds no property at all.
    bool isEmpty() const { return _values.empty(); }
    void Clear() { _values.clear(); }
    bool HasProperty(std::string_view name) const;
    bool HasProperty(int id) const { return _values.Has(id); }

    void SetFloat(std::string_view name, float value);
    void SetFloat(int id, float value);
    float GetFloat(std::string_view name) const;
    float GetFloat(int id) const;

    void SetVector(std::string_view name, Vector4 value);
    void SetVector(int id, Vector4 value);
    Vector4 GetVector(std::string_view name) const;
    Vector4 GetVector(int id) const;

    /// Stored as the vector (r, g, b, a).
    void SetColor(std::string_view name, Color value);
    void SetColor(int id, Color value);
    Color GetColor(std::string_view name) const;
    Color GetColor(int id) const;

    /// nullptr clears the texture (it then reads as absent, and the drawing
    /// uses no texture for it). The block holds a handle, not the texture.
    void SetTexture(std::string_view name, Texture2D* texture);
    void SetTexture(int id, Texture2D* texture);
    /// A loan for the current block; nullptr when unset or destroyed.
    Texture2D* GetTexture(std::string_view name) const;
    Texture2D* GetTexture(int id) const;

    /// The values by property id (for the renderer).
    const detail::ShaderPropertySet& values() const { return _values; }

private:
    detail::ShaderPropertySet _values;
};

}  // namespace kiln
