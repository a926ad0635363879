#pragma once

#include "actors/components/ActorDataBase.h"
#include "actors/components/ActorLogicBase.h"
#include "actors/components/ActorMessagesBase.h"
#include "actors/components/ActorVisualBase.h"
#include "actors/components/IActorBrain.h"
#include "actors/components/IActorSquad.h"

#include "engine/core/GameObject.h"
#include "engine/test/World.h"
#include "tests/actors/blueprints/BlueprintTestData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace actor_test {

/// A brain that records what its owner tells it.
class RecordingBrain final : public kiln::Object, public PelkoActor::IActorBrain {
    KILN_COMPONENT(actor_test::RecordingBrain, kiln::Object);

public:
    void BindOwner(PelkoActor::ActorLogicBase& owner, const DataBlueprints::DataBlueprint* brainBlueprint) override {
        _owner = &owner;
        _blueprintName = brainBlueprint ? brainBlueprint->_pName() : "";
    }
    void Initialise() override { calls.push_back("Initialise"); }
    void Kill() override { calls.push_back("Kill"); }
    void OnOwnerDeath() override { calls.push_back("OnOwnerDeath"); }
    void Update() override {}
    void FixedUpdate() override {}
    void LateUpdate() override {}
    void RevertToDefaultBehaviours(std::int32_t bType) override { calls.push_back("Revert" + std::to_string(bType)); }
    void IssueMoveOrder(kiln::Vector3 position, float speedNorm) override {
        lastOrder = position;
        lastSpeed = speedNorm;
    }
    PelkoActor::eAllegiance _pAllegiance() const override { return PelkoActor::eAllegiance::ENEMY; }
    bool _pHasTarget() const override { return true; }
    bool _pHasTargetValid() const override { return false; }

    std::vector<std::string> calls;
    kiln::Vector3 lastOrder;
    float lastSpeed = 0.0f;
    kiln::Ref<PelkoActor::ActorLogicBase> _owner;
    std::string _blueprintName;
};

/// A squad that halves the damage it hears of and records membership calls.
class HalvingSquad final : public kiln::Behaviour, public PelkoActor::IActorSquad {
    KILN_COMPONENT(actor_test::HalvingSquad, kiln::Behaviour);

public:
    void AddMember(PelkoActor::ActorLogicBase& member) override {
        calls.push_back("Add" + std::to_string(member._pIdActor()));
        member._pSquad(kiln::Ref<kiln::Behaviour>(this));
    }
    void RemoveMember(std::int32_t idActor, bool) override { calls.push_back("Remove" + std::to_string(idActor)); }
    void OnSquadMemberTakeDamage(std::int32_t, float& damageAmount) override { damageAmount *= 0.5f; }
    void OnSquadMemberDeath(std::int32_t idActor) override { calls.push_back("Death" + std::to_string(idActor)); }

    std::vector<std::string> calls;
};

/// A world whose blueprint manager is made empty (its warning is expected).
struct ActorWorld {
    kiln::test::World world;
    kiln::test::LogCapture log;
};

/// The four actor components on one object, added while the object is
/// inactive (so every field is set before the creation hooks, as a scene
/// load does), then activated.
inline PelkoActor::ActorLogicBase& MakeActor(kiln::test::World& world, const std::string& blueprint = "",
                                             const std::string& name = "Actor") {
    kiln::GameObject& object = world.CreateObject(name);
    object.SetActive(false);
    auto* data = object.AddComponent<PelkoActor::ActorDataBase>();
    data->_blueprintName = blueprint;
    auto* logic = object.AddComponent<PelkoActor::ActorLogicBase>();
    object.AddComponent<PelkoActor::ActorVisualBase>();
    object.AddComponent<PelkoActor::ActorMessagesBase>();
    object.SetActive(true);
    return *logic;
}

}  // namespace actor_test
