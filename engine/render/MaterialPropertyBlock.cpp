/*
 * Keeps property overrides in separate float, vector and texture maps keyed by integer id. The
 * overloads that take a name turn it into an id with Shader::PropertyToID and then share the path
 * of the id overloads. Colours have no map of their own: they go in and come out as vectors.
 */
#include "engine/render/MaterialPropertyBlock.h"

#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"

namespace kiln {

bool MaterialPropertyBlock::HasProperty(std::string_view name) const { return HasProperty(Shader::PropertyToID(name)); }

void MaterialPropertyBlock::SetFloat(std::string_view name, float value) { SetFloat(Shader::PropertyToID(name), value); }
void MaterialPropertyBlock::SetFloat(int id, float value) {
    // Ids of 0 or below are dropped silently, so no entry is ever made under them.
    if (id > 0) _values.floats[id] = value;
}
float MaterialPropertyBlock::GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
float MaterialPropertyBlock::GetFloat(int id) const {
    // Looks up with find because operator[] would insert a missing id, and a mere read would then
    // create an override.
    auto it = _values.floats.find(id);
    return it == _values.floats.end() ? 0.0f : it->second;
}

void MaterialPropertyBlock::SetVector(std::string_view name, Vector4 value) { SetVector(Shader::PropertyToID(name), value); }
void MaterialPropertyBlock::SetVector(int id, Vector4 value) {
    if (id > 0) _values.vectors[id] = value;
}
Vector4 MaterialPropertyBlock::GetVector(std::string_view name) const { return GetVector(Shader::PropertyToID(name)); }
Vector4 MaterialPropertyBlock::GetVector(int id) const {
    auto it = _values.vectors.find(id);
    return it == _values.vectors.end() ? Vector4::zero() : it->second;
}

// SetColor(id, (1, 0, 0, 1)) followed by GetVector(id) gives (1, 0, 0, 1), since both use the same
// entry.
void MaterialPropertyBlock::SetColor(std::string_view name, Color value) { SetVector(name, value.ToVector4()); }
void MaterialPropertyBlock::SetColor(int id, Color value) { SetVector(id, value.ToVector4()); }
Color MaterialPropertyBlock::GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }
Color MaterialPropertyBlock::GetColor(int id) const {
    const Vector4 v = GetVector(id);
    return {v.x, v.y, v.z, v.w};
}

void MaterialPropertyBlock::SetTexture(std::string_view name, Texture2D* texture) {
    SetTexture(Shader::PropertyToID(name), texture);
}
void MaterialPropertyBlock::SetTexture(int id, Texture2D* texture) {
    // A null texture still writes an entry with an empty handle; it does not erase the id.
    if (id > 0) _values.textures[id] = Ref<Texture2D>(texture);
}
Texture2D* MaterialPropertyBlock::GetTexture(std::string_view name) const { return GetTexture(Shader::PropertyToID(name)); }
Texture2D* MaterialPropertyBlock::GetTexture(int id) const {
    auto it = _values.textures.find(id);
    return it == _values.textures.end() ? nullptr : it->second.Get();
}

}  // namespace kiln
