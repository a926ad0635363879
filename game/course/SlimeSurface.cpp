/*
 * Slows and drags the characters inside a trigger, and fits that trigger and the scrolling texture
 * to the strip. Awake and the editor refresh both go through OnValidate, which derives the box
 * height and the shader values from the current scale and speed. At run time the enter and exit
 * callbacks maintain _collidingCharacters, which holds a character at most once, and FixedUpdate
 * carries everyone still listed.
 */
#include "game/course/SlimeSurface.h"

#include "game/character/Character.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Time.h"

#include <algorithm>
#include <cmath>

namespace {
// Resolved once, on first use (not at static initialisation).
struct SlimeIds {
    int slime1St = kiln::Shader::PropertyToID("_Slime1_ST");
    int slime2St = kiln::Shader::PropertyToID("_Slime2_ST");
    int slime1Speed = kiln::Shader::PropertyToID("_Slime1Speed");
    int slime2Speed = kiln::Shader::PropertyToID("_Slime2Speed");
};
const SlimeIds& Ids() {
    static const SlimeIds ids;
    return ids;
}
}  // namespace

void SlimeSurface::Reflect(kiln::TypeBuilder<SlimeSurface>& type) {
    type.Field("_speed", &SlimeSurface::_speed)
        .Field("_characterSpeedMultiplier", &SlimeSurface::_characterSpeedMultiplier)
        .Field("_triggerCollider", &SlimeSurface::_triggerCollider)
        .Field("_slimeRenderer", &SlimeSurface::_slimeRenderer);
}

void SlimeSurface::Awake() { OnValidate(); }

void SlimeSurface::OnValidate() {
    FitTrigger();
    ApplyShaderSettings();
}

void SlimeSurface::FitTrigger() {
    kiln::BoxCollider* box = _triggerCollider.Get();
    if (!box) {
        kiln::Debug::LogWarning("[SlimeSurface] no _triggerCollider on " + gameObject().name(), this);
        return;
    }
    const float scaleY = transform().lossyScale().y;
    if (scaleY == 0.0f) return;   // a flattened strip keeps its box
    kiln::Vector3 size = box->size();
    // The box size is in local units, so dividing by the world scale gives a fixed world height:
    // at a scale of 2 the local size becomes 0.25, which spans 0.5 units.
    size.y = TRIGGER_HEIGHT / scaleY;
    box->SetSize(size);
}

void SlimeSurface::ApplyShaderSettings() {
    kiln::Renderer* renderer = _slimeRenderer.Get();
    if (!renderer) {
        kiln::Debug::LogWarning("[SlimeSurface] no _slimeRenderer on " + gameObject().name(), this);
        return;
    }
    float ratio = 1.0f;
    // The speeds are read from the material, not from the property block written below, so
    // repeated calls see the authored values and the ratio does not drift. Without a material the
    // ratio stays 1 and nothing is logged.
    const kiln::Material* material = renderer->sharedMaterial();
    if (material) {
        const float layer2 = material->GetFloat(Ids().slime2Speed);
        const float layer1 = material->GetFloat(Ids().slime1Speed);
        // The finite check also rejects a quotient that overflows because layer 1 is tiny but not
        // 0.
        if (layer1 != 0.0f && std::isfinite(layer2 / layer1)) {
            ratio = layer2 / layer1;
        } else {
            kiln::Debug::LogError("[SlimeSurface] material " + material->name() + " on " + gameObject().name() +
                                      ": _Slime1Speed is 0, layer 2 scrolls at the layer 1 speed",
                                  this);
        }
    }
    // x and y are the repeats across and along the strip, z and w the offset. A strip with a z
    // scale of 40 gets 4 repeats along its length.
    const kiln::Vector4 tiling(1.0f, transform().lossyScale().z / SLIME_TILING_Z, 0.0f, 0.0f);
    kiln::MaterialPropertyBlock block;
    block.SetVector(Ids().slime1St, tiling);
    block.SetVector(Ids().slime2St, tiling);
    // Dividing by the repeat length turns world units per second into repeats per second: a _speed
    // of 5 gives 0.5 for layer 1, and with a ratio of 2, 1.0 for layer 2.
    block.SetFloat(Ids().slime1Speed, _speed / SLIME_TILING_Z);
    block.SetFloat(Ids().slime2Speed, ratio * _speed / SLIME_TILING_Z);
    renderer->SetPropertyBlock(block);
}

void SlimeSurface::OnTriggerEnter(kiln::Collider& other) {
    Character* character = Character::GetCharacter(&other);
    if (!character) return;
    // Compares characters, not colliders, so a second collider of a listed character returns
    // before another multiplier is added. An entry whose character is gone yields null and cannot
    // match.
    const auto found = std::find_if(_collidingCharacters.begin(), _collidingCharacters.end(),
                                    [&](const kiln::Ref<Character>& c) { return c.Get() == character; });
    if (found != _collidingCharacters.end()) return;
    _collidingCharacters.emplace_back(character);
    character->AddSpeedMultiplier(_characterSpeedMultiplier);
}

void SlimeSurface::OnTriggerExit(kiln::Collider& other) {
    Character* character = Character::GetCharacter(&other);
    if (!character) return;
    const auto found = std::find_if(_collidingCharacters.begin(), _collidingCharacters.end(),
                                    [&](const kiln::Ref<Character>& c) { return c.Get() == character; });
    // After the first exit has erased the entry, the character's remaining colliders stop here, so
    // the multiplier is not removed twice.
    if (found == _collidingCharacters.end()) return;
    _collidingCharacters.erase(found);
    character->RemoveSpeedMultiplier(_characterSpeedMultiplier);
}

void SlimeSurface::FixedUpdate() {
    const kiln::Vector3 carry = -transform().forward() * (_speed * kiln::Time::fixedDeltaTime());
    // Runs backwards because erasing shifts later entries down: removing index 1 of 3 moves the
    // old index 2 to 1, and that one has already been carried. Testing before the decrement keeps
    // the unsigned index from wrapping inside the body, and an empty list is skipped.
    for (std::size_t i = _collidingCharacters.size(); i-- > 0;) {
        Character* character = _collidingCharacters[i].Get();
        if (!character) {
            _collidingCharacters.erase(_collidingCharacters.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        character->Translate(carry);
    }
}
