// The per-step cost of a racer's swaying body, without the rest of the game:
// BM_SprineSteps advances 16 four-node chains (the racer template's values)
// through one physics step each, as PenguinPhysics does (damping, gravity and
// the chain's own 5 ms sub-steps with the stand-up spring); BM_SpinePose puts
// three nested bones, each with a dozen children, at chain nodes as its
// LateUpdate does, after the body above them moved.
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/runtime/Engine.h"

#include "game/physics/Sprine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using PelkoEngine::Physics::Sprine;

constexpr int kRacers = 16;
constexpr float kPhysicsStep = 0.02f;

Sprine::Parameters RacerChain() {
    Sprine::Parameters p;
    p._length = 0.9f;
    p._radius = 0.22f;
    p._mass = 1.0f;
    p._bounce = 0.1f;
    p._friction = 0.2f;
    p._stiffSpringCoeff = 40.0f;
    p._stiffDampingCoeffScale = 0.1f;
    p._lengthSpringCoeff = 500.0f;
    p._lengthDampingCoeffScale = 0.06f;
    p._nodeCount = 4;
    return p;
}

void BM_SprineSteps(benchmark::State& state) {
    std::vector<std::unique_ptr<Sprine>> chains;
    std::vector<float> accumulators(kRacers, 0.0f);
    for (int i = 0; i < kRacers; ++i) {
        chains.push_back(std::make_unique<Sprine>(RacerChain()));
        chains.back()->InitializePosition({static_cast<float>(i), 0.0f, 0.0f}, kiln::Vector3::up(), kiln::Vector3::right(), 0.0f);
        chains.back()->SetNodeKinematic(0, true);
    }
    const kiln::Vector3 gravity{0.0f, -9.81f, 0.0f};
    long long step = 0;
    for (auto _ : state) {
        // The root sways as a running torso would, so the chain never settles.
        const float t = static_cast<float>(step++) * kPhysicsStep;
        for (int i = 0; i < kRacers; ++i) {
            Sprine& chain = *chains[static_cast<std::size_t>(i)];
            chain.SetNodeVelocity(0, {std::sin(3.0f * t + static_cast<float>(i)), 0.0f, 4.0f});
            chain.AddDamping(0.2f, kPhysicsStep);
            chain.AddAcceleration(gravity, kPhysicsStep);
            chain.UpdatePhysics(kPhysicsStep, 0.005f, accumulators[static_cast<std::size_t>(i)], [&chain](float stepDt) {
                chain.SetNodePosition(0, chain.GetNodePosition(0) + chain.GetNodeVelocity(0) * stepDt);
                chain.ConstrainSectionAngle(0, kiln::Vector3::up(), 50.0f, 5.0f, stepDt);
            });
        }
        benchmark::DoNotOptimize(chains.front()->GetNodePosition(3));
    }
    state.SetItemsProcessed(state.iterations() * kRacers);
}
BENCHMARK(BM_SprineSteps)->Unit(benchmark::kMicrosecond);

void BM_SpinePose(benchmark::State& state) {
    kiln::EngineConfig config;
    config.inMemoryPreferences = true;
    kiln::Engine::Initialise(config);
    kiln::Transform& body = kiln::GameObject::Create("Body")->transform();
    kiln::Transform* parent = &kiln::GameObject::Create("Model")->transform();
    parent->SetParent(&body, false);
    std::vector<kiln::Transform*> bones;
    for (int i = 0; i < 4; ++i) {
        kiln::Transform& bone = kiln::GameObject::Create("Bone")->transform();
        bone.SetParent(parent, false);
        bone.SetLocalPosition({0.0f, 0.3f, 0.0f});
        for (int k = 0; k < 12; ++k) kiln::GameObject::Create("Hat")->transform().SetParent(&bone, false);
        bones.push_back(&bone);
        parent = &bone;
    }
    float t = 0.0f;
    for (auto _ : state) {
        t += 0.016f;
        body.SetPositionAndRotation({t, 0.5f, 0.0f}, kiln::Quaternion::Euler(0.0f, 40.0f * t, 0.0f));
        const kiln::Vector3 right = body.right();
        for (int i = 1; i < 4; ++i) {
            const kiln::Vector3 node =
                body.TransformPoint({0.05f * std::sin(t + static_cast<float>(i)), 0.3f * static_cast<float>(i + 1), 0.0f});
            bones[static_cast<std::size_t>(i)]->SetPosition(node);
            const kiln::Vector3 axis = (node - bones[static_cast<std::size_t>(i - 1)]->position()).normalized();
            const kiln::Vector3 forward = kiln::Vector3::Cross(right, axis).normalized();
            if (forward.sqrMagnitude() > 0.0f)
                bones[static_cast<std::size_t>(i)]->SetRotation(kiln::Quaternion::LookRotation(forward, axis));
        }
        benchmark::DoNotOptimize(bones.back()->localToWorldMatrix());
    }
    kiln::Engine::Shutdown();
}
BENCHMARK(BM_SpinePose)->Unit(benchmark::kMicrosecond);

}  // namespace
