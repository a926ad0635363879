/*
 * Picks one of a character's model variants at random, shows it and hands back the parts the
 * character works with. The setup call reduces the list to live entries, toggles them around the
 * drawn index, remembers the choice and then looks up components on that one model. Each
 * successful call draws afresh, so a repeated call may switch variants.
 */
#include "game/character/CharacterModelManager.h"

#include "game/character/ICharacterSpine.h"

#include "engine/anim/Animator.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/platform/ragdoll/HumanoidRagdoll.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/runtime/Random.h"

void CharacterModelManager::Reflect(kiln::TypeBuilder<CharacterModelManager>& type) {
    type.Field("_models", &CharacterModelManager::_models);
}

bool CharacterModelManager::TrySetupCharacterModel(kiln::Animator*& outAnimator, kiln::platform::HumanoidRagdoll*& outRagdoll,
                                                   kiln::SkinnedMeshRenderer*& outRenderer, kiln::Behaviour*& outSpine) {
    outAnimator = nullptr;
    outRagdoll = nullptr;
    outRenderer = nullptr;
    outSpine = nullptr;
    // An entry left unset or destroyed is no model: pick among the others.
    std::vector<kiln::GameObject*> present;
    for (const kiln::Ref<kiln::GameObject>& ref : _models)
        if (kiln::GameObject* model = ref.Get()) present.push_back(model);
    // Leaving here keeps the previously remembered model and makes no random draw.
    if (present.empty()) return false;
    // The upper bound is exclusive: three present models give 0, 1 or 2, each a valid index into
    // present.
    const int chosen = kiln::Random::Range(0, static_cast<int>(present.size()));
    for (int i = 0; i < static_cast<int>(present.size()); ++i) present[static_cast<std::size_t>(i)]->SetActive(i == chosen);
    kiln::GameObject* model = present[static_cast<std::size_t>(chosen)];
    _chosenModel = kiln::Ref<kiln::GameObject>(model);
    outAnimator = model->GetComponent<kiln::Animator>();
    outRagdoll = model->GetComponent<kiln::platform::HumanoidRagdoll>();
    outRenderer = model->GetComponentInChildren<kiln::SkinnedMeshRenderer>(true);
    for (kiln::Behaviour* behaviour : model->GetComponents<kiln::Behaviour>()) {
        // ICharacterSpine is not itself a Behaviour, so each behaviour is tested by a cross-cast;
        // the first match wins and the rest are not looked at.
        if (dynamic_cast<ICharacterSpine*>(behaviour)) {
            outSpine = behaviour;
            break;
        }
    }
    return true;
}

kiln::GameObject* CharacterModelManager::_pChosenModel() const { return _chosenModel.Get(); }
