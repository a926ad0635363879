#pragma once

#include "presentation/sound/SoundSpawnBehaviourBase.h"

/// Takes over the source already playing the group and starts it again from
/// the beginning; starts a new one when none plays.
class SoundSpawnBehaviourRetrigger final : public SoundSpawnBehaviourBase {
public:
    std::string _pBehaviourName() const override { return "SoundSpawnBehaviourRetrigger"; }
    CREATION_BEHAVIOUR _pCreationBehaviour() const override { return CREATION_BEHAVIOUR::MODIFY_THEN_CREATE_IF_NONE_EXIST; }
    bool _pRetrigger() const override { return true; }

    static void Register();
};
