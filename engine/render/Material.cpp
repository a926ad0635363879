/*
 * Holds a material as a shader name, a queue and tables of values keyed by property id, and builds
 * one in code, from another material or from JSON text. Accessors by name look up the id and end
 * in the id forms. Colours live in the vector table, so a colour and a vector of the same name are
 * one value. Create and CreateCopy give the object to the ObjectStore, while FromJsonText leaves
 * it with its caller, here the resource loader that RegisterMaterial installs.
 */
#include "engine/render/Material.h"

#include "engine/render/GL.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/render/detail/RenderRegistration.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"
#include "engine/core/detail/ObjectStore.h"
#include "engine/resources/FileText.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/EngineContext.h"
#include "engine/runtime/MemoryStats.h"

#include <nlohmann/json.hpp>

namespace kiln {

namespace {

// Set during static initialisation and used by DefaultValues, so a Material must not be
// constructed by another source file's static initialiser, which may run before these ids exist.
const int kColorId = Shader::PropertyToID("_Color");
const int kMainTexId = Shader::PropertyToID("_MainTex");
const int kMainTexStId = Shader::PropertyToID("_MainTex_ST");

ContextSlot<Ref<Material>> gDefaultSlot;
Ref<Material>& DefaultSlot() { return gDefaultSlot.Get(); }

Material* Adopt(std::unique_ptr<Material> material) {
    // The cast back from the base type holds because a Material went in.
    return static_cast<Material*>(detail::ObjectStore::Get().Adopt(std::move(material)));
}

// ---- .mat.json -------------------------------------------------------------------

template <class Value, class Store>
void ReadValues(const Json& document, const char* member, const std::string& source, Store&& store) {
    auto it = document.find(member);
    if (it == document.end()) return;
    if (!it->is_object()) {
        Debug::LogError(source + ": '" + member + "': expected an object of property names, found " + detail::JsonKind(*it));
        return;
    }
    FieldReadContext context;
    for (const auto& [name, value] : it->items()) {
        // Parsed into a fresh value and stored only on success, so one bad property costs just
        // itself and leaves any earlier value in place.
        Value parsed{};
        std::string error;
        if (FieldCodec<Value>::Read(value, parsed, context, error)) store(name, parsed);
        else Debug::LogError(source + ": '" + member + "': property '" + name + "': " + error);
    }
}

void ReadTextures(const Json& document, const std::string& source, Material& material) {
    auto it = document.find("textures");
    if (it == document.end()) return;
    if (!it->is_object()) {
        Debug::LogError(source + ": 'textures': expected an object of property names, found " + detail::JsonKind(*it));
        return;
    }
    for (const auto& [name, value] : it->items()) {
        const Json* path = &value;
        // A texture may be written as "Textures/Brick" or as {"asset": "Textures/Brick"}. An
        // object without "asset" stays as it is and fails the string check below.
        if (value.is_object() && value.contains("asset")) path = &value["asset"];
        // Null means no texture and is passed over without an error.
        if (value.is_null()) continue;
        if (!path->is_string()) {
            Debug::LogError(source + ": 'textures': property '" + name + "': expected a resource path, found " +
                            detail::JsonKind(value));
            continue;
        }
        Texture2D* texture = Resources::Load<Texture2D>(path->get<std::string>());
        if (!texture) {
            Debug::LogError(source + ": 'textures': property '" + name + "': no texture '" + path->get<std::string>() +
                            "' in the resources");
            continue;
        }
        material.SetTexture(name, texture);
    }
}

void ReadMaterial(const Json& document, const std::string& source, Material& material) {
    if (auto it = document.find("shader"); it != document.end()) {
        if (it->is_string()) material.SetShaderName(it->get<std::string>());
        else Debug::LogError(source + ": 'shader': expected a shader name, found " + detail::JsonKind(*it));
    }
    if (auto it = document.find("renderQueue"); it != document.end()) {
        if (it->is_number_integer()) material.SetRenderQueue(it->get<int>());
        else Debug::LogError(source + ": 'renderQueue': expected an integer, found " + detail::JsonKind(*it));
    }
    // Colours are read before vectors and both fill the same table, so a name given under both
    // members ends with its vector value.
    ReadValues<Color>(document, "colors", source, [&](const std::string& n, Color c) { material.SetColor(n, c); });
    ReadValues<Vector4>(document, "vectors", source, [&](const std::string& n, Vector4 v) { material.SetVector(n, v); });
    ReadValues<float>(document, "floats", source, [&](const std::string& n, float f) { material.SetFloat(n, f); });
    ReadTextures(document, source, material);
    // A last pass that changes nothing in the material: it reports misspelt members, which the
    // lookups above would silently miss. A member added to the format must be added to this test
    // too.
    for (const auto& [key, value] : document.items()) {
        (void)value;
        if (key != "shader" && key != "renderQueue" && key != "colors" && key != "vectors" && key != "floats" &&
            key != "textures")
            Debug::LogError(source + ": '" + key + "': unknown member");
    }
}

std::unique_ptr<Object> LoadMaterialResource(const Resources::LoadRequest& request) {
    // This path is only for messages; the file is opened through request.filePath.
    const std::string source = "Resources/" + request.resourcePath + ".mat.json";
    std::string text;
    if (!ReadWholeFile(request.filePath, text)) {
        Debug::LogError(source + ": cannot read the file");
        return nullptr;
    }
    return Material::FromJsonText(text, source);
}

}  // namespace

detail::ShaderPropertySet Material::DefaultValues() {
    detail::ShaderPropertySet values;
    // Storing these two up front makes them readable and present on a new material. "_MainTex"
    // gets no entry, which is why HasProperty names it separately.
    values.vectors[kColorId] = Color::white().ToVector4();
    values.vectors[kMainTexStId] = Vector4(1.0f, 1.0f, 0.0f, 0.0f);
    return values;
}

Material* Material::Create(std::string_view shaderName, std::string_view name) {
    auto material = std::make_unique<Material>();
    material->SetShaderName(shaderName);
    material->SetName(name);
    return Adopt(std::move(material));
}

Material* Material::Create(const Shader& shader, std::string_view name) { return Create(shader.name(), name); }

Material* Material::CreateCopy(const Material& source) {
    auto material = std::make_unique<Material>();
    material->CopyPropertiesFromMaterial(source);
    // CopyPropertiesFromMaterial leaves the name alone, so it is copied here.
    material->SetName(source.name());
    return Adopt(std::move(material));
}

Material* Material::defaultMaterial() {
    // The slot is a handle and does not own the material. Once the default is destroyed the handle
    // reads as null, and the next call makes and remembers a new one.
    Ref<Material>& slot = DefaultSlot();
    if (Material* existing = slot.Get()) return existing;
    Material* made = Create(kDefaultShader, "Default-Material");
    slot = made;
    return made;
}

bool Material::isUnlit() const {
    // The search is case-sensitive and matches anywhere in the name: "Custom/UnlitColor" counts as
    // unlit, "Custom/unlit" does not.
    return _shaderName.find("Unlit") != std::string::npos || _shaderName == "UI/Default" || _shaderName == "DebugDrawShader";
}

// Looked up by name on each call and not cached, so changing the name takes effect at once.
Shader* Material::shader() const { return Shader::Find(_shaderName); }
void Material::SetShader(const Shader& shader) { _shaderName = shader.name(); }

int Material::passCount() const {
    const Shader* found = shader();
    return found ? found->passCount() : 0;
}

bool Material::SetPass(int pass) const { return GL::SetPass(*this, pass); }

Color Material::color() const { return GetColor(kColorId); }
void Material::SetColor(Color colour) { SetColor(kColorId, colour); }
Texture2D* Material::mainTexture() const { return GetTexture(kMainTexId); }
void Material::SetMainTexture(Texture2D* texture) { SetTexture(kMainTexId, texture); }

Vector2 Material::mainTextureScale() const {
    const Vector4 st = GetVector(kMainTexStId);
    return {st.x, st.y};
}
void Material::SetMainTextureScale(Vector2 scale) {
    // Scale and offset share one vector, so each setter reads it first and writes the other half
    // back. From (1, 1, 0, 0), a scale of (2, 3) gives (2, 3, 0, 0), and an offset of (0.5, 0)
    // then gives (2, 3, 0.5, 0).
    const Vector4 st = GetVector(kMainTexStId);
    SetVector(kMainTexStId, Vector4(scale.x, scale.y, st.z, st.w));
}
Vector2 Material::mainTextureOffset() const {
    const Vector4 st = GetVector(kMainTexStId);
    return {st.z, st.w};
}
void Material::SetMainTextureOffset(Vector2 offset) {
    const Vector4 st = GetVector(kMainTexStId);
    SetVector(kMainTexStId, Vector4(st.x, st.y, offset.x, offset.y));
}

bool Material::HasProperty(std::string_view name) const { return HasProperty(Shader::PropertyToID(name)); }
bool Material::HasProperty(int id) const { return id == kMainTexId || _values.Has(id); }

void Material::SetFloat(std::string_view name, float value) { SetFloat(Shader::PropertyToID(name), value); }
void Material::SetFloat(int id, float value) {
    // Ids of zero or below are ignored without a message, here and in the vector and texture
    // setters.
    if (id > 0) _values.floats[id] = value;
}
float Material::GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
float Material::GetFloat(int id) const {
    // Uses find because indexing would insert an entry, and a mere read must not make the property
    // count as set.
    auto it = _values.floats.find(id);
    return it == _values.floats.end() ? 0.0f : it->second;
}

void Material::SetVector(std::string_view name, Vector4 value) { SetVector(Shader::PropertyToID(name), value); }
void Material::SetVector(int id, Vector4 value) {
    if (id > 0) _values.vectors[id] = value;
}
Vector4 Material::GetVector(std::string_view name) const { return GetVector(Shader::PropertyToID(name)); }
Vector4 Material::GetVector(int id) const {
    auto it = _values.vectors.find(id);
    return it == _values.vectors.end() ? Vector4::zero() : it->second;
}

void Material::SetColor(std::string_view name, Color value) { SetVector(name, value.ToVector4()); }
void Material::SetColor(int id, Color value) { SetVector(id, value.ToVector4()); }
Color Material::GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }
Color Material::GetColor(int id) const {
    const Vector4 v = GetVector(id);
    return {v.x, v.y, v.z, v.w};
}

