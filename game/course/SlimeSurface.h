#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <vector>

namespace kiln {
class BoxCollider;
class Collider;
class Renderer;
}  // namespace kiln

class Character;

/// A slime strip: every character on it runs at _characterSpeedMultiplier of
/// its speed and is carried backwards along the strip (against its forward
/// axis) at _speed world units per second, each physics step. A character is
/// slowed once however many of its colliders enter; the first of them to
/// leave ends the slowing and the carrying. At creation the trigger box is
/// made 0.5 world units tall and the two slime layers get a per-renderer
/// override: one texture repeat per SLIME_TILING_Z units along the strip,
/// layer 1 scrolling at _speed / SLIME_TILING_Z and layer 2 keeping the
/// speed ratio the material was authored with (1 when that ratio cannot be
/// read, with an error). The shared material is never changed.
class SlimeSurface final : public kiln::Behaviour {
    KILN_COMPONENT(SlimeSurface, kiln::Behaviour);  // fields: _speed, _characterSpeedMultiplier, _triggerCollider, _slimeRenderer

public:
    static constexpr float SLIME_TILING_Z = 10.0f;   // world units per texture repeat
    static constexpr float TRIGGER_HEIGHT = 0.5f;    // world units

    /// Recomputes the trigger height and the slime layers (also the editor's refresh).
    void OnValidate();

    static void Reflect(kiln::TypeBuilder<SlimeSurface>& type);

protected:
    void Awake() override;
    void FixedUpdate() override;
    void OnTriggerEnter(kiln::Collider& other) override;
    void OnTriggerExit(kiln::Collider& other) override;

private:
    void FitTrigger();
    void ApplyShaderSettings();

    float _speed = 0.0f;
    float _characterSpeedMultiplier = 0.5f;
    kiln::Ref<kiln::BoxCollider> _triggerCollider;
    kiln::Ref<kiln::Renderer> _slimeRenderer;
    std::vector<kiln::Ref<Character>> _collidingCharacters;
};
