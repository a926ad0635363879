#pragma once

#include "actors/brain/BrainActorBase.h"
#include "actors/components/ActorDataBase.h"
#include "actors/components/ActorLogicBase.h"
#include "actors/components/ActorMessagesBase.h"
#include "actors/components/ActorVisualBase.h"
#include "actors/pathnodes/PathNodeGroup.h"
#include "actors/perception/Knowledge.h"
#include "actors/perception/KnowledgeSystemBase.h"
#include "actors/squads/SquadBase.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/runtime/Time.h"
#include "engine/test/World.h"
#include "tests/actors/blueprints/BlueprintTestData.h"
#include "tests/actors/components/ActorTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace squad_test {

using actor_test::ActorWorld;
using KnowledgeSystem::Knowledge;
using kiln::Vector3;
using PelkoActor::ActorDataBase;
using PelkoActor::ActorLogicBase;
using PelkoActor::eAllegiance;

inline constexpr float kSightRange = 20.0f;

/// The test's screen: the strip |x| <= halfWidth. An actor (a body 1 unit
/// wide) is fully on it when all of it is inside, partly when any of it is.
class ScreenVisual final : public PelkoActor::ActorVisualBase {
    KILN_COMPONENT(squad_test::ScreenVisual, PelkoActor::ActorVisualBase);

public:
    inline static float halfWidth = 1000.0f;

    void UpdateInCameraView() override {
        const float x = std::fabs(_pPosition().x);
        _isInCameraViewFull = x + 0.5f <= halfWidth;
        _isInCameraViewPart = x - 0.5f <= halfWidth;
    }
};

/// Sets the screen's half-width for one scope.
struct ScreenWidth {
    explicit ScreenWidth(float halfWidth) { ScreenVisual::halfWidth = halfWidth; }
    ~ScreenWidth() { ScreenVisual::halfWidth = 1000.0f; }
    ScreenWidth(const ScreenWidth&) = delete;
    ScreenWidth& operator=(const ScreenWidth&) = delete;
};

/// A targetable actor that walks towards its brain's destination.
class Soldier final : public ActorLogicBase {
    KILN_COMPONENT(squad_test::Soldier, ActorLogicBase);

public:
    bool _pIsTargetable() const override { return true; }
    bool OnBrainGivenDestination(Vector3 position, float speedNorm) override {
        _goal = position;
        _speedNorm = speedNorm;
        return true;
    }

    float speed = 3.0f;   // units per second

protected:
    void Update() override {
        ActorLogicBase::Update();
        if (_pIsAlive())
            _pPosition(Vector3::MoveTowards(_pPosition(), _goal, speed * _speedNorm * kiln::Time::deltaTime()));
    }

private:
    Vector3 _goal;
    float _speedNorm = 0.0f;
};

/// Senses hostile actors within 20 units; keeps an entry while the actor is
/// at least partly on screen and no collider stands between the two.
class SightMemory final : public KnowledgeSystem::KnowledgeSystemBase {
    KILN_COMPONENT(squad_test::SightMemory, KnowledgeSystem::KnowledgeSystemBase);

public:
    SightMemory() { _sightRangeSqrd = kSightRange * kSightRange; }

    bool ValidateKnowledgeProject(const Knowledge& knowledge) override {
        const ActorLogicBase* owner = _actorOwner.Get();
        ActorLogicBase* target = nullptr;
        if (!owner || !ActorDataBase::FindActor(knowledge._idActorTarget, target)) return false;
        if (!target->_pIsInCameraViewPart()) return false;
        const Vector3 ray = target->_pTargetPos() - owner->_pLookOrigin();
        const float length = ray.magnitude();
        return length < 1e-4f || !kiln::Physics::Raycast(owner->_pLookOrigin(), ray, length);
    }

    void SetSightRange(float range) { _sightRangeSqrd = range < 0.0f ? INFINITE : range * range; }
    void SetMemoryTime(float seconds) { _memoryTime = seconds; }
};

/// Keeps every entry it senses (unlimited sight) until the base drops it.
class TrustingMemory final : public KnowledgeSystem::KnowledgeSystemBase {
    KILN_COMPONENT(squad_test::TrustingMemory, KnowledgeSystem::KnowledgeSystemBase);

public:
    bool ValidateKnowledgeProject(const Knowledge&) override { return true; }
    void SetMemoryTime(float seconds) { _memoryTime = seconds; }
    float FindTimer() const { return _timerFindKnowledge; }
};

/// Takes any member and any target that is neither neutral nor one of its members.
class AnySquad final : public PelkoActor::SquadBase {
    KILN_COMPONENT(squad_test::AnySquad, PelkoActor::SquadBase);

public:
    bool CanMemberBeAddedToThisSquad(const ActorLogicBase&) override { return true; }
    bool CanTargetBeAddedToThisSquad(const ActorLogicBase& target) override { return IsHostile(target); }
    bool IsValidTarget(std::int32_t targetIdActor) override {
        ActorLogicBase* target = nullptr;
        return ActorDataBase::FindActor(targetIdActor, target) && target->_pIsAlive() && IsHostile(*target);
    }
    void SetMaxAttackers(std::int32_t count) { _maxAttackersPerTarget = count; }

private:
    bool IsHostile(const ActorLogicBase& actor) const {
        return actor._pAllegiance() != eAllegiance::NEUTRAL && !IsMemberOfSquad(actor._pIdActor());
    }
};

