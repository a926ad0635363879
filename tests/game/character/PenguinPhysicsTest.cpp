#include "game/character/PenguinPhysics.h"

#include "game/character/Character.h"
#include "game/character/CharacterFoot.h"
#include "game/character/CharacterModelManager.h"
#include "game/character/ICharacterInput.h"
#include "tests/game/character/ScriptedRacerInput.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/FrameRenderer.h"
#include "engine/runtime/Time.h"
#include "engine/test/SceneFields.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/engine/physics/PhysicsScene.h"

namespace {

using kiln::Json;
using kiln::Vector3;
using PelkoEngine::Physics::Sprine;

using kiln::test::RefTo;

using kiln::test::SetField;

// Spine parameters as a template would give them: four nodes over 0.9 units.
Json SpineParams(int nodes = 4, float stiff = 2.0f, float lengthSpring = 400.0f) {
    return Json{{"_length", 0.9f},          {"_radius", 0.2f},          {"_mass", 1.0f},
                {"_bounce", 0.0f},          {"_friction", 0.0f},        {"_stiffSpringCoeff", stiff},
                {"_stiffDampingCoeffScale", 0.1f}, {"_lengthSpringCoeff", lengthSpring},
                {"_lengthDampingCoeffScale", 0.05f}, {"_nodeCount", nodes}};
}

struct Body {
    kiln::GameObject* model = nullptr;
    PenguinPhysics* physics = nullptr;
    std::vector<kiln::Transform*> bones;
};

struct BodySpec {
    int bones = 4;
    Json params = SpineParams();
    float timeStep = 0.005f;
    float standUpSpring = 2.0f;
    float damping = 0.5f;
};

// A model with a straight spine of `bones` bones, 0.3 apart, from 0.3 up, each
// bone under the one before. Built inactive so the fields are set before Awake.
Body MakeBody(kiln::test::World& world, const BodySpec& spec, kiln::Transform* parent = nullptr,
              Vector3 position = {}) {
    Body body;
    kiln::GameObject& model = world.CreateObject("Model");
    model.SetActive(false);
    if (parent) model.transform().SetParent(parent, false);
    model.transform().SetLocalPosition(position);
    kiln::Transform* at = &model.transform();
    Json refs = Json::array();
    for (int i = 0; i < spec.bones; ++i) {
        kiln::GameObject& bone = world.CreateObject("Spine" + std::to_string(i));
        bone.transform().SetParent(at, false);
        bone.transform().SetLocalPosition({0, 0.3f, 0});
        body.bones.push_back(&bone.transform());
        refs.push_back(RefTo(bone.transform()));
        at = &bone.transform();
    }
    auto* physics = model.AddComponent<PenguinPhysics>();
    SetField(*physics, "_spineParams", spec.params);
    SetField(*physics, "_velocityDampingCoeff", spec.damping);
    SetField(*physics, "_standUpSpringCoeff", spec.standUpSpring);
    SetField(*physics, "_standUpDampingCoeffScale", 0.1f);
    SetField(*physics, "_timeStep", spec.timeStep);
    SetField(*physics, "_spineTransforms", refs);
    model.SetActive(true);
    body.model = &model;
    body.physics = physics;
    return body;
}

struct Racer {
    Character* character = nullptr;
    ScriptedRacerInput* input = nullptr;
    kiln::Rigidbody* torso = nullptr;
    Body body;
};

// A racer as the templates build it, with one model variant that sways.
Racer MakeRacer(kiln::test::World& world, Vector3 position, const BodySpec& spec = {}) {
    Racer racer;
    kiln::GameObject& go = world.CreateObject("Racer");
    go.SetActive(false);
    go.transform().SetPosition(position);
    auto* capsule = go.AddComponent<kiln::CapsuleCollider>();
    capsule->SetCenter({0, 1.0f, 0});
    capsule->SetRadius(0.35f);
    capsule->SetHeight(1.2f);
    racer.torso = go.AddComponent<kiln::Rigidbody>();
    racer.torso->SetConstraints(kiln::RigidbodyConstraints::FreezeRotationX | kiln::RigidbodyConstraints::FreezeRotationZ);
    racer.input = go.AddComponent<ScriptedRacerInput>();
    kiln::GameObject& holder = world.CreateObject("Models");
    holder.transform().SetParent(&go.transform(), false);
    auto* models = holder.AddComponent<CharacterModelManager>();
    racer.body = MakeBody(world, spec, &holder.transform());
    SetField(*models, "_models", Json::array({RefTo(*racer.body.model)}));
    racer.character = go.AddComponent<Character>();
    SetField(*racer.character, "_speed", 6.0f);
    SetField(*racer.character, "_torsoRigidbody", RefTo(*racer.torso));
    SetField(*racer.character, "_input", RefTo(*racer.input));
    SetField(*racer.character, "_characterModelManager", RefTo(*models));
    go.SetActive(true);
    return racer;
}

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Node positions straight up from `base` at `sectionLength` spacing.
void ExpectStraightUp(const Sprine& spine, Vector3 base, float tolerance) {
    for (int i = 0; i < spine._pNodeCount(); ++i) {
        SCOPED_TRACE(i);
        const Vector3 p = spine.GetNodePosition(i);
        EXPECT_NEAR(p.x, base.x, tolerance);
        EXPECT_NEAR(p.z, base.z, tolerance);
        EXPECT_NEAR(p.y, base.y + spine._pSectionLength() * static_cast<float>(i), tolerance);
    }
}

// Calls a function in Update, after the frame's physics steps and before the bones are posed.
class UpdateProbe final : public kiln::Behaviour {
    KILN_COMPONENT(UpdateProbe, kiln::Behaviour);

public:
    std::function<void()> onUpdate;

protected:
    void Update() override {
        if (onUpdate) onUpdate();
        onUpdate = nullptr;
    }
};

TEST(PenguinPhysicsTest, TheCharacterFindsTheSpineOnItsModelAndLaysItAtTheBone) {
    kiln::test::World world;
    physics_test::Ground(world);
    Racer racer = MakeRacer(world, {2, 0, 3});
    EXPECT_TRUE(racer.character->_pPenguinPhysicsEnabled());
    world.Step(1);
    const Sprine* spine = racer.body.physics->_pSpine();
    ASSERT_NE(spine, nullptr);
    EXPECT_TRUE(spine->GetNode(0)->_pIsKinematic());
    ExpectStraightUp(*spine, racer.body.bones[0]->position(), 0.02f);
}

// A teleport or turn re-lays the chain at the next step: the torso's speed must
// not be taken that step, and is taken again the step after.
TEST(PenguinPhysicsTest, ADeferredResetLaysTheChainStraightAndAtRest) {
    kiln::test::World world;   // no ground: the racer keeps falling
    Racer racer = MakeRacer(world, {0, 0, 0});
    racer.torso->SetVelocity({3, 0, 0});
    world.Step(10);
    const Sprine& spine = *racer.body.physics->_pSpine();
    ASSERT_GT(spine.GetNodeVelocity(0).magnitude(), 1.0f);

    racer.body.physics->ResetSpine(false);
    world.Step(1);
    EXPECT_EQ(spine.GetNodeVelocity(0), Vector3::zero());
    // Straight up, bar what one step of gravity moves the free nodes.
    ExpectStraightUp(spine, spine.GetNodePosition(0), 0.01f);
    world.Step(1);
    EXPECT_GT(spine.GetNodeVelocity(0).magnitude(), 1.0f);
}

TEST(PenguinPhysicsTest, AnImmediateResetShowsAStraightSpineTheSameFrame) {
    kiln::test::World world;
    Body body = MakeBody(world, {});
    world.Step(2);
    // Swing the bones' base sideways so the chain bends behind it.
    for (int i = 0; i < 10; ++i) {
        body.model->transform().SetPosition({0.05f * static_cast<float>(i), 0, 0});
        world.Step(1);
    }
    ASSERT_GT(std::abs(body.bones[3]->position().x - body.bones[0]->position().x), 0.02f);
    auto* probe = world.CreateObject("Probe").AddComponent<UpdateProbe>();
    probe->onUpdate = [&] { body.physics->ResetSpine(true); };
    world.Step(1);
    const Vector3 base = body.bones[0]->position();
    for (int i = 1; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(body.bones[static_cast<std::size_t>(i)]->position().x, base.x, 1e-4f);
        EXPECT_NEAR(body.bones[static_cast<std::size_t>(i)]->position().z, base.z, 1e-4f);
        EXPECT_NEAR(Vector3::Dot(body.bones[static_cast<std::size_t>(i)]->up(), Vector3::up()), 1.0f, 1e-4f);
    }
}

// The accumulator runs a sub-step only once it holds strictly more than one step.
TEST(PenguinPhysicsTest, ASubStepAsLongAsThePhysicsStepWaitsOneStep) {
    kiln::test::World world;
    BodySpec spec;
    spec.timeStep = kiln::Time::fixedDeltaTime();
    Body body = MakeBody(world, spec);
    const Sprine& spine = *body.physics->_pSpine();
    const Vector3 laid = spine.GetNodePosition(3);
    world.Step(1);
    EXPECT_EQ(spine.GetNodePosition(3), laid) << "no sub-step yet: nothing moved";
    EXPECT_LT(spine.GetNodeVelocity(3).y, 0.0f) << "but gravity already acted";
    world.Step(1);
    EXPECT_LT(spine.GetNodePosition(3).y, laid.y);
}

TEST(PenguinPhysicsTest, HalfScaleShrinksTheChainAndCubesTheCoefficients) {
    kiln::test::World world;
    Body body = MakeBody(world, {});
    world.Step(1);
    const Sprine& spine = *body.physics->_pSpine();
    const float section = spine._pSectionLength();
    const float radius = spine.GetNode(1)->_pRadius();
    body.model->transform().SetLocalScale({0.5f, 0.5f, 0.5f});
    world.Step(1);
    EXPECT_FLOAT_EQ(body.physics->_pScale(), 0.5f);
    EXPECT_FLOAT_EQ(body.physics->_pVelocityDampingCoeff(), 0.5f * 0.125f);
    EXPECT_FLOAT_EQ(body.physics->_pStandUpSpringCoeff(), 2.0f * 0.125f);
    EXPECT_FLOAT_EQ(body.physics->_pStandUpDampingCoeff(), 0.1f * 2.0f * 0.125f);
    EXPECT_FLOAT_EQ(spine._pSectionLength(), section * 0.5f);
    EXPECT_FLOAT_EQ(spine.GetNode(1)->_pRadius(), radius * 0.5f);
    EXPECT_FLOAT_EQ(body.physics->_pMass(), 1.0f);
}

// Weak bending springs hold nothing up: only the stand-up spring keeps the body upright.
TEST(PenguinPhysicsTest, WithoutStandingAWeakSpineFallsOver) {
    struct Case {
        const char* name;
        bool standing;
        bool expectUpright;
    };
    const Case cases[] = {{"standing", true, true}, {"not standing", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kiln::test::World world;
        BodySpec spec;
        spec.params = SpineParams(4, 0.01f);
        spec.standUpSpring = 20.0f;
        Body body = MakeBody(world, spec);
        body.physics->_pIsStandingEnabled(c.standing);
        world.Step(1);
        for (int i = 0; i < 5; ++i) {   // a nudge, so the chain leaves its balance
            body.model->transform().SetPosition({0.02f * static_cast<float>(i), 0, 0});
            world.Step(1);
        }
        world.Step(150);
        const float upright = body.physics->_pSpine()->GetSectionAxis(0).y;
        if (c.expectUpright) {
            EXPECT_GT(upright, 0.95f);
        } else {
            EXPECT_LT(upright, 0.7f);
        }
    }
}

TEST(PenguinPhysicsTest, FiveBonesFollowTheChainAndTheFirstStaysWithTheAnimation) {
    kiln::test::World world;
    BodySpec spec;
    spec.bones = 5;
    spec.params = SpineParams(5);
    Body body = MakeBody(world, spec);
    for (int i = 0; i < 20; ++i) {
        body.bones[0]->SetLocalPosition({0.01f * static_cast<float>(i), 0.3f, 0});   // as a clip would move the hips
        world.Step(1);
        EXPECT_EQ(body.bones[0]->localPosition(), Vector3(0.01f * static_cast<float>(i), 0.3f, 0));
    }
    const Sprine& spine = *body.physics->_pSpine();
    for (int i = 1; i < 5; ++i) {
        SCOPED_TRACE(i);
        const kiln::Transform& bone = *body.bones[static_cast<std::size_t>(i)];
        EXPECT_LT((bone.position() - spine.GetNodePosition(i)).magnitude(), 1e-4f);
        EXPECT_GT(Vector3::Dot(bone.up(), spine.GetSectionAxis(i - 1)), 0.9999f);
    }
}

// A run nobody looks at (no window, no headless record) leaves the body
// alone; drawing again, the first frame already shows a chain laid from the bone.
TEST(PenguinPhysicsTest, WhileNothingDrawsTheBodyIsLeftAloneAndReLaidWhenDrawingResumes) {
    kiln::test::World world;
    Body body = MakeBody(world, {});
    world.Step(2);
    const Sprine& spine = *body.physics->_pSpine();
    kiln::FrameRenderer::SetHeadlessRecord(false);
    const Vector3 top = spine.GetNodePosition(3);
    const Vector3 topBone = body.bones[3]->localPosition();
    for (int i = 0; i < 10; ++i) {
        body.model->transform().SetPosition({0.05f * static_cast<float>(i), 0, 0});
        world.Step(1);
    }
    EXPECT_TRUE(spine.GetNodePosition(3).IsExactlyEqual(top)) << "the chain was stepped";
    EXPECT_TRUE(body.bones[3]->localPosition().IsExactlyEqual(topBone)) << "a bone was posed";

    kiln::FrameRenderer::SetHeadlessRecord(true);
    world.Step(1);
    const Vector3 base = body.bones[0]->position();
    EXPECT_NEAR(spine.GetNodePosition(0).x, base.x, 1e-4f);
    for (int i = 1; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(body.bones[static_cast<std::size_t>(i)]->position().x, base.x, 0.01f);
    }
}

TEST(PenguinPhysicsTest, BadTemplateDataIsReportedOnceAndNothingBreaks) {
    struct Case {
        const char* name;
        BodySpec spec;
        const char* expected;
    };
    BodySpec noNodes;
    noNodes.params = SpineParams(0);
    BodySpec zeroStep;
    zeroStep.timeStep = 0.0f;
    BodySpec noBones;
    noBones.bones = 0;
    BodySpec tooManyBones;
    tooManyBones.bones = 6;
    const Case cases[] = {
        {"no chain node", noNodes, "Model: _spineParams gives no node"},
        {"time step 0", zeroStep, "Model: _timeStep must be above 0"},
        {"no bones", noBones, "Model: _spineTransforms has no first bone"},
        {"more bones than nodes", tooManyBones, "Model: _spineTransforms lists 6 bones for 4 chain nodes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kiln::test::World world;
        kiln::test::LogCapture log;
        Body body = MakeBody(world, c.spec);
        body.physics->ResetSpine(false);
        world.Step(20);
        EXPECT_EQ(log.Count(kiln::LogType::Error, c.expected), 1);
        if (const Sprine* spine = body.physics->_pSpine()) {
            for (int i = 0; i < spine->_pNodeCount(); ++i) EXPECT_TRUE(Finite(spine->GetNodePosition(i)));
        }
    }
}

// The chain never moves its kinematic root; carried along through the
// sub-steps it keeps up with the running body instead of lagging a whole
// step's travel (0.12 at 6 units/s) and jumping at each pinning.
TEST(PenguinPhysicsTest, AtARunTheRootKeepsUpWithTheBody) {
    kiln::test::World world;
    physics_test::Ground(world, 0.0f, 80.0f);
    Racer racer = MakeRacer(world, {0, 0, -30});
    world.Step(25);
    racer.input->stick = {0, 1};
    world.Step(100);
    ASSERT_GT(racer.torso->velocity().z, 5.5f);
    for (int i = 0; i < 20; ++i) {
        world.Step(1);
        const Vector3 lag = racer.body.bones[0]->position() - racer.body.physics->_pSpine()->GetNodePosition(0);
        EXPECT_LT(lag.magnitude(), 0.02f) << "frame " << i;
    }
}

// A long race in one: running, turning, jumping, shoves, falls off the edge and
// respawns. The chain must stay finite and hang near its bone throughout.
TEST(PenguinPhysicsTest, TheBodyStaysWholeThroughPushesFallsAndRespawns) {
    kiln::test::World world;
    physics_test::Ground(world, 0.0f, 30.0f);
    BodySpec asTheTemplates;   // the racer templates' spine settings
    asTheTemplates.params = SpineParams(4, 40.0f, 500.0f);
    asTheTemplates.standUpSpring = 50.0f;
    asTheTemplates.damping = 0.2f;
    Racer racer = MakeRacer(world, {0, 0, 0}, asTheTemplates);
    const Sprine& spine = *racer.body.physics->_pSpine();
    int respawns = 0;
    kiln::Subscription sub = racer.character->_OnTeleported.Subscribe([&] { ++respawns; });
    float worstReach = 0.0f;
    for (int step = 0; step < 10000; ++step) {
        const int phase = step % 1000;
        // Run out in a new direction each round, so some rounds leave the ground.
        const float angle = static_cast<float>(step / 1000) * 2.4f;
        racer.input->stick = phase < 700 ? kiln::Vector2{std::sin(angle), std::cos(angle)} : kiln::Vector2{};
        racer.input->jump = phase % 90 < 3;
        if (phase % 150 == 75) racer.character->AddForce({12, 4, -9}, kiln::ForceMode::Impulse);
        // Turned on the spot once it has come to a stop, as the grid and the podium do.
        if (phase == 950) racer.character->SetYAngle(static_cast<float>(step % 360));
        world.Step(1);
        for (int i = 0; i < spine._pNodeCount(); ++i) {
            ASSERT_TRUE(Finite(spine.GetNodePosition(i))) << "step " << step << " node " << i;
            ASSERT_TRUE(Finite(spine.GetNodeVelocity(i))) << "step " << step << " node " << i;
            const float reach = (spine.GetNodePosition(i) - spine.GetNodePosition(0)).magnitude();
            worstReach = std::max(worstReach, reach);
        }
        for (kiln::Transform* bone : racer.body.bones) ASSERT_TRUE(Finite(bone->position())) << "step " << step;
    }
    EXPECT_GT(respawns, 0) << "the run should have fallen off at least once";
    EXPECT_LT(worstReach, 2.0f * 0.9f) << "nodes stay within twice the chain's length of its root";
}

}  // namespace
