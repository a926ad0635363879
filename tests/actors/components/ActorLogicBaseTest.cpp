/*
 * Drives an actor's logic component through its life: initialisation from a blueprint, damage,
 * death, movement and return. The tests observe it through recording doubles, a brain and a squad
 * that write down the calls they receive, and through the world's log. Most effects are expected
 * at once, while velocity, the mirrored data flags and destruction need a world step, so the place
 * of each Step call matters. Blueprints have to be set up before an actor is made, because the
 * actor reads them as it is activated.
 */
#include "actors/components/ActorLogicBase.h"

#include "actors/components/ActorDataBase.h"
#include "actors/components/ActorDummyTarget.h"

#include "engine/core/GameObject.h"
#include "engine/test/World.h"
#include "tests/actors/components/ActorTestKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace actor_logic_test {

using namespace actor_test;
using namespace blueprint_test;
using PelkoActor::ActorLogicBase;
using PelkoActor::eFlagsActorBase;

// Works on a copy and returns it, so a property can be given its target member inside an
// initialiser list.
DataBlueprintProperty Member(DataBlueprintProperty property, const char* member) {
    property._objectMemberName = member;
    return property;
}

/// "Grunt" (health 100) uses the brain "Brain" of class `brainClass`;
/// "Rock" has no health; "Mute" names a brain blueprint without a class.
void UseBlueprints(const std::string& brainClass = "actor_test.RecordingBrain") {
    // The brain is found in two steps: the actor's blueprint names another blueprint, and that one
    // holds the class name. Changing brainClass therefore affects "Grunt" alone, since "Mute"
    // points to "Empty".
    ManagerWith({
        Blueprint("Grunt", "", {Member(Float("Health", {100.0f}), "_healthMaxBase"),
                                Text("BrainBlueprint", ValueType::Blueprint, {"Brain"})}),
        Blueprint("Brain", "", {Text("BrainClassName", ValueType::String, {brainClass})}),
        Blueprint("Rock", "", {Member(Float("Health", {-1.0f}), "_healthMaxBase")}),
        Blueprint("Mute", "", {Member(Float("Health", {100.0f}), "_healthMaxBase"),
                               Text("BrainBlueprint", ValueType::Blueprint, {"Empty"})}),
        Blueprint("Empty", "", {}),
    });
}

// Gives null when the actor has no brain and also when its brain is of another class.
RecordingBrain* BrainOf(const ActorLogicBase& actor) { return dynamic_cast<RecordingBrain*>(actor._pBrain()); }

TEST(ActorLogicBaseTest, DamageCountsDownToExactlyOneDeath) {
    ActorWorld w;
    UseBlueprints();
    ActorLogicBase& actor = MakeActor(w.world, "Grunt");
    std::vector<std::string> events;
    // This event is static and hears of any actor's death, while _OnActorDeathThis belongs to one
    // actor. Both write to the same list, so the list also fixes their order: the general event
    // comes first.
    const auto anySub = ActorLogicBase::_OnActorDeathAny().Subscribe([&](std::int32_t id) { events.push_back("any" + std::to_string(id)); });
    actor._OnActorDeathThis.Add([&](std::int32_t id) { events.push_back("this" + std::to_string(id)); });
    const std::string id = std::to_string(actor._pIdActor());
    // Five default steps of 0.02 seconds make the 0.1 seconds expected below.
    w.world.Step(5);
    EXPECT_NEAR(actor._pTimeAlive(), 0.1f, 1e-4f);

    for (float expected : {70.0f, 40.0f, 10.0f}) {
        actor.TakeDamage(30.0f, {}, {}, -1, false, 0);
        EXPECT_EQ(actor._pHealth(), expected);
    }
    EXPECT_TRUE(events.empty());
    // The fatal hit: 10 - 30 would be -20, but health stops at 0. The two calls after it must
    // neither raise the events again nor change the health.
    actor.TakeDamage(30.0f, {}, {}, -1, false, 0);
    actor.TakeDamage(30.0f, {}, {}, -1, false, 0);   // dead: ignored
    actor.OnDeath(false, 0, -1);                     // dead: ignored
    EXPECT_EQ(actor._pHealth(), 0.0f);
    EXPECT_TRUE(actor._pIsDead());
    EXPECT_EQ(actor._pTimeAlive(), 0.0f) << "death resets the time alive";
    EXPECT_EQ(events, (std::vector<std::string>{"any" + id, "this" + id}));
    EXPECT_EQ(BrainOf(actor)->calls.back(), "OnOwnerDeath");
    EXPECT_TRUE(actor.gameObject().activeSelf()) << "death keeps the object";
}

