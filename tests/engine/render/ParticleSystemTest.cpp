/*
 * Drives particle systems through whole world steps and checks emission, lifetime, playback
 * control, shapes, simulation space, colour and the billboards recorded for cameras. Systems start
 * playing as soon as the component is added, so tests configure them before the first step, or
 * stop them and call Emit. Most timing tests build on one burst helper that switches off
 * continuous emission and movement, which makes counts exact. Steps last 0.02 s unless a test says
 * otherwise, and the expected numbers follow from that. Billboards are read from a static list
 * that describes the last frame.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/render/Camera.h"
#include "engine/render/Material.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace kiln::test {
namespace {

// A still system that only bursts: `count` particles at time 0, living
// `lifetime` seconds, that never moves unless a test says so.
ParticleSystem& MakeBurst(World& world, int count, float lifetime, bool looping = false, float duration = 1.0f) {
    // The system is already playing when AddComponent returns, so the setters below must run
    // before any world step or the first burst would use the defaults. The rate is set to zero
    // because continuous emission would otherwise add to the burst count.
    ParticleSystem& system = *world.CreateObject("Burst").AddComponent<ParticleSystem>();
    system.SetRateOverTime(0.0f);
    system.SetBursts({{0.0f, count}});
    system.SetStartLifetime(lifetime);
    system.SetStartSpeed(0.0f);
    system.SetLooping(looping);
    system.SetDuration(duration);
    return system;
}

TEST(ParticleSystemTest, ABurstEmitsItsCountAndTheParticlesDieAfterTheirLifetime) {
    World world;
    ParticleSystem& system = MakeBurst(world, 12, 1.0f);
    ASSERT_TRUE(system.isPlaying());   // playOnAwake
    // The burst at time 0 is released by the first step, not by creating the system.
    world.Step();
    EXPECT_EQ(system.particleCount(), 12);
    world.Step(45);                    // 0.9 s later: still alive
    EXPECT_EQ(system.particleCount(), 12);
    EXPECT_TRUE(system.isPlaying());
    world.Step(10);                    // past 1 s
    EXPECT_EQ(system.particleCount(), 0);
    // Not looping: once the cycle is over and the last particle gone it stops.
    EXPECT_FALSE(system.isPlaying());
    EXPECT_TRUE(system.isStopped());
}

TEST(ParticleSystemTest, LoopingRepeatsBurstsEachCycleAndOneShotDoesNot) {
    struct Case {
        const char* name;
        bool looping;
        int expectedAfterThreeCycles;
    };
    // Cycles start at 0, 0.5 and 1.0 s. The run of 74 steps ends at 1.48 s, just short of a fourth
    // start at 1.5 s, so looping gives 3 * 4 = 12 particles.
    const Case cases[] = {{"looping bursts every cycle", true, 3 * 4}, {"one shot bursts once", false, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        // Cycles of 0.5 s, particles outliving all three of them.
        ParticleSystem& system = MakeBurst(world, 4, 10.0f, c.looping, 0.5f);
        world.Step(74, 0.02f);         // 1.48 s: three cycles started
        EXPECT_EQ(system.particleCount(), c.expectedAfterThreeCycles);
        // The one-shot system has finished emitting although its particles live on, so isEmitting
        // tells whether more will come, not whether any are left.
        EXPECT_EQ(system.isEmitting(), c.looping);
        // time() is the position within the current cycle, so it stays within the 0.5 s duration
        // even after 1.48 s of play.
        EXPECT_GE(system.time(), 0.0f);
        EXPECT_LE(system.time(), 0.5f);
    }
}

TEST(ParticleSystemTest, RateOverTimeEmitsPerSecondOfGameTime) {
    World world;
    ParticleSystem& system = *world.CreateObject("Rain").AddComponent<ParticleSystem>();
    system.SetRateOverTime(10.0f);
    // Far longer than the run, so no particle dies and the live count equals the number emitted:
    // 10 per second for 1 s. The tolerance of 1 allows for rounding at the last step.
    system.SetStartLifetime(100.0f);
    world.Step(50, 0.02f);   // 1 s
    EXPECT_NEAR(system.particleCount(), 10, 1);
}

TEST(ParticleSystemTest, StopEndsEmissionAndStopEmittingAndClearRemovesTheParticles) {
    struct Case {
        const char* name;
        ParticleSystemStopBehavior behavior;
        int expectedRightAfterStop;
    };
    const Case cases[] = {{"stop emitting keeps the particles out", ParticleSystemStopBehavior::StopEmitting, 5},
                          {"stop and clear removes them", ParticleSystemStopBehavior::StopEmittingAndClear, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        // The lifetime of 1 s outlasts the 0.4 s wait below, so a changed count there could come
        // just from a new burst, not from deaths.
        ParticleSystem& system = MakeBurst(world, 5, 1.0f, true, 0.2f);   // would burst again every 0.2 s
        world.Step();
        system.Stop(true, c.behavior);
        EXPECT_FALSE(system.isPlaying());
        EXPECT_FALSE(system.isEmitting());
        EXPECT_EQ(system.particleCount(), c.expectedRightAfterStop);
        world.Step(20);   // 0.4 s: two more cycles would have burst
        EXPECT_EQ(system.particleCount(), c.expectedRightAfterStop);
        // Brings the total to 61 steps, or 1.22 s, past the 1 s lifetime. Stopping ends emission
        // but not the ageing of particles already out.
        world.Step(40);   // the kept ones still age and die
        EXPECT_EQ(system.particleCount(), 0);
        EXPECT_FALSE(system.IsAlive());
    }
}

TEST(ParticleSystemTest, PlayWithChildrenStartsTheChildSystemsAndDeactivatingStopsAndClears) {
    World world;
    ParticleSystem& parent = MakeBurst(world, 3, 5.0f);
    ParticleSystem& child = MakeBurst(world, 2, 5.0f);
    // Both systems began playing on their own when created. Parenting them now makes the calls on
    // the parent that include children reach the second one.
    child.transform().SetParent(&parent.transform(), false);
    parent.Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_FALSE(child.isPlaying());
    parent.Play(false);
    EXPECT_FALSE(child.isPlaying());
    // The parent is already playing here, so this call must start the child without making the
    // parent burst twice: the total after the step is 3 + 2 = 5, not 8.
    parent.Play();
    EXPECT_TRUE(child.isPlaying());
    world.Step();
    EXPECT_EQ(parent.particleCount() + child.particleCount(), 5);

    // Takes effect at once, with no step in between, and reaches the child through the hierarchy.
    parent.gameObject().SetActive(false);
    EXPECT_EQ(parent.particleCount() + child.particleCount(), 0);
    EXPECT_FALSE(parent.isPlaying());
    // Reactivation consults each system's own playOnAwake, so turning it off on the parent does
    // not hold back the child.
    parent.SetPlayOnAwake(false);
    parent.gameObject().SetActive(true);
    EXPECT_FALSE(parent.isPlaying());   // without playOnAwake it stays stopped
    EXPECT_TRUE(child.isPlaying());     // its own playOnAwake
}

TEST(ParticleSystemTest, TimeScaleZeroAndPauseFreezeTheSystem) {
    World world;
    ParticleSystem& system = MakeBurst(world, 3, 1.0f, true, 0.5f);
    // Particles have to move and keep coming, otherwise the frozen count and position below would
    // prove nothing.
    system.SetStartSpeed(2.0f);
    system.SetRateOverTime(20.0f);
    world.Step(5);
    const int count = system.particleCount();
    const float time = system.time();
    // Five steps are 0.1 s, which at 20 per second adds about 2 particles to the burst of 3.
    // Having more than 3 confirms that the rate is running too, and that front() below has a
    // particle to read.
    ASSERT_GT(count, 3);
    const Vector3 first = system.particles().front().position;

    world.SetTimeScale(0.0f);
    // 100 steps would be 2 s of game time, twice the lifetime, so the particles would be gone if
    // ageing went on.
    world.Step(100);
    EXPECT_EQ(system.particleCount(), count);
    EXPECT_FLOAT_EQ(system.time(), time);
    // Compared exactly, because even a tiny drift would mean that the system was still being
    // simulated.
    EXPECT_TRUE(system.particles().front().position.IsExactlyEqual(first));

    world.SetTimeScale(1.0f);
    system.Pause();
    EXPECT_TRUE(system.isPaused());
    EXPECT_FALSE(system.isPlaying());
    world.Step(100);
    EXPECT_EQ(system.particleCount(), count);
    EXPECT_TRUE(system.particles().front().position.IsExactlyEqual(first));

    system.Play();   // resumes where it was
    EXPECT_FLOAT_EQ(system.time(), time);
    // The oldest particles are still well under 1 s of age, so front() is the same particle as
    // before and has merely moved.
    world.Step();
    EXPECT_FALSE(system.particles().front().position.IsExactlyEqual(first));
}

TEST(ParticleSystemTest, EmitAndClearWorkWhileStoppedAndMaxParticlesCaps) {
    World world;
    ParticleSystem& system = MakeBurst(world, 0, 1.0f);
    // Emit adds particles directly, so it has to work without the system playing.
    system.Stop();
    system.SetMaxParticles(7);
    system.Emit(5);
    EXPECT_EQ(system.particleCount(), 5);
    // Asks for 5 more when 2 places are left: the request is filled as far as the limit of 7 and
    // the rest is dropped.
    system.Emit(5);
    EXPECT_EQ(system.particleCount(), 7);
    system.Clear();
    EXPECT_EQ(system.particleCount(), 0);
    // A negative count adds nothing and must not reduce or corrupt the particle count.
    system.Emit(-3);
    EXPECT_EQ(system.particleCount(), 0);
}

// Everything the random stream decides, for one seeded run.
std::vector<float> SprayRun(std::uint32_t seed) {
    // The seed belongs to the world, so each run starts its own random stream. Ten steps are 0.2
    // s, less than the shortest lifetime of 1 s, so no particle has died and the list covers the
    // whole run. Speed and direction are not listed, but they show in the positions.
    World world(seed);
    ParticleSystem& system = *world.CreateObject("Spray").AddComponent<ParticleSystem>();
    system.SetStartLifetime(ParticleRange(1.0f, 3.0f));
    system.SetStartSpeed(ParticleRange(1.0f, 4.0f));
    system.SetStartSize(ParticleRange(0.5f, 1.5f));
    system.SetStartColor(ParticleColorRange(Color::red(), Color::blue()));
    system.SetBursts({{0.0f, 20}});
    world.Step(10);
    std::vector<float> values;
    for (const Particle& p : system.particles())
        for (float v : {p.position.x, p.position.y, p.position.z, p.size, p.remainingLifetime, p.startColor.r})
            values.push_back(v);
    return values;
}

TEST(ParticleSystemTest, ASeededWorldGivesTheSameParticlesTwice) {
    const std::vector<float> first = SprayRun(7);
    ASSERT_FALSE(first.empty());
    // Exact equality of the floats is intended: a repeated run must match in full. Seed 8 then
    // shows that the seed really matters, since constant values would pass the first check as
    // well.
    EXPECT_EQ(SprayRun(7), first);
    EXPECT_NE(SprayRun(8), first);
}

TEST(ParticleSystemTest, ShapesPlaceAndAimNewParticles) {
    struct Case {
        const char* name;
        ParticleShape shape;
    };
    // The numbers after the type are the radius and, for the cone, the angle in degrees. The box
    // uses its size instead, and positions reach half of it each way: 2 x 4 x 6 allows 1, 2 and 3.
    const Case cases[] = {
        {"sphere", {true, ParticleSystemShapeType::Sphere, 2.0f, 0.0f, Vector3::one()}},
        {"hemisphere", {true, ParticleSystemShapeType::Hemisphere, 2.0f, 0.0f, Vector3::one()}},
        {"cone", {true, ParticleSystemShapeType::Cone, 2.0f, 30.0f, Vector3::one()}},
        {"box", {true, ParticleSystemShapeType::Box, 0.0f, 0.0f, Vector3(2.0f, 4.0f, 6.0f)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        ParticleSystem& system = *world.CreateObject("Shape").AddComponent<ParticleSystem>();
        // Stopped, so that every particle comes from the Emit call. The world is never stepped, so
        // each position is still the place of birth.
        system.Stop();
        system.SetShape(c.shape);
        system.SetStartSpeed(1.0f);
        system.Emit(200);
        for (const Particle& p : system.particles()) {
            const Vector3 v = p.velocity;
            // With a speed of 1 the velocity is a unit vector, and v.z is therefore the cosine of
            // the angle to the forward axis, which the cone case uses.
            ASSERT_NEAR(v.magnitude(), 1.0f, 1e-4f);
            switch (c.shape.type) {
                case ParticleSystemShapeType::Sphere:
                    ASSERT_LE(p.position.magnitude(), 2.0f + 1e-4f);
                    break;
                case ParticleSystemShapeType::Hemisphere:
                    ASSERT_LE(p.position.magnitude(), 2.0f + 1e-4f);
                    ASSERT_GE(v.z, 0.0f);
                    break;
                case ParticleSystemShapeType::Cone:
                    // Cone particles are born on a flat disc at z = 0, and the radius limits x and
                    // y. Their direction may lean at most 30 degrees from forward, so v.z stays at
                    // or above cos 30, about 0.866.
                    ASSERT_FLOAT_EQ(p.position.z, 0.0f);
                    ASSERT_LE(std::hypot(p.position.x, p.position.y), 2.0f + 1e-4f);
                    ASSERT_GE(v.z, std::cos(30.0f * 3.14159265f / 180.0f) - 1e-4f);   // within the spray angle
                    break;
                case ParticleSystemShapeType::Box:
                    ASSERT_LE(std::fabs(p.position.x), 1.0f);
                    ASSERT_LE(std::fabs(p.position.y), 2.0f);
                    ASSERT_LE(std::fabs(p.position.z), 3.0f);
                    // A box sends its particles straight along forward, without any random spread.
                    ASSERT_TRUE(v.IsExactlyEqual(Vector3::forward()));
                    break;
            }
        }
    }
}

TEST(ParticleSystemTest, SimulationSpaceDecidesWhetherParticlesFollowTheObject) {
    struct Case {
        const char* name;
        ParticleSystemSimulationSpace space;
        float expectedWorldX;
    };
    const Case cases[] = {{"local particles move with the object", ParticleSystemSimulationSpace::Local, 10.0f},
                          {"world particles stay where they were born", ParticleSystemSimulationSpace::World, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        ParticleSystem& system = MakeBurst(world, 1, 10.0f);
        // With the shape switched off and no speed, the particle is born at the object's origin
        // and stays there, so the world x shows nothing but the effect of moving the object.
        system.SetShape({false});
        system.SetSimulationSpace(c.space);
        // The particle must be born before the object moves; born afterwards it would be at x = 10
        // in both spaces.
        world.Step();
        system.transform().SetPosition(Vector3(10.0f, 0.0f, 0.0f));
        world.Step();
        ASSERT_EQ(system.particleCount(), 1);
        // WorldPosition hides the difference in storage: a local particle has the object's
        // transform applied, giving 0 + 10, while a world particle is reported where it is.
        EXPECT_NEAR(system.WorldPosition(system.particles().front()).x, c.expectedWorldX, 1e-4f);
    }
}

TEST(ParticleSystemTest, GravityModifierPullsParticlesDownAndColourFadesOverLifetime) {
    World world;
    ParticleSystem& system = MakeBurst(world, 1, 2.0f);
    system.SetGravityModifier(1.0f);
    system.SetStartColor(Color::red());
    system.SetColorOverLifetime({true, Color::white(), Color(1.0f, 1.0f, 1.0f, 0.0f)});
    world.Step();
    // Under normal gravity of about 9.81, one second gives a speed near -9.8 and a fall near 0.5 *
    // 9.81 = 4.9. The limits below are looser, so they do not depend on how the steps are summed.
    world.Step(50);   // 1 s: half its life
    const Particle& p = system.particles().front();
    EXPECT_LT(p.velocity.y, -9.0f);
    EXPECT_LT(p.position.y, -4.0f);
    // The fade is combined with the start colour: red times white stays red. Alpha runs from 1 to
    // 0 over 2 s, so after about 1 s it is near 0.5, and the tolerance covers the extra step.
    const Color now = system.CurrentColor(p);
    EXPECT_FLOAT_EQ(now.r, 1.0f);
    EXPECT_NEAR(now.a, 0.5f, 0.02f);
}

TEST(ParticleSystemTest, BillboardsFaceTheCameraAndComeBackToFront) {
    World world;
    GameObject& eye = world.CreateObject("Eye");
    Camera& camera = *eye.AddComponent<Camera>();
    eye.transform().SetPosition(Vector3(0.0f, 2.0f, -3.0f));
    // Turned about two axes, so that billboards merely lined up with the world axes would fail the
    // checks below.
    eye.transform().SetEulerAngles(Vector3(20.0f, 30.0f, 0.0f));
    ParticleSystem& system = *world.CreateObject("Smoke").AddComponent<ParticleSystem>();
    system.transform().SetPosition(Vector3(0.0f, 0.0f, 5.0f));
    system.SetShape({true, ParticleSystemShapeType::Sphere, 3.0f});
    system.SetStartSpeed(0.0f);
    system.SetStartSize(0.5f);
    system.SetRateOverTime(0.0f);
    system.SetBursts({{0.0f, 30}});
    Material* tint = Material::Create("Particles/Unlit");
    // Start colours are left alone, so the alpha of 0.5 expected on the billboards has to come
    // from this material.
    tint->SetColor(Color(1.0f, 1.0f, 1.0f, 0.5f));
    system.SetMaterial(tint);
    world.Step(2);

    const std::vector<ParticleSystem::Billboard>& billboards = ParticleSystem::lastFrameBillboards();
    ASSERT_EQ(billboards.size(), 30u);
    const Vector3 forward = eye.transform().forward();
    for (std::size_t i = 0; i < billboards.size(); ++i) {
        const ParticleSystem::Billboard& b = billboards[i];
        EXPECT_TRUE(b.camera.IsSame(&camera));
        // Corner 0 is the bottom left, 1 the bottom right and 3 the top left, so these are the
        // horizontal and vertical edges. Both being at right angles to the camera's forward axis
        // puts the quad parallel to the view plane.
        const Vector3 across = b.corners[1] - b.corners[0];
        const Vector3 upwards = b.corners[3] - b.corners[0];
        EXPECT_NEAR(Vector3::Dot(across, forward), 0.0f, 1e-4f);
        EXPECT_NEAR(Vector3::Dot(upwards, forward), 0.0f, 1e-4f);
        EXPECT_NEAR(across.magnitude(), 0.5f, 1e-4f);
        // Seen from the camera: left to right and bottom to top.
        EXPECT_GT(Vector3::Dot(across, eye.transform().right()), 0.0f);
        EXPECT_GT(Vector3::Dot(upwards, eye.transform().up()), 0.0f);
        EXPECT_FLOAT_EQ(b.color.a, 0.5f);
        if (i > 0) {
            // Farthest first, so that nearer transparent particles are blended over those behind
            // them. Equal depths are allowed.
            EXPECT_GE(billboards[i - 1].depth, b.depth);
        }
    }
}

TEST(ParticleSystemTest, BillboardsFollowTheCullingMaskAndAreRecordedPerCamera) {
    World world;
    Camera& seesAll = *world.CreateObject("All").AddComponent<Camera>();
    Camera& seesNone = *world.CreateObject("None").AddComponent<Camera>();
    // An empty mask shows no layer, so this camera must record nothing.
    seesNone.SetCullingMask(0);
    seesNone.SetDepth(1.0f);
    ParticleSystem& system = MakeBurst(world, 3, 1.0f);
    system.transform().SetPosition(Vector3(0.0f, 0.0f, 5.0f));
    world.Step();
    const std::vector<ParticleSystem::Billboard>& billboards = ParticleSystem::lastFrameBillboards();
    // Billboards are recorded per particle and camera, so 3 entries and not 6 show that the masked
    // camera added none and did not wipe the other camera's entries.
    ASSERT_EQ(billboards.size(), 3u);
    for (const ParticleSystem::Billboard& b : billboards) EXPECT_TRUE(b.camera.IsSame(&seesAll));
}

TEST(ParticleSystemTest, SceneFieldsReadRangesBurstsAndShape) {
    World world;
    ParticleSystem& system = *world.CreateObject("Data").AddComponent<ParticleSystem>();
    const Json fields = Json::parse(R"({
        "startLifetime": {"min": 1, "max": 2},
        "bursts": [{"time": 0.5, "count": 8}],
        "shape": {"type": "Box", "boxSize": [1, 2, 3]},
        "simulationSpace": "World",
        "colorOverLifetime": {"enabled": true, "start": [1, 0, 0, 1], "end": [0, 0, 1, 0]}
    })");
    // Feeds each member to the reflection layer by name, one field at a time. The error text is
    // fresh in every round, so a failure message names the field at fault.
    for (const auto& [name, value] : fields.items()) {
        std::string error;
        EXPECT_TRUE(Reflection::SetField(system, name, value, &error)) << name << ": " << error;
    }
    // The checks sample each kind of conversion: a min/max range, a list of objects, enum names
    // given as text, a vector from an array and a nested flag.
    EXPECT_FLOAT_EQ(system.startLifetime().max, 2.0f);
    ASSERT_EQ(system.bursts().size(), 1u);
    EXPECT_EQ(system.bursts()[0].count, 8);
    EXPECT_EQ(system.shape().type, ParticleSystemShapeType::Box);
    EXPECT_FLOAT_EQ(system.shape().boxSize.z, 3.0f);
    EXPECT_EQ(system.simulationSpace(), ParticleSystemSimulationSpace::World);
    EXPECT_TRUE(system.colorOverLifetime().enabled);
}

}  // namespace
}  // namespace kiln::test
