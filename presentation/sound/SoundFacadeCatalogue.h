#pragma once

#include "presentation/sound/SoundFacadeMusicInfo.h"
#include "presentation/sound/SoundFacadeSoundEffectInfo.h"

#include "engine/core/Registration.h"
#include "engine/resources/ScriptableObject.h"

#include <vector>

/// A data asset of sound groups for the sound facade, so the catalogue lives
/// in one file (content/Resources/PATH.asset.json) instead of a scene:
///     {"type": "SoundFacadeCatalogue", "fields": {"_music": [...], "_soundEffectGroups": [...]}}
/// The facade reads it at start-up, before its own lists. A bad entry fails
/// to read with one error naming the file and the list, and that list stays
/// empty.
class SoundFacadeCatalogue final : public kiln::ScriptableObject {
    KILN_COMPONENT(SoundFacadeCatalogue, kiln::ScriptableObject);

public:
    static void Reflect(kiln::TypeBuilder<SoundFacadeCatalogue>& type);

    std::vector<SoundFacadeMusicInfo> _music;
    std::vector<SoundFacadeSoundEffectInfo> _soundEffectGroups;
};