TEST(ActorLogicBaseTest, HealthLimits) {
    ActorWorld w;
    UseBlueprints();
    ActorLogicBase& grunt = MakeActor(w.world, "Grunt");
    struct Case {
        float written;
        float read;
    };
    // Writes are clamped to the range from 0 to the maximum of 100: 150 reads back as 100 and -5
    // as 0.
    for (const Case& c : {Case{150.0f, 100.0f}, Case{-5.0f, 0.0f}, Case{42.0f, 42.0f}}) {
        SCOPED_TRACE(c.written);
        grunt._pHealth(c.written);
        EXPECT_EQ(grunt._pHealth(), c.read);
    }

    // A maximum of -1 marks an actor without health. Damage must leave that value alone, because
    // lowering it or clamping it to 0 would make the actor look dead.
    ActorLogicBase& rock = MakeActor(w.world, "Rock");
    for (int i = 0; i < 3; ++i) rock.TakeDamage(1000.0f, {}, {}, -1, false, 0);
    EXPECT_EQ(rock._pHealth(), -1.0f);
    EXPECT_TRUE(rock._pIsAlive()) << "an actor without health never dies of damage";
    EXPECT_EQ(rock._pHealthNormalised(), 0.0f) << "no division by a negative maximum";
}

TEST(ActorLogicBaseTest, SquadShapesDamageAndMembership) {
    ActorWorld w;
    UseBlueprints();
    auto* first = w.world.CreateObject("SquadA").AddComponent<HalvingSquad>();
    auto* second = w.world.CreateObject("SquadB").AddComponent<HalvingSquad>();
    kiln::GameObject& object = w.world.CreateObject("Actor");
    // Built by hand because MakeActor activates the object before it returns, and _initialSquad
    // has to be set before the initialisation reads it.
    object.SetActive(false);
    object.AddComponent<PelkoActor::ActorDataBase>()->_blueprintName = "Grunt";
    auto* actor = object.AddComponent<ActorLogicBase>();
    actor->_initialSquad = first;
    object.SetActive(true);
    const std::string id = std::to_string(actor->_pIdActor());
    // HalvingSquad::AddMember writes itself back to the actor through _pSquad. The single entry
    // shows that this write does not add the actor a second time.
    EXPECT_EQ(first->calls, (std::vector<std::string>{"Add" + id})) << "the initial squad is joined at initialisation";
    EXPECT_TRUE(actor->_pIsMemberOfSquad());

    // The squad receives the amount by reference before it is taken from the health: 30 is halved
    // to 15, and 100 - 15 leaves 85.
    actor->TakeDamage(30.0f, {}, {}, -1, false, 0);
    EXPECT_EQ(actor->_pHealth(), 85.0f);

    actor->_pSquad(first);
    EXPECT_EQ(first->calls.size(), 1u) << "writing the held squad again changes nothing";
    // Changing squads must tell the old one, or it would go on counting a member that has left.
    actor->_pSquad(second);
    EXPECT_EQ(first->calls.back(), "Remove" + id);
    EXPECT_TRUE(actor->_pSquad().IsSame(second));
    // The first argument asks for a quiet death, and the current squad still hears of it.
    actor->OnDeath(true, 0, -1);
    EXPECT_EQ(second->calls.back(), "Death" + id);
}