void Material::SetTexture(std::string_view name, Texture2D* texture) { SetTexture(Shader::PropertyToID(name), texture); }
void Material::SetTexture(int id, Texture2D* texture) {
    // A null texture is stored as an empty handle and the entry is not erased, so the id remains
    // in the table while GetTexture returns nullptr.
    if (id > 0) _values.textures[id] = Ref<Texture2D>(texture);
}
Texture2D* Material::GetTexture(std::string_view name) const { return GetTexture(Shader::PropertyToID(name)); }
Texture2D* Material::GetTexture(int id) const {
    auto it = _values.textures.find(id);
    return it == _values.textures.end() ? nullptr : it->second.Get();
}

void Material::CopyPropertiesFromMaterial(const Material& source) {
    if (&source == this) return;
    _shaderName = source._shaderName;
    _renderQueue = source._renderQueue;
    // Replaces the tables whole: properties that only this material held are gone afterwards.
    // Textures are copied as handles, so both materials refer to the same ones.
    _values = source._values;
}

std::unique_ptr<Material> Material::FromJsonText(std::string_view text, const std::string& source) {
    Json document;
    if (!ParseJsonDocument(text, source, document)) return nullptr;
    if (!document.is_object()) {
        Debug::LogError(source + ": expected a JSON object {\"shader\": ..., \"colors\": {...}}");
        return nullptr;
    }
    auto material = std::make_unique<Material>();
    try {
        // The JSON library throws on values it cannot convert. The material is still returned
        // then, with whatever was read before the exception and defaults for the rest.
        ReadMaterial(document, source, *material);
    } catch (const std::exception& e) {
        Debug::LogError(source + ": could not be read: " + e.what());
    }
    return material;
}

void detail::RegisterMaterial() {
    Resources::RegisterLoader(".mat.json", Material::StaticType(), &LoadMaterialResource);
    MemoryStats::RegisterSizeFunction(Material::StaticType(), [](const Object& object) {
        const auto& material = static_cast<const Material&>(object);
        const detail::ShaderPropertySet& values = material.values();
        // An estimate: it leaves out the table keys and the containers' own overhead, and counts a
        // texture as a handle, not its pixels. A new "Standard" material adds 8 characters and two
        // Vector4 values to sizeof(Material).
        return static_cast<std::int64_t>(sizeof(Material) + material.shaderName().size() + values.floats.size() * sizeof(float) +
                                         values.vectors.size() * sizeof(Vector4) +
                                         values.textures.size() * sizeof(Ref<Texture2D>));
    });
}

}  // namespace kiln
