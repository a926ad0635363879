/*
 * Checks the registry that maps actor ids to actors, and the data component that enters each actor
 * in it, from the id given at creation to the removal at the end of a frame. Every test starts its
 * own ActorWorld, and a new world empties the registry, so id lists can be compared exactly.
 * Blueprint values are followed from a property, through the member name it carries, into the data
 * fields. The last test joins these paths: one call clones a template, poses it, applies a
 * blueprint and registers the result.
 */
#include "actors/components/ActorDataBase.h"

#include "actors/components/ActorLogicBase.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/resources/Resources.h"
#include "engine/test/World.h"
#include "tests/actors/components/ActorTestKit.h"
#include "tests/engine/scene/TempContent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace actor_data_test {

using namespace actor_test;
using namespace blueprint_test;
using PelkoActor::ActorDataBase;
using PelkoActor::ActorLogicBase;
using PelkoActor::eFlagsActorBase;

// The first id is read and the others are checked relative to it, so the test does not depend on
// where the counter stands.
TEST(ActorDataBaseTest, IdsRiseAndAreNeverReused) {
    ActorWorld w;
    ActorLogicBase& a = MakeActor(w.world);
    ActorLogicBase& b = MakeActor(w.world);
    ActorLogicBase& c = MakeActor(w.world);
    const std::int32_t n = a._pIdActor();
    ASSERT_GE(n, 0);
    EXPECT_EQ(b._pIdActor(), n + 1);
    EXPECT_EQ(c._pIdActor(), n + 2);
    EXPECT_EQ(ActorDataBase::_pActorIds(), (std::vector<std::int32_t>{n, n + 1, n + 2}));

    // Destruction is deferred: the entry stays until the world steps, so code running later in the
    // same frame can still look the actor up.
    ActorDataBase::DestroyActor(n + 1);
    EXPECT_TRUE(ActorDataBase::ActorExists(n + 1)) << "destruction completes at the end of the frame";
    w.world.Step();
    EXPECT_FALSE(ActorDataBase::ActorExists(n + 1));
    EXPECT_EQ(ActorDataBase::_pActorIds(), (std::vector<std::int32_t>{n, n + 2}));

    ActorLogicBase* found = nullptr;
    ASSERT_TRUE(ActorDataBase::FindActor(n + 2, found));
    EXPECT_EQ(found, &c);
    // The gap at n + 1 is not filled. With n and n + 2 left, the next actor gets n + 3, so a
    // stored id of a destroyed actor cannot come to mean a newer one.
    EXPECT_EQ(MakeActor(w.world)._pIdActor(), n + 3);
    ActorDataBase::DestroyActor(12345678);   // unknown: nothing
}

TEST(ActorDataBaseTest, FindActorClearsItsOutputWhenItFindsNothing) {
    {
        ActorWorld w;   // a new world: the registry is empty
        ActorLogicBase& actor = MakeActor(w.world);
        // Starts out pointing at a real actor, so a null afterwards proves that the failed lookup
        // wrote to its output.
        ActorLogicBase* found = &actor;
        EXPECT_FALSE(ActorDataBase::FindActor(actor._pIdActor() + 100, found));
        EXPECT_EQ(found, nullptr);
    }
    ActorWorld w;
    EXPECT_TRUE(ActorDataBase::_pActorDict().empty()) << "a new world forgets the old actors";
    kiln::GameObject& dataOnly = w.world.CreateObject("DataOnly");
    // This object gets no ActorLogicBase, which is the one case where ActorExists and FindActor
    // disagree about the same id.
    auto* data = dataOnly.AddComponent<ActorDataBase>();
    ActorLogicBase* found = nullptr;
    EXPECT_TRUE(ActorDataBase::ActorExists(data->_pIdActor()));
    EXPECT_FALSE(ActorDataBase::FindActor(data->_pIdActor(), found)) << "an entry without a logic component finds nothing";
    EXPECT_EQ(found, nullptr);
}

TEST(ActorDataBaseTest, FlagsSetClearAndStayIndependent) {
    ActorWorld w;
    auto& data = *w.world.CreateObject("Data").AddComponent<ActorDataBase>();
    data.SetFlag(eFlagsActorBase::IS_ALIVE, true);
    data.SetFlag(eFlagsActorBase::IS_ALIVE, true);
    EXPECT_TRUE(data.CheckFlag(eFlagsActorBase::IS_ALIVE)) << "setting twice does not toggle back";
    EXPECT_FALSE(data.CheckFlag(eFlagsActorBase::IN_USE));
    data.SetFlag(eFlagsActorBase::IN_USE, true);
    data.SetFlag(eFlagsActorBase::IS_ALIVE, false);
    // With IS_ALIVE cleared only IN_USE is left, so the value 1 also pins IN_USE to the lowest
    // bit.
    EXPECT_EQ(data._pFlagsBase(), 1);
    data.ClearFlags();
    EXPECT_EQ(data._pFlagsBase(), 0);
}

