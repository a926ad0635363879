#pragma once

#include "engine/core/Object.h"
#include "engine/core/Registration.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector4.h"
#include "engine/render/detail/ShaderPropertySet.h"

#include <memory>
#include <string>
#include <string_view>

namespace kiln {

class Shader;
class Texture2D;

/// How a surface is drawn: a shader name and the values of its properties
/// (floats, vectors, colours, textures) by name or by Shader::PropertyToID id.
/// An asset: loaded from content/Resources/PATH.mat.json with
/// Resources::Load<Material>("PATH"), or made in code with Create. Owned by
/// the engine and shared by every renderer that names it; hold it as
/// Ref<Material>. Main thread only.
///
/// The built-in shader reads "_Color" (colour, white by default), "_MainTex"
/// (texture, none by default: plain white) and "_MainTex_ST" (tiling x, y
/// and offset x, y; (1, 1, 0, 0) by default). It lights the surface with the
/// first directional light (and its shadows, when the light casts them) and
/// up to four point lights, plus the ambient light of RenderSettings, then
/// adds the scene's fog. Three floats shape the light: "_Specular" (the sun's
/// highlight, 0 to about 1; 0 by default), "_Glossiness" (0 broad to 1
/// tight; 0.5) and "_Rim" (light along the silhouette, 0 to about 1; 0),
/// which makes rounded shapes read as rounded. A shader name containing
/// "Unlit", and the
/// flat built-in shaders "UI/Default" and "DebugDrawShader", skip the
/// lighting. Any other property is kept and can be read back, but does not
/// change the drawing.
///
/// Reading a property the material does not hold gives 0, a zero vector,
/// transparent black or nullptr, without a message. HasProperty is true for
/// the three built-in properties and for every property set.
///
/// File format (every member optional; a wrong member logs one error naming
/// the file and the member and keeps the default):
///
///     {"shader": "Standard", "renderQueue": 2000,
///      "colors": {"_Color": [1, 0, 0, 1]}, "floats": {"_Rotation": 0},
///      "vectors": {"_MainTex_ST": [2, 2, 0, 0]},
///      "textures": {"_MainTex": "Textures/Brick"}}
///
/// Textures are resource paths loaded with Resources::Load<Texture2D>; a
/// missing texture is an error naming the file, and the property stays unset.
class Material final : public Object {
    KILN_COMPONENT(Material, kiln::Object);

public:
    static constexpr const char* kDefaultShader = "Standard";
    /// Materials with a queue above this draw after the opaque ones, blended
    /// by alpha and without writing depth.
    static constexpr int kGeometryQueue = 2000;
    static constexpr int kLastOpaqueQueue = 2500;

    Material() = default;

    /// A new material with the built-in properties at their defaults, owned
    /// by the engine.
    static Material* Create(std::string_view shaderName = kDefaultShader, std::string_view name = {});
    /// The same with the name of `shader`.
    static Material* Create(const Shader& shader, std::string_view name = {});
    /// A new material with the shader, queue and every property of `source`,
    /// and its name; owned by the engine.
    static Material* CreateCopy(const Material& source);
    /// The engine's shared white material ("Default-Material"), made again
    /// after it is destroyed. Given to primitives made by CreatePrimitive.
    static Material* defaultMaterial();

    /// The material keeps its shader by name: a name that is no shader (from
    /// a file, say) is kept as it is and draws like any other name.
    const std::string& shaderName() const { return _shaderName; }
    void SetShaderName(std::string_view shaderName) { _shaderName = shaderName; }
    /// Shader::Find of the name; nullptr when no shader has it. A loan.
    Shader* shader() const;
    /// Takes the shader's name.
    void SetShader(const Shader& shader);
    /// The shader's pass count; 0 when the name is no shader.
    int passCount() const;
    /// Makes this material the one GL's immediate shapes take their colour
    /// from (GL::SetPass); false, and nothing changes, for a pass other than 0.
    bool SetPass(int pass) const;
    /// True when the shader name asks for no lighting.
    bool isUnlit() const;

    /// Drawing order: lower queues draw first. -1 (the default) means the
    /// shader's queue, kGeometryQueue.
    int renderQueue() const { return _renderQueue >= 0 ? _renderQueue : kGeometryQueue; }
    void SetRenderQueue(int queue) { _renderQueue = queue < 0 ? -1 : queue; }

    /// "_Color".
    Color color() const;
    void SetColor(Color colour);
    /// "_MainTex"; nullptr when none (or destroyed). A loan.
    Texture2D* mainTexture() const;
    void SetMainTexture(Texture2D* texture);
    /// The tiling (x, y) and offset (z, w) of "_MainTex_ST".
    Vector2 mainTextureScale() const;
    void SetMainTextureScale(Vector2 scale);
    Vector2 mainTextureOffset() const;
    void SetMainTextureOffset(Vector2 offset);

    bool HasProperty(std::string_view name) const;
    bool HasProperty(int id) const;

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

    /// nullptr clears the texture. The material holds a handle: a destroyed
    /// texture reads as nullptr and draws as none.
    void SetTexture(std::string_view name, Texture2D* texture);
    void SetTexture(int id, Texture2D* texture);
    Texture2D* GetTexture(std::string_view name) const;
    Texture2D* GetTexture(int id) const;

    /// Copies the shader name, queue and every property of `source` (the
    /// name stays).
    void CopyPropertiesFromMaterial(const Material& source);

    /// Reads the .mat.json format above; `source` names the file in errors.
    /// nullptr (after one error) when the text is not a JSON object. Not
    /// adopted: the caller owns the result.
    static std::unique_ptr<Material> FromJsonText(std::string_view text, const std::string& source);

    /// The values by property id, built-in defaults included (for the renderer).
    const detail::ShaderPropertySet& values() const { return _values; }

private:
    std::string _shaderName = kDefaultShader;
    int _renderQueue = -1;
    detail::ShaderPropertySet _values = DefaultValues();

    static detail::ShaderPropertySet DefaultValues();
};

}  // namespace kiln
