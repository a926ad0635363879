#pragma once

#include "engine/core/Object.h"
#include "engine/core/Registration.h"

#include <array>
#include <string>
#include <string_view>

namespace kiln {

/// A shader the engine can draw with, found by its name, plus the table of
/// shader property names.
///
/// Shaders are engine-owned objects: the built-in ones (kBuiltinNames) are
/// made together on the first Find of each world and live until the world
/// ends, so FindObjectsOfTypeAll<Shader> lists each of them once from then
/// on. A built-in shader that is destroyed is made again, as a new object, by
/// the next Find. They share the engine's few GL programs: a material's
/// shader name only chooses how a surface is lit (see Material::isUnlit);
/// sky, particle, canvas and debug-line passes draw their own way whatever
/// the name. Game code cannot make shaders. Main thread only.
///
/// Run-time memory size (MemoryStats): sizeof(Shader) for every shader; the
/// GL programs are shared and counted by none.
///
/// Property ids are handed out in the order names are first asked for,
/// start at 1 and stay the same for the whole run (test worlds do not reset
/// them), so a class may keep them in static constants.
class Shader final : public Object {
    KILN_COMPONENT(Shader, kiln::Object);

public:
    /// Lit meshes, flat-colour and textured unlit meshes, canvases, the two
    /// skies, particles and the flat-colour immediate shapes of GL.
    static constexpr std::array<const char*, 8> kBuiltinNames = {
        "Standard",        "Unlit/Color",      "Unlit/Texture",   "UI/Default",
        "Skybox/Gradient", "Skybox/Panoramic", "Particles/Unlit", "DebugDrawShader"};

    /// The shader of that exact name (case matters); nullptr for any other
    /// name. A loan for the current block: keep a Ref<Shader> or the name.
    static Shader* Find(std::string_view name);

    /// Every shader has one pass (pass 0).
    int passCount() const { return 1; }
    /// Whether this machine can draw it; true for every built-in shader,
    /// headless runs included.
    bool isSupported() const { return true; }

    /// The id of the property name; the same name always gives the same id.
    /// An empty name gives 0, which no property has.
    static int PropertyToID(std::string_view name);
    /// The name behind an id; empty for 0 and for ids never handed out.
    static std::string IdToName(int id);

private:
    Shader() = default;   // only Find makes shaders (no factory for files either)
};

}  // namespace kiln
