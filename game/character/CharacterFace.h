#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace kiln {
class GameObject;
}

/// The character's face: one child object per expression, exactly one shown.
class CharacterFace final : public kiln::Behaviour {
    KILN_COMPONENT(CharacterFace, kiln::Behaviour);   // fields: _expressionAngry ... _expressionSurprised

public:
    enum class eExpression : int { Angry = 0, Blank = 1, Happy = 2, Sad = 3, SuperSurprised = 4, Surprised = 5 };

    /// Activates the object of `expression` and deactivates the five others
    /// (absent objects are skipped).
    void _pExpression(eExpression expression);
    /// The first active object in enumeration order; Blank when none is active.
    eExpression _pExpression() const;

    static void Reflect(kiln::TypeBuilder<CharacterFace>& type);

private:
    static constexpr int kCount = 6;
    kiln::GameObject* ObjectOf(int index) const;

    kiln::Ref<kiln::GameObject> _expressionAngry;
    kiln::Ref<kiln::GameObject> _expressionBlank;
    kiln::Ref<kiln::GameObject> _expressionHappy;
    kiln::Ref<kiln::GameObject> _expressionSad;
    kiln::Ref<kiln::GameObject> _expressionSuperSurprised;
    kiln::Ref<kiln::GameObject> _expressionSurprised;
};