/// Blueprints: "Soldier" (health 100; the real brain, arrival range 0.5, the
/// memory class `memoryClass`) and "Grunt" (the same brain without perception).
inline void UseSoldierBlueprints(const std::string& memoryClass = "squad_test.SightMemory",
                                 std::vector<blueprint_test::DataBlueprintProperty> extraSoldierProperties = {}) {
    using namespace blueprint_test;
    DataBlueprintProperty health = Float("Health", {100.0f});
    health._objectMemberName = "_healthMaxBase";
    std::vector<DataBlueprintProperty> soldier = {health,
                                                  Text("BrainBlueprint", ValueType::Blueprint, {"SoldierBrain"})};
    for (DataBlueprintProperty& property : extraSoldierProperties) soldier.push_back(std::move(property));
    ManagerWith({
        Blueprint("Soldier", "", std::move(soldier)),
        Blueprint("SoldierBrain", "",
                  {Text("BrainClassName", ValueType::String, {"BrainActorBase"}), Float("RangeArrival", {0.5f}),
                   Text("KnowledgeSystem", ValueType::String, {memoryClass})}),
        Blueprint("Grunt", "", {health, Text("BrainBlueprint", ValueType::Blueprint, {"GruntBrain"})}),
        Blueprint("GruntBrain", "",
                  {Text("BrainClassName", ValueType::String, {"BrainActorBase"}), Float("RangeArrival", {0.5f})}),
    });
}

/// A soldier object (data, Soldier logic, screen visual, messages) at
/// `position`, joined to `squad` (may be null) and on `side`.
inline Soldier& SpawnSoldier(kiln::test::World& world, const std::string& name, PelkoActor::SquadBase* squad,
                             eAllegiance side, Vector3 position, const std::string& blueprint = "Soldier") {
    kiln::GameObject& object = world.CreateObject(name);
    object.SetActive(false);
    object.transform().SetPosition(position);
    object.AddComponent<ActorDataBase>()->_blueprintName = blueprint;
    auto* soldier = object.AddComponent<Soldier>();
    soldier->_initialSquad = squad;
    object.AddComponent<ScreenVisual>();
    object.AddComponent<PelkoActor::ActorMessagesBase>();
    object.SetActive(true);
    if (auto* brain = dynamic_cast<BrainActorBase*>(soldier->_pBrain())) brain->_pAllegiance(side);
    return *soldier;
}

inline BrainActorBase& BrainOf(const ActorLogicBase& actor) { return *dynamic_cast<BrainActorBase*>(actor._pBrain()); }

template <class Memory = SightMemory>
Memory* MemoryOf(const ActorLogicBase& actor) {
    return dynamic_cast<Memory*>(BrainOf(actor)._pKnowledgeSys());
}

/// Each target's targeter count matches the members that name it, and no
/// member names an actor that is not a target.
inline void ExpectConsistent(const PelkoActor::SquadBase& squad, const std::vector<ActorLogicBase*>& members,
                             const std::vector<ActorLogicBase*>& enemies) {
    for (const ActorLogicBase* enemy : enemies) {
        int naming = 0;
        for (const ActorLogicBase* member : members)
            if (squad.IsMemberOfSquad(member->_pIdActor()) && squad.IsMemberTargeting(member->_pIdActor()) == enemy->_pIdActor())
                ++naming;
        const PelkoActor::SquadTarget* record = squad.GetSquadTarget(enemy->_pIdActor());
        EXPECT_EQ(record ? record->_numTargeters : 0, naming) << "enemy " << enemy->_pIdActor();
    }
    for (const ActorLogicBase* member : members) {
        const std::int32_t target = squad.IsMemberTargeting(member->_pIdActor());
        if (target != -1) {
            EXPECT_TRUE(squad.IsTargetOfSquad(target)) << "member " << member->_pIdActor();
        }
    }
}

/// A patrol triangle around `home` (one-way links, so the walk never ends),
/// with short stops at each node, entered by `actor`'s brain.
inline PathNodeGroup& PatrolAround(kiln::test::World& world, ActorLogicBase& actor, Vector3 home) {
    auto* group = world.CreateObject("Patrol").AddComponent<PathNodeGroup>();
    for (Vector3 offset : {Vector3(0.0f, 0.0f, 0.0f), Vector3(2.0f, 0.0f, 0.0f), Vector3(1.0f, 0.0f, 1.5f)}) {
        PathNode* node = group->MakeNode(home + offset, {0.0f, 0.0f, 1.0f});
        node->_stopTimeMin = 0.1f;
        node->_stopTimeMax = 0.3f;
    }
    for (auto [from, to] : {std::pair{0, 1}, {1, 2}, {2, 0}}) group->MakeLink(from, to);
    BrainOf(actor).VogonConstructorScriptEnter(group);
    return *group;
}

/// A hand-made perception entry about `target` with `threat`.
inline std::unique_ptr<Knowledge> Entry(std::int32_t idKnowledge, const ActorLogicBase& target, float threat) {
    auto knowledge = std::make_unique<Knowledge>(idKnowledge, -1);
    knowledge->_idActorTarget = target._pIdActor();
    knowledge->_threatValue = threat;
    knowledge->_senseType = KnowledgeSystem::SENSE::VISION;
    return knowledge;
}

}  // namespace squad_test
