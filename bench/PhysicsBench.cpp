// A minute of a 32-racer race through the engine's physics components: each
// racer a capsule torso on a sphere foot joined by a motorised hinge, steered
// every step (ground probe, MoveRotation of the foot, motor speed), on a
// walled 200 m course with 20 kinematic obstacles moved every step.
// 3,000 fixed steps through Engine::RunFrame(0.02). Counters split the wall
// time into Bullet's (its stepSimulation and the time inside its ray tests)
// and the engine's (everything else: sync, write-back, contacts, the query
// side around the ray tests, the frame loop and the racers' own code).
#include "engine/core/Behaviour.h"
#include "engine/core/FindObjects.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Mathf.h"
#include "engine/core/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/detail/PhysicsWorld.h"
#include "engine/resources/ScriptableObject.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Time.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace {

using kiln::Quaternion;
using kiln::Vector3;

// Builds a walled course with a triangle-mesh floor, sliding kinematic blocks and two-body racers,
// then measures it in two ways: BM_RaceMinute steps the whole race and splits its time between
// Bullet and the engine, while BM_GroundProbe repeats a single downward ray in the same scene. The
// Build functions need an initialised engine. Steering and sliding live in the FixedUpdate
// methods, which run inside Engine::RunFrame, so the benchmarks only advance frames and read the
// results before shutting down.
constexpr int kRacers = 32;
constexpr int kObstacles = 20;
constexpr int kSteps = 3000;
constexpr float kCourseLength = 200.0f;
constexpr float kCourseHalfWidth = 10.0f;
constexpr float kFootRadius = 0.4f;

// Steers one racer as the race game will: probe the ground, turn the foot
// towards a wandering heading, drive the hinge motor.
class BenchRacer final : public kiln::Behaviour {
    KILN_COMPONENT(BenchRacer, kiln::Behaviour);

public:
    // BuildRacers fills these in after adding the component; without a foot or a hinge,
    // FixedUpdate does nothing.
    kiln::Ref<kiln::Rigidbody> foot;
    kiln::Ref<kiln::Rigidbody> torso;
    kiln::Ref<kiln::HingeJoint> hinge;
    float phase = 0.0f;
    // Number of fixed steps on which the ground ray hit; BM_RaceMinute turns the sum into a
    // percentage.
    int grounded = 0;

protected:
    void FixedUpdate() override {
        kiln::Rigidbody* f = foot.Get();
        kiln::HingeJoint* h = hinge.Get();
        if (!f || !h) return;
        const Vector3 p = f->transform().position();
        // The ray starts 0.3 below the foot's centre and ends 0.5 below it. With a radius of 0.4,
        // ground up to 0.1 under the sphere still counts.
        if (kiln::Physics::Raycast(p + Vector3::down() * 0.3f, Vector3::down(), 0.2f)) ++grounded;
        // Going back 15 m before the end, or after a fall, keeps the racers running for all the
        // steps. p keeps its value from before the restart, so this step still steers by the old
        // x.
        if (p.z > kCourseLength - 15.0f || p.y < -5.0f) Restart(*f);
        // Wander about +z, pulled back towards the middle of the course.
        const float wander = 35.0f * std::sin(kiln::Time::time() * 0.7f + phase) - p.x * 3.0f;
        // The heading from the foot's right axis, as the game's racers read it
        // (the hinge rolls the foot about that axis).
        const Vector3 right = f->transform().right();
        // A yaw of 90 degrees turns the right axis to (0, 0, -1), and atan2(1, 0) gives 90 again.
        // Reading the forward axis instead would mix the foot's rolling into the heading.
        const float heading = std::atan2(-right.z, right.x) * kiln::Mathf::Rad2Deg;
        // Turns at most 360 degrees a second, which is 7.2 degrees in a step of 0.02 s.
        const float yaw = kiln::Mathf::MoveTowardsAngle(heading, wander, 360.0f * kiln::Time::deltaTime());
        f->MoveRotation(Quaternion::Euler(0.0f, yaw, 0.0f));
        // Changing a copy of the current motor keeps the other settings given in BuildRacers.
        kiln::JointMotor motor = h->motor();
        // Rolling speed of 5 m/s in degrees per second: the circumference is 2 * pi * 0.4 = 2.51
        // m, so about 1.99 turns or 716 degrees.
        motor.targetVelocity = 5.0f * 360.0f / (2.0f * kiln::Mathf::PI * kFootRadius);
        h->SetMotor(motor);
    }

private:
    void Restart(kiln::Rigidbody& f) {
        // Halving x brings the racer back nearer the middle, away from the side walls.
        const Vector3 start{f.transform().position().x * 0.5f, 0.39f, 5.0f};
        f.SetPosition(start);
        f.SetVelocity(Vector3::zero());
        f.SetAngularVelocity(Vector3::zero());
        // The torso has to move along with the foot, or the hinge would be stretched over the
        // length of the course. The 0.7 is the same spacing as in BuildRacers (1.09 - 0.39).
        if (kiln::Rigidbody* t = torso.Get()) {
            t->SetPosition(start + Vector3{0.0f, 0.7f, 0.0f});
            t->SetVelocity(Vector3::zero());
        }
    }
};

