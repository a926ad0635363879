#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Registration.h"

#include <cstdint>
#include <string>

namespace PelkoActor {

class ActorDataBase;
class ActorLogicBase;
class ActorVisualBase;

/// The entry point for move requests addressed to an actor. Every actor is
/// local here, so a request goes straight to the visual component's move
/// system. Companions are found at Awake. Main thread only.
class ActorMessagesBase : public kiln::Behaviour {
    KILN_COMPONENT(PelkoActor::ActorMessagesBase, kiln::Behaviour);

public:
    virtual bool _pIsSceneOwnedObject() const { return false; }

    std::string _pNickName() const { return {}; }
    bool _pIsLocalActor() const;
    bool _pIsOnHostMachine() const;
    /// The logic component's id; -1 without one.
    std::int32_t _pIdActor() const;
    /// Plays the move through the move system with no parameters; nothing
    /// (and no report) without a visual component or move system.
    void RequestMove(std::uint32_t hashId, bool abortCurrentIfPoss, bool queueOtherwise);

protected:
    void Awake() override;

private:
    void PlayMove(std::uint32_t hashId, bool abortCurrentIfPoss, bool queueOtherwise);

    kiln::Ref<ActorDataBase> _actorData;
    kiln::Ref<ActorVisualBase> _actorVis;
    kiln::Ref<ActorLogicBase> _actorLogic;
};

}  // namespace PelkoActor
