#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/math/Color.h"

#include <vector>

namespace kiln {

/// Whether a light casts shadows: the built-in shader draws them for the
/// directional light it uses; Hard samples the shadow map once, Soft filters it.
enum class LightShadows : int { None = 0, Hard = 1, Soft = 2 };

/// Kinds of light. Spot lights are kept for data but light like point lights.
enum class LightType : int { Spot = 0, Directional = 1, Point = 2 };

/// A light source. A directional light shines along its object's forward
/// axis everywhere; a point light shines out from its object's position and
/// fades to nothing at `range` metres. The built-in shader uses the first
/// listed directional light and the first four listed point (and spot)
/// lights; later ones are ignored. Lights that are enabled on active objects
/// are listed in the order they were enabled (as cameras are).
///
/// Values from scene files are not trusted: a negative or non-finite
/// intensity or range counts as 0 when used. Main thread only.
class Light final : public Behaviour {
    KILN_COMPONENT(Light, Behaviour);

public:
    static constexpr int kMaxPointLights = 4;

    Light() = default;

    LightType type() const { return _type; }
    void SetType(LightType type) { _type = type; }
    /// White by default.
    Color color() const { return _color; }
    void SetColor(Color colour) { _color = colour; }
    /// Multiplies the colour; 1 by default.
    float intensity() const;
    void SetIntensity(float intensity) { _intensity = intensity; }
    /// Metres (point and spot lights); 10 by default.
    float range() const;
    void SetRange(float range) { _range = range; }
    /// None by default.
    LightShadows shadows() const { return _shadows; }
    void SetShadows(LightShadows shadows) { _shadows = shadows; }
    /// How dark shadows are, 0 (none) to 1 (only ambient light); 1 by default.
    float shadowStrength() const;
    void SetShadowStrength(float strength) { _shadowStrength = strength; }

    /// Every listed light, in enabling order. Loans for the current block.
    static std::vector<Light*> allLights();

    static void Reflect(TypeBuilder<Light>& type);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    LightType _type = LightType::Directional;
    Color _color = Color::white();
    float _intensity = 1.0f;
    float _range = 10.0f;
    LightShadows _shadows = LightShadows::None;
    float _shadowStrength = 1.0f;
};

}  // namespace kiln
