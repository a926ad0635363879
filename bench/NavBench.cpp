// Cost of path planning on a 200 m course: 1,000 plans from one end to the
// other, 30 of them with a carving obstacle put in the way first (add the
// obstacle, rebuild the touched tiles, plan, remove it again).
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSourceGeometry.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/runtime/Engine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

using kiln::Vector3;

constexpr float kLength = 200.0f;
constexpr float kHalfWidth = 15.0f;
constexpr int kPlans = 1000;


void AddBox(Vector3 center, Vector3 size) {
    kiln::GameObject* object = kiln::GameObject::Create("Box");
    object->transform().SetPosition(center);
    object->AddComponent<kiln::NavMeshSourceGeometry>()->AddBox({}, size);
}

void AddWallAlongX(float z, float x0, float x1) { AddBox({(x0 + x1) * 0.5f, 1.0f, z}, {x1 - x0, 2.0f, 0.5f}); }

// Floor, outer walls, and a cross wall every 20 m with a wide (4 m) and a
// narrow (2.5 m) gap near one side, the sides alternating, so every path
// zig-zags. Returns the centres of the wide gaps.
std::vector<Vector3> BuildCourse() {
    AddBox({0.0f, -0.5f, kLength * 0.5f}, {kHalfWidth * 2.0f, 1.0f, kLength});
    AddWallAlongX(0.0f, -kHalfWidth, kHalfWidth);
    AddWallAlongX(kLength, -kHalfWidth, kHalfWidth);
    AddBox({-kHalfWidth, 1.0f, kLength * 0.5f}, {0.5f, 2.0f, kLength});
    AddBox({kHalfWidth, 1.0f, kLength * 0.5f}, {0.5f, 2.0f, kLength});
    std::vector<Vector3> wideGaps;
    for (int k = 1; k < 10; ++k) {
        const float z = static_cast<float>(k) * 20.0f;
        // Gap edges from the wall's middle outwards: narrow 3..5.5, wide 8..12.
        const float edges[4] = {3.0f, 5.5f, 8.0f, 12.0f};
        if (k % 2 == 0) {
            AddWallAlongX(z, -kHalfWidth, edges[0]);
            AddWallAlongX(z, edges[1], edges[2]);
            AddWallAlongX(z, edges[3], kHalfWidth);
        } else {
            AddWallAlongX(z, -kHalfWidth, -edges[3]);
            AddWallAlongX(z, -edges[2], -edges[1]);
            AddWallAlongX(z, -edges[0], kHalfWidth);
        }
        wideGaps.push_back({k % 2 == 0 ? 10.0f : -10.0f, 1.0f, z});
    }
    return wideGaps;
}

void BM_NavPlansAcrossCourse(benchmark::State& state) {
    const int carvedPlans = static_cast<int>(state.range(0));
    kiln::EngineConfig config;
    config.inMemoryPreferences = true;
    kiln::Engine::Initialise(config);
    const std::vector<Vector3> wideGaps = BuildCourse();
    auto* surface = kiln::GameObject::Create("Surface")->AddComponent<kiln::NavMeshSurface>();
    if (!surface->BuildNavMesh()) {
        state.SkipWithError("the course did not build");
        kiln::Engine::Shutdown();
        return;
    }
    auto* door = kiln::GameObject::Create("Door")->AddComponent<kiln::NavMeshObstacle>();
    door->SetSize({4.5f, 2.0f, 0.6f});
    door->SetCarving(true);
    door->SetEnabled(false);

    struct Plan {
        Vector3 from, to;
        int gap;   // wide gap to block, -1 for none
    };
    std::mt19937 random(7);
    std::uniform_real_distribution<float> across(-kHalfWidth + 2.0f, kHalfWidth - 2.0f);
    std::uniform_real_distribution<float> nearEnd(2.0f, 15.0f);
    std::uniform_int_distribution<int> anyGap(0, static_cast<int>(wideGaps.size()) - 1);
    std::vector<Plan> plans;
    for (int i = 0; i < kPlans; ++i) {
        const bool carved = carvedPlans > 0 && i % (kPlans / carvedPlans) == 0 && i / (kPlans / carvedPlans) < carvedPlans;
        plans.push_back({{across(random), 0.0f, nearEnd(random)}, {across(random), 0.0f, kLength - nearEnd(random)},
                         carved ? anyGap(random) : -1});
    }

    kiln::NavMeshPath path;
    // The door must really turn the plan: through the narrow gap is longer.
    const auto length = [&] {
        float sum = 0.0f;
        for (std::size_t i = 1; i < path.corners.size(); ++i) sum += Vector3::Distance(path.corners[i - 1], path.corners[i]);
        return sum;
    };
    const Vector3 from{-10.0f, 0.0f, 15.0f}, to{-10.0f, 0.0f, 25.0f};
    kiln::NavMesh::CalculatePath(from, to, kiln::NavMesh::AllAreas, path);
    const float open = length();
    door->transform().SetPosition(wideGaps[0]);
    door->SetEnabled(true);
    kiln::NavMesh::CalculatePath(from, to, kiln::NavMesh::AllAreas, path);
    door->SetEnabled(false);
    if (!(length() > open + 2.0f)) state.SkipWithError("the door did not turn the plan");

    int complete = 0;
    for (auto _ : state) {
        complete = 0;
        for (const Plan& plan : plans) {
            if (plan.gap >= 0) {
                door->transform().SetPosition(wideGaps[static_cast<std::size_t>(plan.gap)]);
                door->SetEnabled(true);
            }
            kiln::NavMesh::CalculatePath(plan.from, plan.to, kiln::NavMesh::AllAreas, path);
            complete += path.status == kiln::NavMeshPathStatus::PathComplete ? 1 : 0;
            benchmark::DoNotOptimize(path.corners.data());
            if (plan.gap >= 0) door->SetEnabled(false);
        }
    }
    if (complete != kPlans) state.SkipWithError("some plans did not complete");
    state.counters["plans"] = kPlans;
    kiln::Engine::Shutdown();
}
// Argument: how many of the 1,000 plans carve first (0 shows the planning alone).
BENCHMARK(BM_NavPlansAcrossCourse)->Arg(30)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
