#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Color.h"
#include "engine/runtime/Routine.h"

#include "game/data/GameEnums.h"

#include <vector>

namespace kiln {
class Prefab;
class Renderer;
}  // namespace kiln
class Character;
class CharacterFace;
class CharacterHatBehaviour;

/// The player's character standing in the front end, dressed as the profile
/// says and following its hat and skin changes (a hat unknown to the model
/// shows no hat). Its face starts blank and smiles after 2.5 s. Main thread
/// only.
///
/// With `_characterPrefab` set, the holder stands a copy of that racer
/// template on its own position, facing its way: held still (kinematic, no
/// balance physics, no input, no overhead marker) and dressed through its
/// Character; the copy is destroyed with the holder.
///
/// Editor-set fields: `_renderer`, `_face`, `_characterPrefab` (all may be unset).
class FrontEndWobbler final : public kiln::Behaviour {
    KILN_COMPONENT(FrontEndWobbler, kiln::Behaviour);

public:
    static void Reflect(kiln::TypeBuilder<FrontEndWobbler>& type);

    kiln::Color _pColor() const { return _color; }
    void _pColor(kiln::Color color);
    eHat _pHat() const { return _hat; }
    void _pHat(eHat hat);
    void OnGetUp() {}
    /// The racer stood from `_characterPrefab`; null without one.
    Character* _pCharacter() const;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    kiln::Routine Dress();
    void StandCharacter();
    static kiln::Color PlayerSkinColour();

    kiln::Ref<kiln::Renderer> _renderer;
    kiln::Ref<CharacterFace> _face;
    kiln::Ref<kiln::Prefab> _characterPrefab;
    kiln::Ref<Character> _character;
    std::vector<kiln::Ref<CharacterHatBehaviour>> _hatBehaviours;
    kiln::Color _color{1.0f, 1.0f, 1.0f, 1.0f};
    eHat _hat = eHat::None;
    kiln::Subscription _skinChanged;
    kiln::Subscription _hatChanged;
};