TEST(ActorDataBaseTest, BaseValuesComeFromTheBlueprint) {
    ActorWorld w;
    // Each lambda builds a property and then sets _objectMemberName, which ties the value to a
    // field of the data component: the 50 of "Health" ends up in _healthMaxBase. "Plain" has no
    // properties and shows what the fields fall back to.
    ManagerWith({Blueprint("Tough", "", {[] {
                                             auto p = Float("Health", {50.0f});
                                             p._objectMemberName = "_healthMaxBase";
                                             return p;
                                         }(),
                                         [] {
                                             auto p = Text("Moves", ValueType::String, {"Some.MoveSystem"});
                                             p._objectMemberName = "_moveSystType";
                                             return p;
                                         }()}),
                 Blueprint("Plain", "", {})});
    struct Case {
        const char* blueprint;
        float health;
        const char* moves;
    };
    // "Plain" must read -1 and an empty name, not the 7 written below, so a blueprint without the
    // property still resets the field.
    for (const Case& c : {Case{"Tough", 50.0f, "Some.MoveSystem"}, Case{"Plain", -1.0f, ""}}) {
        SCOPED_TRACE(c.blueprint);
        kiln::GameObject& object = w.world.CreateObject("Data");
        // Kept inactive until the fields are written, so that the creation hooks see them as they
        // would after a scene load.
        object.SetActive(false);
        auto* data = object.AddComponent<ActorDataBase>();
        data->_healthMaxBase = 7.0f;   // scene values are replaced at creation
        data->_blueprintName = c.blueprint;
        object.SetActive(true);
        data->InitialiseBlueprintBehaviour();
        EXPECT_EQ(data->_pHealthMaxBase(), c.health);
        EXPECT_EQ(data->_pMoveSystClassName(), c.moves);
    }
    w.log.Count(kiln::LogType::Warning);
}

TEST(ActorDataBaseTest, CreateActorFromATemplatePlacesAndBlueprintsIt) {
    // Declared before the world and therefore destroyed after it, so the temporary prefabs outlast
    // the objects cloned from them.
    kiln::test::TempContent content;
    ActorWorld w;
    ManagerWith({Blueprint("Fifty", "", {[] {
                                             auto p = Float("Health", {50.0f});
                                             p._objectMemberName = "_healthMaxBase";
                                             return p;
                                         }()})});
    content.WritePrefab("Actors/Grunt", R"({"objects": [{"id": 1, "name": "Grunt", "components": [
        {"type": "PelkoActor.ActorDataBase"}, {"type": "PelkoActor.ActorLogicBase"}]}]})");
    content.WritePrefab("Actors/Rock", R"({"objects": [{"id": 1, "name": "Rock"}]})");

    // A turn of 90 degrees about the y axis takes the forward direction (0, 0, 1) to (1, 0, 0),
    // which is what the two checks on _pForward expect.
    const kiln::Quaternion quarterTurn = kiln::Quaternion::AngleAxis(90.0f, kiln::Vector3(0, 1, 0));
    ActorLogicBase* grunt = ActorDataBase::CreateActor("Actors/Grunt", kiln::Vector3(1, 2, 3), quarterTurn,
                                                       DataBlueprints::BlueprintManager::GetBlueprint("Fifty"));
    ASSERT_NE(grunt, nullptr);
    EXPECT_TRUE(grunt->gameObject().activeSelf());
    EXPECT_NEAR(grunt->_pForward().x, 1.0f, 1e-5f);
    EXPECT_NEAR(grunt->_pForward().z, 0.0f, 1e-5f);
    EXPECT_EQ(grunt->_pPosition(), kiln::Vector3(1, 2, 3));
    EXPECT_EQ(grunt->_pHealthMax(), 50.0f) << "the blueprint is copied at once";

    // Taken before the failing calls. A clone of "Rock" or an empty path must return null and also
    // leave no entry behind.
    const std::size_t before = ActorDataBase::_pActorDict().size();
    EXPECT_EQ(ActorDataBase::CreateActor("Actors/Rock", kiln::Vector3(), nullptr), nullptr) << "no logic component";
    EXPECT_EQ(ActorDataBase::CreateActor("", kiln::Vector3(), nullptr), nullptr);
    EXPECT_EQ(ActorDataBase::_pActorDict().size(), before);


    kiln::GameObject& original = grunt->gameObject();
    // This overload takes a live object as its template. The clone must get an id of its own, not
    // the one held by the original.
    ActorLogicBase* copy = ActorDataBase::CreateActor(&original, kiln::Vector3(4, 0, 0), kiln::Quaternion::identity(), nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->_pPosition(), kiln::Vector3(4, 0, 0)) << "the pose comes from the cloning";
    EXPECT_NE(copy->_pIdActor(), grunt->_pIdActor());
    // The cast names the pointer type, so the call goes to the overload that takes an object and
    // not to the one that takes a path.
    EXPECT_EQ(ActorDataBase::CreateActor(static_cast<const kiln::GameObject*>(nullptr), kiln::Vector3(),
                                         kiln::Quaternion::identity(), nullptr),
              nullptr);
}

}  // namespace actor_data_test
