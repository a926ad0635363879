/*
 * Checks how an actor gets its squad when it wakes: from the class and squad names in its
 * blueprint, or from a squad assigned to it beforehand. Blueprints have to be installed before a
 * soldier is spawned, because the actor is activated during the spawn and looks up its squad then.
 * The tests then look at membership and the error log, and two of them step the world to see that
 * perception picks targets with and without a squad.
 */
#include "actors/squads/SquadBase.h"

#include "engine/core/GameObject.h"
#include "engine/test/World.h"
#include "tests/actors/squads/SquadTestKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace squad_blueprint_test {

using namespace squad_test;
using namespace blueprint_test;

/// "Soldier" (a trusting memory) naming the squad class `className` and,
/// when given, `squadName`; "Other" naming the class "AnySquad" by its short
/// name and no squad name.
void UseSquadBlueprints(const std::string& className, const std::string& squadName = "") {
    DataBlueprintProperty health = Float("Health", {100.0f});
    health._objectMemberName = "_healthMaxBase";
    const DataBlueprintProperty brain = Text("BrainBlueprint", ValueType::Blueprint, {"SoldierBrain"});
    std::vector<DataBlueprintProperty> soldier = {health, brain, Text("SquadClassName", ValueType::String, {className})};
    // An empty name leaves the property out altogether instead of storing an empty string. That is
    // the case in which the squad object takes its name from the class.
    if (!squadName.empty()) soldier.push_back(Text("SquadName", ValueType::String, {squadName}));
    ManagerWith({
        Blueprint("Soldier", "", std::move(soldier)),
        Blueprint("Other", "", {health, brain, Text("SquadClassName", ValueType::String, {"AnySquad"})}),
        Blueprint("SoldierBrain", "",
                  {Text("BrainClassName", ValueType::String, {"BrainActorBase"}),
                   Text("KnowledgeSystem", ValueType::String, {"squad_test.TrustingMemory"})}),
    });
}

TEST(SquadBlueprintTest, ActorsJoinTheSquadTheirBlueprintNames) {
    ActorWorld w;
    UseSquadBlueprints("squad_test.AnySquad", "Red");
    // Neither red is given an initial squad, so the blueprint alone decides. Both name the squad
    // "Red", so B must join the object made for A and not get a second one.
    Soldier& a = SpawnSoldier(w.world, "A", nullptr, eAllegiance::PLAYER, {0.0f, 0.0f, 0.0f});
    Soldier& b = SpawnSoldier(w.world, "B", nullptr, eAllegiance::PLAYER, {2.0f, 0.0f, 0.0f});
    // The short name serves too; without a squad name the object is named after the class.
    Soldier& c = SpawnSoldier(w.world, "C", nullptr, eAllegiance::ENEMY, {0.0f, 0.0f, 5.0f}, "Other");

    kiln::GameObject* red = kiln::GameObject::Find("Red");
    ASSERT_NE(red, nullptr);
    auto* redSquad = red->GetComponent<AnySquad>();
    ASSERT_NE(redSquad, nullptr);
    EXPECT_TRUE(redSquad->IsMemberOfSquad(a._pIdActor()));
    EXPECT_TRUE(redSquad->IsMemberOfSquad(b._pIdActor()));
    EXPECT_EQ(redSquad->_pNumMembers(), 2);
    auto* other = dynamic_cast<AnySquad*>(c._pSquad().Get());
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, redSquad);
    EXPECT_EQ(other->gameObject().name(), "AnySquad");

    // The squad shares out targets: both reds sense only C, so one holds it.
    w.world.Step(80);
    // At 50 steps a second, 80 steps are 1.6 s, just past the 1.5 s scan period of a memory.
    EXPECT_EQ(BrainOf(a)._pIdActorBestTarget(), c._pIdActor());
    EXPECT_EQ(BrainOf(b)._pIdActorBestTarget(), c._pIdActor()) << "15 targeters allowed by default";
    EXPECT_EQ(redSquad->GetSquadTarget(c._pIdActor())->_numTargeters, 2);
}

TEST(SquadBlueprintTest, ANameThatIsNoUsableSquadClassLogsOneErrorAndTheActorRunsWithoutASquad) {
    struct Case {
        const char* className;
        const char* reason;
    };
    // The rows fail at different points: the name is unknown, the class is known but can't be
    // instantiated, or it is a registered class of the wrong kind.
    const Case cases[] = {
        {"No.Such.Squad", "no class of that name is registered"},
        {"PelkoActor.SquadBase", "the class is abstract"},
        {"PelkoActor.ActorDataBase", "the class is not a SquadBase"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        ActorWorld w;
        UseSquadBlueprints(c.className);
        Soldier& soldier = SpawnSoldier(w.world, "A", nullptr, eAllegiance::PLAYER, {0.0f, 0.0f, 0.0f});
        const Soldier& enemy = SpawnSoldier(w.world, "B", nullptr, eAllegiance::ENEMY, {0.0f, 0.0f, 5.0f});
        // A failed lookup is not remembered between actors: B tries the same class again and logs
        // its own error.
        EXPECT_EQ(w.log.Count(kiln::LogType::Error, std::string("SquadBase - FindOrCreateSquad - squad class can not "
                                                                "be used: ") +
                                                        c.className + " (" + c.reason + ")"),
                  2);   // one per actor
        EXPECT_FALSE(soldier._pIsMemberOfSquad());
        EXPECT_EQ(kiln::GameObject::Find(c.className), nullptr) << "no squad object made";
        w.world.Step(80);
        EXPECT_EQ(BrainOf(soldier)._pIdActorBestTarget(), enemy._pIdActor()) << "perception runs without a squad";
    }
}

TEST(SquadBlueprintTest, AnInitialSquadThatIsNotASquadIsReportedAndDropped) {
    ActorWorld w;
    UseSoldierBlueprints("squad_test.TrustingMemory");
    kiln::GameObject& notASquad = w.world.CreateObject("NotASquad");
    auto* visual = notASquad.AddComponent<ScreenVisual>();
    kiln::GameObject& object = w.world.CreateObject("A");
    // The object stays inactive while it is put together, since Awake runs on activation and has
    // to find _initialSquad already set.
    object.SetActive(false);
    object.AddComponent<ActorDataBase>()->_blueprintName = "Soldier";
    auto* soldier = object.AddComponent<Soldier>();
    // The field accepts a component that is no squad, so the mistake can only show up at run time,
    // in Awake.
    soldier->_initialSquad = visual;
    object.AddComponent<ScreenVisual>();
    object.SetActive(true);
    EXPECT_EQ(w.log.Count(kiln::LogType::Error, "ActorLogicBase - Awake - _initialSquad is not a squad"), 1);
    EXPECT_FALSE(soldier->_initialSquad);
    EXPECT_FALSE(soldier->_pIsMemberOfSquad());
}

}  // namespace squad_blueprint_test
