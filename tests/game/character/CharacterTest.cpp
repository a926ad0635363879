/*
 * Drives racers through a simulated world and checks how they roll, brake, jump, fall, respawn,
 * teleport, finish and show their face, hat and model. The tests build a world, add racers through
 * MakeRacer, then act through the input's stick and jump or by calling the character directly.
 * Simulated time moves only when the world is stepped, so an expectation placed right after a
 * call, with no step between, requires that call to act at once. Results are read from the torso
 * and foot bodies, the character's own state and counters raised by its events.
 */
#include "game/character/Character.h"

#include "game/character/CharacterFace.h"
#include "game/character/CharacterFoot.h"
#include "game/character/CharacterHatBehaviour.h"
#include "game/character/CharacterModelManager.h"
#include "game/character/ICharacterInput.h"
#include "tests/game/character/TestRacer.h"
#include "game/character/IRespawnPoint.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/test/SceneFields.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/engine/physics/PhysicsScene.h"

namespace {

using kiln::Vector3;

// Reports its own transform's position as the respawn position, so a test places a checkpoint
// simply by moving the object that carries it.
class TestRespawnPoint final : public kiln::Behaviour, public IRespawnPoint {
    KILN_COMPONENT(TestRespawnPoint, kiln::Behaviour);

public:
    Vector3 _pRespawnPosition() const override { return transform().position(); }
};

using kiln::test::RefTo;

using racer_test::MakeRacer;
using racer_test::Racer;

// Converts seconds to steps of 0.02 s. The 0.5 rounds to the nearest count before the cast cuts
// off the fraction, so 0.3 s gives 15 steps even if the float division lands just under 15.
void StepSeconds(kiln::test::World& world, float seconds) { world.Step(static_cast<int>(seconds / 0.02f + 0.5f)); }

// The stick's x maps to world x and its y to world z, so expectedDirection has no height.
struct SteerCase {
    const char* name;
    kiln::Vector2 stick;
    Vector3 expectedDirection;
};

TEST(CharacterTest, RollsTheWayTheStickPoints) {
    const SteerCase cases[] = {
        {"forward", {0, 1}, {0, 0, 1}},
        {"right", {1, 0}, {1, 0, 0}},
        {"back left", {-0.7071f, -0.7071f}, {-0.7071f, 0, -0.7071f}},
    };
    for (const SteerCase& c : cases) {
        SCOPED_TRACE(c.name);
        kiln::test::World world;
        physics_test::Ground(world);
        Racer racer = MakeRacer(world, {0, 0, 0});
        StepSeconds(world, 0.5f);   // settle on the ground
        // A racer still in the air would spoil the distance measured below, so the case stops here
        // if it has not landed.
        ASSERT_TRUE(racer.character->_pIsGrounded());
        const Vector3 start = racer.character->transform().position();
        racer.input->stick = c.stick;
        StepSeconds(world, 2.0f);
        const Vector3 moved = racer.character->transform().position() - start;
        EXPECT_GT(moved.magnitude(), 4.0f);
        // Normalising separates direction from distance: a dot product above 0.95 allows about 18
        // degrees of drift from the expected heading.
        EXPECT_GT(Vector3::Dot(moved.normalized(), c.expectedDirection), 0.95f);
        // The motor target is in degrees per second, not the running speed.
        EXPECT_NEAR(racer.foot()->_pSpeed(), 5 * 360 / 2.5132742f, 0.1f);
        // This holds the foot's right axis, despite the variable's name. Crossing it with up gives
        // the heading: right (1, 0, 0) yields (0, 0, 1), which is the "forward" case. The right
        // axis is the usable one because the foot's own forward turns over as it rolls.
        const Vector3 footForward = racer.foot()->transform().right();
        EXPECT_NEAR(Vector3::Dot(Vector3::Cross(footForward, Vector3::up()), c.expectedDirection), 1.0f, 0.05f);
    }
}

TEST(CharacterTest, AStickInsideTheDeadZoneIsNoInput) {
    struct Case {
        float length;
        float expectedMotor;
    };
    // The two lengths sit on either side of 0.1. Just above it the motor already gets the full
    // target, 5 * 360 / 2.5132742 or about 716.2, so the stick's length decides whether the racer
    // runs and not how fast.
    const Case cases[] = {{0.0999f, 0.0f}, {0.1001f, 5 * 360 / 2.5132742f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        kiln::test::World world;
        physics_test::Ground(world);
        Racer racer = MakeRacer(world, {0, 0, 0});
        StepSeconds(world, 0.5f);
        racer.input->stick = {c.length, 0};
        // One step is enough because the check reads the motor's target speed, which must switch
        // at once, and not the speed the racer has reached.
        world.Step(1);
        EXPECT_NEAR(racer.foot()->_pSpeed(), c.expectedMotor, 0.1f);
    }
}

TEST(CharacterTest, ReleasingTheStickBrakesToAStop) {
    kiln::test::World world;
    physics_test::Ground(world);
    Racer racer = MakeRacer(world, {0, 0, 0});
    StepSeconds(world, 0.5f);
    racer.input->stick = {0, 1};
    StepSeconds(world, 1.5f);
    // Proves the racer was really running; without this, the stop checked below would also pass
    // for one that never moved.
    ASSERT_GT(racer.torso->velocity().z, 3.0f);
    racer.input->stick = {0, 0};
    StepSeconds(world, 1.5f);
    EXPECT_EQ(racer.foot()->_pSpeed(), 0.0f);
    // Only the motion along the ground counts, so the vertical part is dropped. The motor target
    // must be exactly zero, while the body may still creep a little.
    Vector3 v = racer.foot()->_pRigidbody()->velocity();
    v.y = 0;
    EXPECT_LT(v.magnitude(), 0.3f);
}

// Holding jump must not stack jumps while the foot is still near the ground.
TEST(CharacterTest, HoldingJumpJumpsOnceToTheJumpHeight) {
    kiln::test::World world;
    physics_test::Ground(world);
    Racer racer = MakeRacer(world, {0, 0, 0});
    StepSeconds(world, 0.5f);
    const float rest = racer.foot()->transform().position().y;
    racer.input->jump = true;
    // Starts at the rest height, so the difference below is the jump height alone, wherever the
    // foot settles.
    float peak = rest;
    for (int i = 0; i < 60; ++i) {
        world.Step(1);
        peak = std::max(peak, racer.foot()->transform().position().y);
        // The button stays down for 31 steps, or 0.62 s, which gives a repeated jump time to show
        // up as a higher peak. The remaining 29 steps let the racer land for the grounded check at
        // the end.
        if (i == 30) racer.input->jump = false;
    }
    EXPECT_NEAR(peak - rest, 1.0f, 0.2f);
    EXPECT_TRUE(racer.character->_pIsGrounded());
}

struct FallCase {
    const char* name;
    bool withCheckpoint;
    // The foot ends 5.4 above the respawn point: a start at height 0 gives 5.4 and a checkpoint at
    // height 3 gives 8.4. The teleport test shows 0.4 of that coming from Teleport itself, which
    // leaves 5 added by the respawn.
    Vector3 expectedFoot;
};

// Nothing subscribes to _OnFell here, and the racer then respawns by itself and gets control back.
// The next test adds a listener and expects the opposite.
TEST(CharacterTest, ABotThatFallsRespawnsAboveItsLastCheckpoint) {
    const FallCase cases[] = {
        {"no checkpoint: starting position", false, {0, 5.4f, 0}},
        {"checkpoint", true, {10, 8.4f, 0}},
    };
    for (const FallCase& c : cases) {
        SCOPED_TRACE(c.name);
        kiln::test::World world;   // no ground: it falls
        Racer racer = MakeRacer(world, {0, 0, 0});
        if (c.withCheckpoint) {
            kiln::GameObject& cp = world.CreateObject("Checkpoint");
            cp.transform().SetPosition({10, 3, 0});
            racer.character->_pLastCheckpoint(cp.AddComponent<TestRespawnPoint>());
        }
        int teleported = 0;
        kiln::Subscription sub = racer.character->_OnTeleported.Subscribe([&] { ++teleported; });
        // Allows up to 400 steps, or 8 s, for the fall. Waiting on the event lets the foot be read
        // when it has just been placed, which the 1e-3 tolerance needs, since a racer that is free
        // again soon starts to drop.
        ASSERT_TRUE(world.StepUntil([&] { return teleported > 0; }, 400));
        EXPECT_EQ(teleported, 1);
        const Vector3 foot = racer.foot()->transform().position();
        EXPECT_NEAR(foot.x, c.expectedFoot.x, 1e-3f);
        EXPECT_NEAR(foot.y, c.expectedFoot.y, 1e-3f);
        EXPECT_FALSE(racer.torso->isKinematic());
        EXPECT_TRUE(racer.input->enabled());
    }
}

TEST(CharacterTest, APlayerWithAFallListenerStaysFrozenUntilRespawned) {
    kiln::test::World world;
    Racer racer = MakeRacer(world, {0, 0, 0});
    int fell = 0;
    // Having a listener hands the respawn over to it: the racer stays kinematic with its input off
    // until someone calls RespawnAtLastCheckpoint.
    kiln::Subscription sub = racer.character->_OnFell.Subscribe([&](Character&) { ++fell; });
    ASSERT_TRUE(world.StepUntil([&] { return fell > 0; }, 400));
    const float frozenY = racer.character->transform().position().y;
    EXPECT_LT(frozenY, Character::KILL_Y);
    // Fifty more steps below the kill height must neither raise the event again nor move the
    // racer.
    StepSeconds(world, 1.0f);
    EXPECT_EQ(fell, 1);
    EXPECT_FLOAT_EQ(racer.character->transform().position().y, frozenY);
    EXPECT_TRUE(racer.torso->isKinematic());
    EXPECT_FALSE(racer.input->enabled());

    // No step follows, so control, physics and position must all be restored inside the call. No
    // checkpoint was set, so the starting position is used and the foot ends at 5.4.
    racer.character->RespawnAtLastCheckpoint();
    EXPECT_TRUE(racer.input->enabled());
    EXPECT_FALSE(racer.torso->isKinematic());
    EXPECT_NEAR(racer.foot()->transform().position().y, 5.4f, 1e-3f);
}

// Once the result is settled a fall neither reaches the listener nor gives control back.
TEST(CharacterTest, AFinishedRacerThatFallsRespawnsWithoutControl) {
    kiln::test::World world;
    Racer racer = MakeRacer(world, {0, 0, 0});
    int fell = 0;
    kiln::Subscription sub = racer.character->_OnFell.Subscribe([&](Character&) { ++fell; });
    int teleported = 0;
    kiln::Subscription tsub = racer.character->_OnTeleported.Subscribe([&] { ++teleported; });
    world.Step(1);
    // Must come before the racer drops past the kill height, because the finished state decides
    // what the fall does: the listener is skipped and the respawn leaves the input off.
    racer.character->SetFinished(true);
    ASSERT_TRUE(world.StepUntil([&] { return teleported > 0; }, 400));
    EXPECT_EQ(fell, 0);
    EXPECT_FALSE(racer.input->enabled());
}

TEST(CharacterTest, KillHeightIsStrict) {
    kiln::test::World world;
    Racer racer = MakeRacer(world, {0, 0, 0});
    int fell = 0;
    kiln::Subscription sub = racer.character->_OnFell.Subscribe([&](Character&) { ++fell; });
    // Being kinematic keeps gravity from moving the racer, so its height is exactly the one set
    // below. Otherwise the first step would already carry it past the limit.
    racer.character->_pIsKinematic(true);
    racer.character->transform().SetPosition({0, Character::KILL_Y, 0});
    world.Step(3);
    EXPECT_EQ(fell, 0);
    // A hundredth below the limit counts as a fall within one step, whereas three steps exactly at
    // the limit did not.
    racer.character->transform().SetPosition({0, Character::KILL_Y - 0.01f, 0});
    world.Step(1);
    EXPECT_EQ(fell, 1);
}

TEST(CharacterTest, TeleportLeavesTheRacerAtRestFacingForward) {
    kiln::test::World world;
    physics_test::Ground(world);
    Racer racer = MakeRacer(world, {0, 0, 0});
    StepSeconds(world, 0.5f);
    // Gets both bodies moving and the foot rolling first, so that the zero velocities and identity
    // rotations checked later are the work of Teleport.
    racer.input->stick = {1, 0};
    StepSeconds(world, 1.0f);
    int teleported = 0;
    kiln::Subscription sub = racer.character->_OnTeleported.Subscribe([&] { ++teleported; });
    racer.character->Teleport({3, 2, -4});
    EXPECT_EQ(teleported, 1);
    // Torso and foot are separate rigidbodies, and each has to be stopped and straightened; speed
    // left in one could drag the other along.
    for (kiln::Rigidbody* body : {racer.torso, racer.foot()->_pRigidbody()}) {
        EXPECT_FLOAT_EQ(body->velocity().magnitude(), 0.0f);
        EXPECT_FLOAT_EQ(body->angularVelocity().magnitude(), 0.0f);
        EXPECT_NEAR(kiln::Quaternion::Angle(body->rotation(), kiln::Quaternion::identity()), 0.0f, 1e-3f);
    }
    const Vector3 foot = racer.foot()->transform().position();
    // The foot is placed 0.4 above the requested point, so a target height of 2 becomes 2.4.
    EXPECT_NEAR((foot - Vector3{3, 2.4f, -4}).magnitude(), 0.0f, 1e-4f);
    // The torso keeps its place relative to the foot.
    EXPECT_NEAR(racer.character->transform().position().y, 2.0f, 0.05f);
}

struct PushCase {
    const char* name;
    bool finishLineAtWall;
    bool expectPushed;
};

TEST(CharacterTest, RunningIntoSomethingAheadPushesBackExceptNearTheFinish) {
    const PushCase cases[] = {{"open course", false, true}, {"at the finish line", true, false}};
    for (const PushCase& c : cases) {
        SCOPED_TRACE(c.name);
        kiln::test::World world;
        physics_test::Ground(world);
        kiln::GameObject& wall = world.CreateObject("Wall");
        wall.transform().SetPosition({0, 1.5f, 4});
        // With its centre at z = 4 and a depth of 0.5, the wall's near face is at z = 3.75, well
        // within reach of a racer running from the origin for 2 s.
        wall.AddComponent<kiln::BoxCollider>()->SetSize({6, 3, 0.5f});
        // The finish line belongs to the Character class and not to one racer. The open course
        // case comes first, before this test has set one.
        if (c.finishLineAtWall) Character::_pFinishLine(&wall.transform());
        Racer racer = MakeRacer(world, {0, 0, 0});
        StepSeconds(world, 0.6f);
        racer.input->stick = {0, 1};
        // Keeps the most negative forward speed seen, since a push back lasts only briefly and
        // could be missed by a single reading at the end. If the racer is merely stopped by the
        // wall, it stays near 0 and above -3.
        float slowest = 0.0f;
        for (int i = 0; i < 100; ++i) {
            world.Step(1);
            slowest = std::min(slowest, racer.torso->velocity().z);
        }
        if (c.expectPushed) EXPECT_LT(slowest, -3.0f);
        else EXPECT_GT(slowest, -3.0f);
    }
}

TEST(CharacterTest, GroundProbeIgnoresTheRacersOwnColliders) {
    enum class Owner { Nobody, OwnBody, OwnFoot, OtherRacer };
    struct Case {
        const char* name;
        bool slab;  // a thin box just under the foot
        // Decides which object the slab is parented to, and so whose collider the probe sees.
        // Nobody leaves it without a parent.
        Owner owner;
        bool trigger;
        bool expectGrounded;
    };
    const Case cases[] = {
        {"on the ground", true, Owner::Nobody, false, true},
        {"in the air", false, Owner::Nobody, false, false},
        {"over a part of its own body", true, Owner::OwnBody, false, false},
        {"over a part of its own foot", true, Owner::OwnFoot, false, false},
        {"over another racer", true, Owner::OtherRacer, false, true},
        {"own trigger below the foot", true, Owner::OwnBody, true, false},
        {"someone else's trigger", true, Owner::Nobody, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kiln::test::World world;
        // Lets physics queries report triggers, without which the two trigger rows would prove
        // nothing. The setting is global and outlives the world, so it is switched back off at the
        // end of each case.
        kiln::Physics::SetQueriesHitTriggers(true);
        Racer racer = MakeRacer(world, {0, 10, 0});
        // Both racers hang in the air with no ground below, so they are held in place and only the
        // slab can decide the result.
        racer.character->_pIsKinematic(true);
        Racer other = MakeRacer(world, {5, 10, 0}, "Other");
        other.character->_pIsKinematic(true);
        if (c.slab) {
            kiln::GameObject& slab = world.CreateObject("Slab");
            // The slab is 0.1 thick around 9.95, so its top is at exactly 10, the height the racer
            // was created at.
            slab.transform().SetPosition({0, 9.95f, 0});
            auto* box = slab.AddComponent<kiln::BoxCollider>();
            box->SetSize({1, 0.1f, 1});
            box->SetIsTrigger(c.trigger);
            kiln::Transform* parent = c.owner == Owner::OwnBody      ? &racer.character->transform()
                                      : c.owner == Owner::OwnFoot    ? &racer.foot()->transform()
                                      : c.owner == Owner::OtherRacer ? &other.character->transform()
                                                                     : nullptr;
            // The slab has to stay under the first racer whatever its parent is, even when that is
            // the other racer 5 units away; passing true keeps its world position.
            if (parent) slab.transform().SetParent(parent, true);
        }
        world.Step(2);
        EXPECT_EQ(racer.character->_pIsGrounded(), c.expectGrounded);
        EXPECT_EQ(racer.foot()->CheckGrounded(), c.expectGrounded);
        kiln::Physics::SetQueriesHitTriggers(false);
    }
}

TEST(CharacterTest, GetCharacterMapsEitherBodyAndEachEntrant) {
    kiln::test::World world;
    Racer a = MakeRacer(world, {0, 0, 0}, "A");
    Racer b = MakeRacer(world, {5, 0, 0}, "B");
    kiln::GameObject& stranger = world.CreateObject("Stranger");
    auto* strangerBox = stranger.AddComponent<kiln::BoxCollider>();

    // Colliders on the torso and on the foot both lead to the same character, so code handling a
    // contact need not know which body was touched.
    EXPECT_EQ(Character::GetCharacter(a.character->gameObject().GetComponent<kiln::CapsuleCollider>()), a.character);
    EXPECT_EQ(Character::GetCharacter(b.foot()->gameObject().GetComponent<kiln::Collider>()), b.character);
    EXPECT_EQ(Character::GetCharacter(strangerBox), nullptr);
    EXPECT_EQ(b.foot()->gameObject().name(), "B Foot");
    EXPECT_TRUE(b.foot()->gameObject().CompareTag(Character::TAG));

    // Entrants are matched by identity, not by their contents.
    auto first = std::make_shared<Entrant>();
    auto twin = std::make_shared<Entrant>();
    // Equal names make the two entrants indistinguishable by content, so a lookup that compared
    // names could return the wrong racer.
    first->_name = twin->_name = "Same";
    a.character->_pEntrant(first);
    b.character->_pEntrant(twin);
    EXPECT_EQ(Character::GetCharacter(twin.get()), b.character);
    EXPECT_EQ(Character::GetCharacter(first.get()), a.character);

    ASSERT_EQ(Character::_pAllCharacters().size(), 2u);
    // The list must shrink during the destruction itself, as no step runs before it is read again.
    // The size is asserted before element 0 is used.
    kiln::DestroyImmediate(&a.character->gameObject());
    ASSERT_EQ(Character::_pAllCharacters().size(), 1u);
    EXPECT_EQ(Character::_pAllCharacters()[0].Get(), b.character);
}

TEST(CharacterTest, NameEventsOnlyOnChangeColourEventsEveryTime) {
    kiln::test::World world;
    Racer racer = MakeRacer(world, {0, 0, 0});
    int names = 0;
    int colours = 0;
    kiln::Subscription n = racer.character->_OnNameChanged.Subscribe([&](Character&) { ++names; });
    kiln::Subscription c = racer.character->_OnColorChanged.Subscribe([&](Character&) { ++colours; });
    racer.character->_pName("Pip");
    // Repeating the same name is silent, while repeating the same colour below raises its event
    // again, so colour listeners must cope with unchanged values.
    racer.character->_pName("Pip");
    racer.character->_pColor({1, 0, 0, 1});
    racer.character->_pColor({1, 0, 0, 1});
    EXPECT_EQ(names, 1);
    EXPECT_EQ(colours, 2);
}

TEST(CharacterTest, RemovingASpeedMultiplierRestoresExactlyOne) {
    // Apart from 0.5 these have no exact float form, so multiplying and then dividing by them may
    // leave a result slightly off 1. The comparison below is exact and allows no such drift.
    const float multipliers[] = {0.5f, 0.3f, 1.7f, 0.1f};
    kiln::test::World world;
    Racer racer = MakeRacer(world, {0, 0, 0});
    for (float m : multipliers) {
        SCOPED_TRACE(m);
        racer.character->AddSpeedMultiplier(m);
        // The same value is added twice, and each removal must take away just one of the two. The
        // racer is shared by the whole loop, so anything left over would also upset the next
        // value.
        racer.character->AddSpeedMultiplier(m);
        racer.character->RemoveSpeedMultiplier(m);
        racer.character->RemoveSpeedMultiplier(m);
        EXPECT_EQ(racer.character->_pSpeedMultiplier(), 1.0f);
    }
}

TEST(CharacterTest, OnlyTheFirstFinishCounts) {
    kiln::test::World world;
    physics_test::Ground(world);
    Racer racer = MakeRacer(world, {0, 0, 0});
    world.Step(1);
    CharacterFace* face = racer.character->gameObject().GetComponentInChildren<CharacterFace>();
    EXPECT_EQ(face->_pExpression(), CharacterFace::eExpression::Blank);
    racer.character->SetFinished(true);
    // The later call with the opposite result must be ignored: the face stays Happy and the input
    // stays off.
    racer.character->SetFinished(false);
    world.Step(2);
    EXPECT_TRUE(racer.character->_pHasFinished());
    EXPECT_EQ(face->_pExpression(), CharacterFace::eExpression::Happy);
    EXPECT_FALSE(racer.input->enabled());
}

}  // namespace

namespace {

TEST(CharacterTest, DanceWaitsForItsDelayOnGameTime) {
    kiln::test::World world;
    Racer racer = MakeRacer(world, {0, 0, 0});
    // This world has no ground, so the racer is held still to keep a fall from interfering during
    // the waits.
    racer.character->_pIsKinematic(true);
    world.Step(1);
    CharacterFace* face = racer.character->gameObject().GetComponentInChildren<CharacterFace>();
    racer.character->Dance(0.5f);
    // After 15 steps, 0.3 s have passed and the 0.5 s delay is still running; the next 15 bring it
    // to 0.6 s and the dance has begun.
    StepSeconds(world, 0.3f);
    EXPECT_EQ(face->_pExpression(), CharacterFace::eExpression::Blank);
    StepSeconds(world, 0.3f);
    EXPECT_EQ(face->_pExpression(), CharacterFace::eExpression::Happy);
    // Sulk takes no delay: the face must change before any further step and replace the one set by
    // the dance.
    racer.character->Sulk();
    EXPECT_EQ(face->_pExpression(), CharacterFace::eExpression::Sad);
}

}  // namespace

namespace {

// Hats are found at creation, inactive ones included.
TEST(CharacterTest, WearingAHatShowsOnlyThatHat) {
    kiln::test::World world;
    std::vector<kiln::GameObject*> hats;
    // The callback adds the hats while the racer is still being put together, because hats
    // attached afterwards would miss the search made at creation.
    Racer racer = MakeRacer(world, {0, 0, 0}, "Racer", [&](kiln::GameObject& go) {
        for (const char* hat : {"Viking", "Witch"}) {
            kiln::GameObject& h = world.CreateObject(hat);
            h.transform().SetParent(&go.transform(), false);
            std::string error;
            // The field is set by name through reflection, from the same text that names the
            // object, so hats[0] is the Viking hat and hats[1] the Witch hat.
            EXPECT_TRUE(kiln::Reflection::SetField(*h.AddComponent<CharacterHatBehaviour>(), "_hat", hat, &error)) << error;
            h.SetActive(false);
            hats.push_back(&h);
        }
    });
    racer.character->_pHat(eHat::Witch);
    EXPECT_FALSE(hats[0]->activeSelf());
    EXPECT_TRUE(hats[1]->activeSelf());
    racer.character->_pHat(eHat::None);
    EXPECT_FALSE(hats[0]->activeSelf());
    EXPECT_FALSE(hats[1]->activeSelf());
}

// A template whose model holder lists no usable model: one error naming the
// racer, and it still races (unseen) instead of taking the stage down.
TEST(CharacterTest, AModelHolderWithoutModelsIsOneErrorAndTheRacerStillRuns) {
    struct Case {
        const char* name;
        bool destroyedEntry;
    };
    const Case cases[] = {{"empty list", false}, {"only a destroyed model", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kiln::test::World world;
        physics_test::Ground(world);
        // Has to exist before MakeRacer, since the expected error is logged while the racer is
        // being created.
        kiln::test::LogCapture log;
        Racer racer = MakeRacer(world, {0, 0, 0}, "Racer", [&](kiln::GameObject& go) {
            kiln::GameObject& holderObject = world.CreateObject("Models");
            holderObject.transform().SetParent(&go.transform(), false);
            auto* holder = holderObject.AddComponent<CharacterModelManager>();
            kiln::Json models = kiln::Json::array();
            if (c.destroyedEntry) {
                kiln::GameObject& gone = world.CreateObject("Gone");
                // The reference is taken while the object still exists and the object is destroyed
                // afterwards, which leaves a list with one entry that points at nothing. A check
                // for an empty list alone would not catch it.
                models.push_back(RefTo(gone));
                kiln::DestroyImmediate(&gone);
            }
            std::string error;
            EXPECT_TRUE(kiln::Reflection::SetField(*holder, "_models", models, &error)) << error;
            // Linked inside the callback so that the holder is already in place when the
            // character's Awake looks at it.
            EXPECT_TRUE(kiln::Reflection::SetField(*go.GetComponent<Character>(), "_characterModelManager", RefTo(*holder), &error))
                << error;
        });
        EXPECT_EQ(log.Count(kiln::LogType::Error, "[Character] Awake: Racer: the model holder 'Models' has no model variant"), 1);
        StepSeconds(world, 0.5f);
        racer.input->stick = {0, 1};
        StepSeconds(world, 1.5f);
        EXPECT_GT(racer.character->transform().position().z, 3.0f);
        // Counts errors of any text after 2 s of running, so neither a repeat of the message nor a
        // follow-up error from the absent model is accepted.
        EXPECT_EQ(log.Count(kiln::LogType::Error), 1);
    }
}

}  // namespace
