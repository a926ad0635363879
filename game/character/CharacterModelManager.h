#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <vector>

namespace kiln {
class Animator;
class GameObject;
class SkinnedMeshRenderer;
}  // namespace kiln
namespace kiln::platform {
class HumanoidRagdoll;
}

/// The model holder of a character: its model variants, one of which is
/// picked at random and shown when the character is created.
class CharacterModelManager final : public kiln::Behaviour {
    KILN_COMPONENT(CharacterModelManager, kiln::Behaviour);   // fields: _models

public:
    /// Clears the outputs; false without model variants (none listed, or
    /// every entry absent). Otherwise activates one present variant picked
    /// uniformly with the engine's random source (the others are deactivated)
    /// and fills the outputs from it: the animator, ragdoll and spine (a
    /// Behaviour implementing ICharacterSpine) from its own object, the
    /// skinned renderer from it or its children. Outputs stay null where the
    /// variant lacks the part.
    bool TrySetupCharacterModel(kiln::Animator*& outAnimator, kiln::platform::HumanoidRagdoll*& outRagdoll,
                                kiln::SkinnedMeshRenderer*& outRenderer, kiln::Behaviour*& outSpine);
    /// The variant the last successful TrySetupCharacterModel showed; null before.
    kiln::GameObject* _pChosenModel() const;

    static void Reflect(kiln::TypeBuilder<CharacterModelManager>& type);

private:
    std::vector<kiln::Ref<kiln::GameObject>> _models;
    kiln::Ref<kiln::GameObject> _chosenModel;
};
