// The per-frame cost of the racers' animators, without the rest of the game:
// BM_RacerAnimators evaluates 16 rigs shaped like the racer template's model
// (a spine of four bones with the face and hats below it, two hands, two feet
// that draw a mesh, the skinned body) playing the real racer controller, each
// through one 60 Hz evaluation, while the racers run, walk and jump at
// staggered times. Argument 1: something draws (a window or the headless
// record), so every bone is posed; 0: nothing draws, as in a headless run
// nobody looks at.
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Engine.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kRacers = 16;
constexpr float kFrameSeconds = 1.0f / 60.0f;

kiln::Transform& Bone(const char* name, kiln::Transform& parent) {
    kiln::Transform& bone = kiln::GameObject::Create(name)->transform();
    bone.SetParent(&parent, false);
    return bone;
}

kiln::Animator& MakeRacer(kiln::AnimatorController& controller, int index) {
    kiln::GameObject& model = *kiln::GameObject::Create("Round");
    model.transform().SetPosition({static_cast<float>(index), 0.0f, 0.0f});
    kiln::Transform& spine2 = Bone("Spine2", Bone("Spine1", Bone("Spine0", model.transform())));
    kiln::Transform& spine3 = Bone("Spine3", spine2);
    Bone("Face", spine3).gameObject().AddComponent<kiln::MeshRenderer>();
    Bone("Hats", spine3);
    Bone("HandL", spine2);
    Bone("HandR", spine2);
    for (const char* foot : {"FootL", "FootR"}) {
        kiln::GameObject& go = Bone(foot, model.transform()).gameObject();
        go.AddComponent<kiln::MeshFilter>();
        go.AddComponent<kiln::MeshRenderer>();
    }
    Bone("Body", model.transform()).gameObject().AddComponent<kiln::SkinnedMeshRenderer>();
    auto* animator = model.AddComponent<kiln::Animator>();
    animator->SetRuntimeAnimatorController(&controller);
    return *animator;
}

void BM_RacerAnimators(benchmark::State& state) {
    kiln::EngineConfig config;
    config.headless = true;
    config.inMemoryPreferences = true;
    kiln::Engine::Initialise(config);
    kiln::Debug::SetEchoLevel(kiln::LogType::Error);
    kiln::FrameRenderer::SetHeadlessRecord(state.range(0) != 0);
    auto* controller = kiln::Resources::Load<kiln::AnimatorController>("Characters/Animation/Round/Character");
    if (!controller) {
        state.SkipWithError("the racer controller did not load");
        kiln::Engine::Shutdown();
        return;
    }
    // Parameters by hash, as the racers set them.
    const int moveSpeed = kiln::Animator::StringToHash("MOVE_SPEED_f");
    const int isJump = kiln::Animator::StringToHash("IS_JUMP_b");
    const int isGrounded = kiln::Animator::StringToHash("IS_GROUNDED_b");
    std::vector<kiln::Animator*> racers;
    for (int i = 0; i < kRacers; ++i) racers.push_back(&MakeRacer(*controller, i));
    long long frame = 0;
    for (auto _ : state) {
        // Every two seconds a racer slows to a walk, runs again, then jumps
        // and lands: transitions and their blends keep happening.
        for (int i = 0; i < kRacers; ++i) {
            kiln::Animator& animator = *racers[static_cast<std::size_t>(i)];
            const long long phase = (frame + 7 * i) % 120;
            animator.SetFloat(moveSpeed, phase < 20 ? 200.0f : 600.0f);
            animator.SetBool(isJump, phase >= 90 && phase < 92);
            animator.SetBool(isGrounded, phase < 90 || phase >= 110);
            animator.Evaluate(kFrameSeconds);
        }
        ++frame;
        benchmark::DoNotOptimize(racers.back()->GetCurrentAnimatorStateInfo(0).normalizedTime);
    }
    state.SetItemsProcessed(state.iterations() * kRacers);
    kiln::FrameRenderer::SetHeadlessRecord(true);
    kiln::Engine::Shutdown();
}
BENCHMARK(BM_RacerAnimators)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