// Slides a kinematic block to and fro across the course.
class BenchSweeper final : public kiln::Behaviour {
    KILN_COMPONENT(BenchSweeper, kiln::Behaviour);

public:
    kiln::Ref<kiln::Rigidbody> body;
    Vector3 origin;
    float phase = 0.0f;

protected:
    void FixedUpdate() override {
        // The target is worked out from the fixed origin, so no error builds up. A block 3 m wide
        // swinging 6 m reaches x = 7.5, short of the walls' inner faces at 10.
        if (kiln::Rigidbody* b = body.Get())
            b->MovePosition(origin + Vector3::right() * (6.0f * std::sin(kiln::Time::time() * 1.3f + phase)));
    }
};

void BuildGround() {
    // A 64 x 64 grid of quads (8,192 triangles), front faces up.
    constexpr int kCells = 64;
    // Vertices go row by row, 65 to a row. The sheet spans x from -12 to 12 and z from -5 to 205,
    // passing under the side walls, with bumps of at most 0.05.
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    for (int z = 0; z <= kCells; ++z)
        for (int x = 0; x <= kCells; ++x)
            vertices.push_back({-kCourseHalfWidth - 2.0f + (2.0f * kCourseHalfWidth + 4.0f) * x / kCells,
                                0.05f * std::sin(0.9f * x) * std::sin(0.7f * z), -5.0f + (kCourseLength + 10.0f) * z / kCells});
    for (int z = 0; z < kCells; ++z)
        for (int x = 0; x < kCells; ++x) {
            // Corners of one quad: for the first cell a = 0, b = 1, c = 65 and d = 66. The two
            // triangles share the edge from a to d, and their winding makes the faces point up;
            // swapping two indices would turn one over.
            const int a = z * (kCells + 1) + x, b = a + 1, c = a + kCells + 1, d = c + 1;
            triangles.insert(triangles.end(), {a, c, d, a, d, b});
        }
    kiln::GameObject* ground = kiln::GameObject::Create("Ground");
    ground->AddComponent<kiln::MeshCollider>()->SetMesh(std::move(vertices), std::move(triangles));

    const struct {
        Vector3 position, size;
    } walls[] = {{{-kCourseHalfWidth - 0.5f, 1.0f, kCourseLength * 0.5f}, {1.0f, 2.0f, kCourseLength + 10.0f}},
                 {{kCourseHalfWidth + 0.5f, 1.0f, kCourseLength * 0.5f}, {1.0f, 2.0f, kCourseLength + 10.0f}},
                 {{0.0f, 1.0f, -5.5f}, {2.0f * kCourseHalfWidth + 2.0f, 2.0f, 1.0f}},
                 {{0.0f, 1.0f, kCourseLength + 5.5f}, {2.0f * kCourseHalfWidth + 2.0f, 2.0f, 1.0f}}};
    for (const auto& w : walls) {
        kiln::GameObject* wall = kiln::GameObject::Create("Wall");
        wall->transform().SetPosition(w.position);
        wall->AddComponent<kiln::BoxCollider>()->SetSize(w.size);
    }
}