TEST(ActorLogicBaseTest, VelocityIsMeasuredOncePerFrame) {
    ActorWorld w;
    ActorLogicBase& actor = MakeActor(w.world);
    w.world.Step(2);
    EXPECT_EQ(actor._pVelocity(), kiln::Vector3::zero());
    EXPECT_EQ(actor._pSpeed(), 0.0f);
    EXPECT_FALSE(actor._pIsMoving());

    actor._pPosition(actor._pPosition() + kiln::Vector3(0.5f, 0.0f, 0.0f));
    // Compares the position with the one kept from the last frame, so it is true before any step.
    // The step then stores the new position, and the answer turns false.
    EXPECT_TRUE(actor._pHasMovedThisFrame());
    // A move of 0.5 units in a frame of 0.02 seconds gives a speed of 25.
    w.world.Step(1, 0.02f);
    EXPECT_NEAR(actor._pSpeed(), 25.0f, 1e-3f);
    EXPECT_TRUE(actor._pIsMoving());
    EXPECT_FALSE(actor._pHasMovedThisFrame());

    // With a time scale of 0 the frame lasts no game time. The velocity keeps its last value of 25
    // although the actor moved, since a division by zero would give infinity.
    w.world.SetTimeScale(0.0f);
    actor._pPosition(actor._pPosition() + kiln::Vector3(0.5f, 0.0f, 0.0f));
    w.world.Step(1);   // a frame of no game time divides by nothing
    EXPECT_NEAR(actor._pSpeed(), 25.0f, 1e-3f);
}

TEST(ActorLogicBaseTest, DataFlagsMirrorOnThePhysicsStepAfterInitialisation) {
    ActorWorld w;
    ActorLogicBase& actor = MakeActor(w.world);
    auto* data = actor.GetComponent<PelkoActor::ActorDataBase>();
    // The actor is already in use and alive, but its data and visual components learn of it only
    // on the next physics step. Code that reads them straight after creation sees the cleared
    // state.
    EXPECT_EQ(data->_pFlagsBase(), 0) << "cleared by the initialisation";
    EXPECT_FALSE(actor.GetComponent<PelkoActor::ActorVisualBase>()->_pIsAlive());
    w.world.Step();
    EXPECT_TRUE(data->CheckFlag(eFlagsActorBase::IN_USE));
    EXPECT_TRUE(data->CheckFlag(eFlagsActorBase::IS_ALIVE));
    EXPECT_TRUE(actor.GetComponent<PelkoActor::ActorVisualBase>()->_pIsAlive());
}

TEST(ActorLogicBaseTest, BrainComesFromTheBlueprintByRegisteredClassName) {
    ActorWorld w;
    UseBlueprints();
    ActorLogicBase& actor = MakeActor(w.world, "Grunt");
    RecordingBrain* brain = BrainOf(actor);
    ASSERT_NE(brain, nullptr);
    // BindOwner sets the owner and the blueprint name without recording a call, so "Initialise" is
    // the only entry in the list.
    EXPECT_TRUE(brain->_owner.IsSame(&actor));
    EXPECT_EQ(brain->_blueprintName, "Brain");
    EXPECT_EQ(brain->calls, (std::vector<std::string>{"Initialise"}));
    // Both answers come from the brain: RecordingBrain reports ENEMY and a target, where an actor
    // without a brain is neutral and has none.
    EXPECT_EQ(actor._pAllegiance(), PelkoActor::eAllegiance::ENEMY);
    EXPECT_TRUE(actor._pHasTarget());

    // Teleport also replaces the brain's move order, because an order still aimed at an older
    // place would make the actor walk away from where it was put.
    actor.Teleport(kiln::Vector3(5, 0, 5), kiln::Vector3(-1, 0, 0));
    EXPECT_EQ(brain->lastOrder, kiln::Vector3(5, 0, 5)) << "the next move order is the new position";
    EXPECT_EQ(brain->lastSpeed, 1.0f);
    EXPECT_NEAR(actor._pForward().x, -1.0f, 1e-5f);
}

