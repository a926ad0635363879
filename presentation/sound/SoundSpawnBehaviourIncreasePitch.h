#pragma once

#include "presentation/sound/SoundSpawnBehaviourBase.h"

/// Takes over the source already playing the group and lets it play on, its
/// pitch 0.1 higher each time (up to the source's own limit); starts a new one
/// when none plays.
class SoundSpawnBehaviourIncreasePitch final : public SoundSpawnBehaviourBase {
public:
    std::string _pBehaviourName() const override { return "SoundSpawnBehaviourIncreasePitch"; }
    CREATION_BEHAVIOUR _pCreationBehaviour() const override { return CREATION_BEHAVIOUR::MODIFY_THEN_CREATE_IF_NONE_EXIST; }
    bool _pRetrigger() const override { return false; }
    void OnSoundContinue(kiln::AudioSource& source) override;

    static void Register();
};