void BuildObstacles() {
    for (int i = 0; i < kObstacles; ++i) {
        kiln::GameObject* go = kiln::GameObject::Create("Sweeper");
        // The blocks stand at z = 20, 28 and so on up to 172, all before the point at 185 where
        // racers restart.
        const Vector3 origin{0.0f, 0.5f, 20.0f + 8.0f * static_cast<float>(i)};
        go->transform().SetPosition(origin);
        go->AddComponent<kiln::BoxCollider>()->SetSize({3.0f, 1.0f, 1.0f});
        auto* body = go->AddComponent<kiln::Rigidbody>();
        body->SetIsKinematic(true);
        auto* sweeper = go->AddComponent<BenchSweeper>();
        sweeper->body = body;
        sweeper->origin = origin;
        // Different phases keep the blocks from sliding in step.
        sweeper->phase = 0.37f * static_cast<float>(i);
    }
}

void BuildRacers() {
    // One material is shared by all the feet. Combining by maximum means a foot's friction is not
    // lowered by the surface it touches.
    auto* grip = kiln::ScriptableObject::CreateInstance<kiln::PhysicMaterial>();
    grip->SetStaticFriction(0.5f);
    grip->SetDynamicFriction(2.0f);
    grip->SetFrictionCombine(kiln::PhysicMaterialCombine::Maximum);
    for (int i = 0; i < kRacers; ++i) {
        // Rows of eight, 2 m apart: racer 9 starts at x = -5, z = 4.
        const Vector3 start{-7.0f + 2.0f * static_cast<float>(i % 8), 0.0f, 2.0f + 2.0f * static_cast<float>(i / 8)};
        kiln::GameObject* body = kiln::GameObject::Create("Racer");
        body->transform().SetPosition(start + Vector3{0.0f, 1.09f, 0.0f});
        auto* capsule = body->AddComponent<kiln::CapsuleCollider>();
        capsule->SetRadius(0.35f);
        capsule->SetHeight(1.2f);
        auto* torso = body->AddComponent<kiln::Rigidbody>();
        torso->SetAngularDrag(5.0f);
        // Keeps the torso upright while leaving it free to turn about the vertical axis.
        torso->SetConstraints(kiln::RigidbodyConstraints::FreezeRotationX | kiln::RigidbodyConstraints::FreezeRotationZ);

        kiln::GameObject* footObject = kiln::GameObject::Create("Racer Foot");
        footObject->transform().SetPosition(start + Vector3{0.0f, 0.39f, 0.0f});
        auto* sphere = footObject->AddComponent<kiln::SphereCollider>();
        sphere->SetRadius(kFootRadius);
        sphere->SetSharedMaterial(grip);
        auto* foot = footObject->AddComponent<kiln::Rigidbody>();
        foot->SetAngularDrag(5.0f);
        foot->SetMaxAngularVelocity(20.0f);
        auto* hinge = footObject->AddComponent<kiln::HingeJoint>();
        hinge->SetUseMotor(true);
        // Only a starting value: BenchRacer sets the target velocity on each fixed step.
        hinge->SetMotor({0.0f, 50.0f, false});
        hinge->SetConnectedBody(torso);

        auto* racer = footObject->AddComponent<BenchRacer>();
        racer->foot = foot;
        racer->torso = torso;
        racer->hinge = hinge;
        racer->phase = 0.61f * static_cast<float>(i);
    }
}

