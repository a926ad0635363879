/*
 * Binds the catalogue's two lists to the field names that its asset files use.
 */
#include "presentation/sound/SoundFacadeCatalogue.h"

#include "engine/core/FieldCodec.h"

void SoundFacadeCatalogue::Reflect(kiln::TypeBuilder<SoundFacadeCatalogue>& type) {
    type.Field("_music", &SoundFacadeCatalogue::_music).Field("_soundEffectGroups", &SoundFacadeCatalogue::_soundEffectGroups);
}