TEST(ActorLogicBaseTest, WithoutAUsableBrainClassTheActorGoesOnWithoutABrain) {
    struct Case {
        const char* blueprint;
        const char* brainClass;
        kiln::LogType type;
        const char* message;
    };
    const Case cases[] = {
        {"Grunt", "No.Such.Brain", kiln::LogType::Warning,
         "ActorLogicBase - CreateBrainForActorTypeClass - brain class type can not be found: No.Such.Brain"},
        // registered, but not a brain: refused the same way
        {"Grunt", "PelkoActor.ActorDataBase", kiln::LogType::Warning,
         "brain class type can not be found: PelkoActor.ActorDataBase"},
        {"Mute", "", kiln::LogType::Log,
         "ActorLogicBase - CreateBrainForActorTypeClass - Brain BP found but no class name defined in it, this actor will "
         "have no brain. Brain BP name:Empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.brainClass);
        // A new world for each case gives an empty log, so a count of 1 cannot include messages
        // from the case before.
        ActorWorld w;
        UseBlueprints(c.brainClass);
        ActorLogicBase& actor = MakeActor(w.world, c.blueprint);
        EXPECT_EQ(actor._pBrain(), nullptr);
        EXPECT_EQ(w.log.Count(c.type, c.message), 1);
        EXPECT_EQ(actor._pAllegiance(), PelkoActor::eAllegiance::NEUTRAL);
        EXPECT_FALSE(actor._pHasTarget());
        // Has no effect to check; it must simply run without a brain to pass the order to.
        actor.StopAllMovement();
    }
    ActorWorld w;
    EXPECT_EQ(MakeActor(w.world)._pBrain(), nullptr) << "no blueprint: no brain, no log";
}

TEST(ActorLogicBaseTest, ReturnResetsBehavioursReturnsChildrenAndDestroys) {
    ActorWorld w;
    UseBlueprints();
    ActorLogicBase& parent = MakeActor(w.world, "Grunt", "Parent");
    ActorLogicBase& child = MakeActor(w.world, "", "Child");
    // Registered twice, and then null: neither may upset the return below, which must handle the
    // child once and skip the null.
    parent.RegisterChildActor(&child);
    parent.RegisterChildActor(&child);
    parent.RegisterChildActor(nullptr);
    EXPECT_TRUE(parent._pHasChildrenActors());
    // These references turn false once their objects are destroyed. The plain C++ references
    // parent and child must not be used after the step, which is also why the id is read
    // beforehand.
    const kiln::Ref<ActorLogicBase> parentRef(&parent), childRef(&child);
    RecordingBrain* brain = BrainOf(parent);
    const std::int32_t id = parent._pIdActor();

    // The actor and its child leave use at once and the brain is reset, but both objects exist
    // until the step completes their destruction.
    parent.ReturnActor();
    EXPECT_FALSE(parent._pIsInUse());
    EXPECT_EQ(brain->calls.back(), "Revert4") << "every behaviour stack";
    EXPECT_FALSE(child._pIsInUse());
    w.world.Step();
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(PelkoActor::ActorDataBase::ActorExists(id));
}

TEST(ActorLogicBaseTest, DummyTargetsAreNeverFound) {
    ActorWorld w;
    PelkoActor::ActorDummyTarget* found = nullptr;
    // A negative id, zero and a positive id are all refused, by the lookup as well as by the
    // ownership question.
    for (std::int32_t id : {-1, 0, 7}) {
        EXPECT_FALSE(PelkoActor::ActorDummyTarget::FindActorDummyTarget(id, found));
        EXPECT_FALSE(PelkoActor::ActorDummyTarget::DoesActorIdBelongToDummyTarget(id));
    }
    EXPECT_EQ(found, nullptr);
}

}  // namespace actor_logic_test