void BM_RaceMinute(benchmark::State& state) {
    kiln::Debug::SetEchoLevel(kiln::LogType::Warning);
    for (auto _ : state) {
        // Each iteration builds a new engine and scene, so every race starts from the same layout;
        // none of that is timed.
        state.PauseTiming();
        kiln::EngineConfig config;
        config.inMemoryPreferences = true;
        kiln::Engine::Initialise(config);
        BuildGround();
        BuildObstacles();
        BuildRacers();
        kiln::Engine::RunFrame(0.0);    // Start calls
        kiln::Physics::SyncTransforms();  // builds the shapes (the ground's tree): set-up, not the minute
        kiln::detail::PhysicsWorld& world = kiln::detail::PhysicsWorld::Get();
        // Drops what set-up added to the statistics, so that they cover the same stretch as the
        // wall clock below.
        world.ResetStats();
        state.ResumeTiming();

        // The counters need the wall time of this one race, so it is measured here as well as by
        // the benchmark's own timer.
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kSteps; ++i) kiln::Engine::RunFrame(0.02);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        state.PauseTiming();
        const kiln::detail::PhysicsStats stats = world.stats();
        int grounded = 0;
        double lead = 0.0;
        // The racers must be read before Shutdown below. The speed is the fastest foot at the end
        // of the race, not the peak over the minute.
        for (BenchRacer* r : kiln::FindObjectsOfType<BenchRacer>()) {
            grounded += r->grounded;
            if (kiln::Rigidbody* f = r->foot.Get()) lead = std::max(lead, static_cast<double>(f->velocity().magnitude()));
        }
        // Counters are assigned, not added up, so the report shows the last iteration's race.
        state.counters["steps"] = static_cast<double>(stats.steps);
        state.counters["wall_ms"] = wall * 1e3;
        state.counters["bullet_ms"] = stats.simulationSeconds * 1e3;
        state.counters["physics_hook_ms"] = stats.stepSeconds * 1e3;
        // What is left of the physics hook once the simulation and the callbacks are taken out.
        state.counters["sync_writeback_contacts_ms"] =
            (stats.stepSeconds - stats.simulationSeconds - stats.callbackSeconds) * 1e3;
        state.counters["queries"] = static_cast<double>(stats.queries);
        state.counters["query_bullet_ms"] = stats.querySeconds * 1e3;
        // Ray tests are counted as Bullet's time too. The two shares below add up to 100: with a
        // wall time of 2 s and 1.5 s in Bullet they are 75 and 25.
        const double bullet = stats.simulationSeconds + stats.querySeconds;
        state.counters["bullet_share_pct"] = 100.0 * bullet / wall;
        state.counters["engine_share_pct"] = 100.0 * (wall - bullet) / wall;
        state.counters["us_per_step"] = wall * 1e6 / kSteps;
        // The base is racers times steps: 32 * 3,000 = 96,000 probes for a full race.
        state.counters["grounded_pct"] = 100.0 * grounded / (static_cast<double>(kRacers) * stats.steps);
        state.counters["fastest_foot_mps"] = lead;
        kiln::Engine::Shutdown();
        // The timer has to be running here, because the next iteration begins by pausing it.
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RaceMinute)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

namespace {
// The ground probe alone, in the built race scene; argument 1 turns
// autoSyncTransforms on, to show what the per-query scan costs.
void BM_GroundProbe(benchmark::State& state) {
    kiln::Debug::SetEchoLevel(kiln::LogType::Warning);
    kiln::EngineConfig config;
    config.inMemoryPreferences = true;
    kiln::Engine::Initialise(config);
    BuildGround();
    BuildObstacles();
    BuildRacers();
    // One second of racing, so that the bodies have moved from their starting places before the
    // ray is timed.
    for (int i = 0; i < 50; ++i) kiln::Engine::RunFrame(0.02);
    // The setting is static, so the old value is put back once the loop is done.
    const bool wasSyncing = kiln::Physics::autoSyncTransforms();
    kiln::Physics::SetAutoSyncTransforms(state.range(0) != 0);
    int hits = 0;
    // The ray runs from y = 0.1 to -0.1, past the deepest dip of the ground at -0.05. At z = 30 it
    // passes between the blocks at 28 and 36.
    for (auto _ : state) hits += kiln::Physics::Raycast({0.0f, 0.1f, 30.0f}, Vector3::down(), 0.2f) ? 1 : 0;
    benchmark::DoNotOptimize(hits);
    kiln::Physics::SetAutoSyncTransforms(wasSyncing);
    kiln::Engine::Shutdown();
}
BENCHMARK(BM_GroundProbe)->Arg(0)->Arg(1);
}  // namespace
