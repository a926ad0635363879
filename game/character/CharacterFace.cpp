/*
 * Shows a character's expression by toggling child objects. The setter walks the indices and
 * leaves just the matching object active; the getter finds the answer from the objects' own active
 * flags, so no second copy of the current expression has to be kept in step. Both go through
 * ObjectOf, whose case numbers must agree with the enum values because the expression is cast to
 * an index and back.
 */
#include "game/character/CharacterFace.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"

namespace {
const bool kExpressionRegistered = kiln::RegisterEnum<CharacterFace::eExpression>(
    "CharacterFace.eExpression",
    {{"Angry", 0}, {"Blank", 1}, {"Happy", 2}, {"Sad", 3}, {"SuperSurprised", 4}, {"Surprised", 5}});
}

void CharacterFace::Reflect(kiln::TypeBuilder<CharacterFace>& type) {
    (void)kExpressionRegistered;
    type.Field("_expressionAngry", &CharacterFace::_expressionAngry)
        .Field("_expressionBlank", &CharacterFace::_expressionBlank)
        .Field("_expressionHappy", &CharacterFace::_expressionHappy)
        .Field("_expressionSad", &CharacterFace::_expressionSad)
        .Field("_expressionSuperSurprised", &CharacterFace::_expressionSuperSurprised)
        .Field("_expressionSurprised", &CharacterFace::_expressionSurprised);
}

kiln::GameObject* CharacterFace::ObjectOf(int index) const {
    switch (index) {
        case 0: return _expressionAngry.Get();
        case 1: return _expressionBlank.Get();
        case 2: return _expressionHappy.Get();
        case 3: return _expressionSad.Get();
        case 4: return _expressionSuperSurprised.Get();
        case 5: return _expressionSurprised.Get();
        default: return nullptr;
    }
}

void CharacterFace::_pExpression(eExpression expression) {
    // Passing Sad (3) activates index 3 and deactivates 0, 1, 2, 4 and 5. A value outside 0 to 5
    // matches no index, so every present object is hidden.
    for (int i = 0; i < kCount; ++i)
        if (kiln::GameObject* go = ObjectOf(i)) go->SetActive(i == static_cast<int>(expression));
}

CharacterFace::eExpression CharacterFace::_pExpression() const {
    for (int i = 0; i < kCount; ++i) {
        const kiln::GameObject* go = ObjectOf(i);
        if (go && go->activeSelf()) return static_cast<eExpression>(i);
    }
    return eExpression::Blank;
}
