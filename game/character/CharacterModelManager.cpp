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
    if (_models.empty()) return false;
    const int chosen = kiln::Random::Range(0, static_cast<int>(_models.size()));
    for (int i = 0; i < static_cast<int>(_models.size()); ++i)
        if (kiln::GameObject* model = _models[i].Get()) model->SetActive(i == chosen);
    kiln::GameObject* model = _models[chosen].Get();
    if (!model) return true;
    outAnimator = model->GetComponent<kiln::Animator>();
    outRagdoll = model->GetComponent<kiln::platform::HumanoidRagdoll>();
    outRenderer = model->GetComponentInChildren<kiln::SkinnedMeshRenderer>(true);
    for (kiln::Behaviour* behaviour : model->GetComponents<kiln::Behaviour>()) {
        if (dynamic_cast<ICharacterSpine*>(behaviour)) {
            outSpine = behaviour;
            break;
        }
    }
    return true;
}
