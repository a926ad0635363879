/*
 * Registers _hat by name for reflection; it stays eHat::None until set.
 */
#include "game/character/CharacterHatBehaviour.h"

#include "engine/core/FieldCodec.h"

void CharacterHatBehaviour::Reflect(kiln::TypeBuilder<CharacterHatBehaviour>& type) {
    type.Field("_hat", &CharacterHatBehaviour::_hat);
}
