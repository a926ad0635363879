// Cost of perception and squad target sharing with 200 actors in two squads
// of 100 facing each other 10 units apart (sight 20 units: each actor senses
// about 35 enemies). BM_PerceptionAndSquadFrame times only the memories'
// per-frame updates (ageing, validity, staggered scans and refreshes, the
// squad's target choice) and the squads' physics-step upkeep inside real
// frames; BM_FullPerceptionScan is the worst case of every memory scanning
// in the same frame.
#include "actors/blueprints/BlueprintManager.h"
#include "actors/blueprints/DataBlueprint.h"
#include "actors/blueprints/DataBlueprintProperty.h"
#include "actors/brain/BrainActorBase.h"
#include "actors/components/ActorDataBase.h"
#include "actors/components/ActorLogicBase.h"
#include "actors/components/ActorMessagesBase.h"
#include "actors/components/ActorVisualBase.h"
#include "actors/perception/KnowledgeSystemBase.h"
#include "actors/squads/SquadBase.h"

#include "engine/core/GameObject.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Engine.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace actor_squad_bench {

using PelkoActor::ActorDataBase;
using PelkoActor::ActorLogicBase;
using PelkoActor::eAllegiance;

constexpr int kPerSquad = 100;
constexpr float kSight = 20.0f;

// Timers add to this sum, also during the warm-up frames, so the benchmark loop must zero it
// before each frame it measures.
double gTimedSeconds = 0.0;   // perception and squad work of the current frame

// Adds its own lifetime to the sum when it leaves scope. Timers must not nest, or the inner span
// would be counted twice.
class Timer {
public:
    Timer() : _start(std::chrono::steady_clock::now()) {}
    ~Timer() { gTimedSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - _start).count(); }

private:
    std::chrono::steady_clock::time_point _start;
};

class BenchActor final : public ActorLogicBase {
    KILN_COMPONENT(actor_squad_bench::BenchActor, ActorLogicBase);

public:
    bool _pIsTargetable() const override { return true; }
};

// A memory that filters nothing out through its project hook and times its own update. The "Brain"
// blueprint refers to it by its registered name as text, so renaming the class means changing that
// string too.
class BenchMemory final : public KnowledgeSystem::KnowledgeSystemBase {
    KILN_COMPONENT(actor_squad_bench::BenchMemory, KnowledgeSystem::KnowledgeSystemBase);

public:
    // The range is kept squared, here 400.
    BenchMemory() { _sightRangeSqrd = kSight * kSight; }
    bool ValidateKnowledgeProject(const KnowledgeSystem::Knowledge&) override { return true; }
    void UpdateKnowledge() override {
        Timer timer;
        KnowledgeSystemBase::UpdateKnowledge();
    }
};

// Puts no limit on members or targets, so squad size and target choice depend on the layout alone.
// Its physics-step work goes into the same sum as the memories' updates.
class BenchSquad final : public PelkoActor::SquadBase {
    KILN_COMPONENT(actor_squad_bench::BenchSquad, PelkoActor::SquadBase);

public:
    bool CanMemberBeAddedToThisSquad(const ActorLogicBase&) override { return true; }
    bool CanTargetBeAddedToThisSquad(const ActorLogicBase&) override { return true; }
    // An id that no longer finds an actor is invalid; the && keeps the null target from being
    // used.
    bool IsValidTarget(std::int32_t targetIdActor) override {
        ActorLogicBase* target = nullptr;
        return ActorDataBase::FindActor(targetIdActor, target) && target->_pIsAlive();
    }

protected:
    void FixedUpdate() override {
        Timer timer;
        SquadBase::FixedUpdate();
    }
};

DataBlueprints::DataBlueprintProperty TextProperty(std::string name, DataBlueprints::DataBlueprintProperty::ValueType type,
                                                   std::string value) {
    DataBlueprints::DataBlueprintProperty property;
    property._name = std::move(name);
    property._valueType = type;
    property._valuesString = {std::move(value)};
    return property;
}

DataBlueprints::DataBlueprint MakeBlueprint(std::string name, std::vector<DataBlueprints::DataBlueprintProperty> properties) {
    DataBlueprints::DataBlueprint blueprint;
    blueprint._name = std::move(name);
    blueprint._properties = std::move(properties);
    return blueprint;
}

/// Engine, blueprints and the two squads; torn down with the object.
struct Battle {
    // The order matters: the engine must run before objects are made, and the blueprints must be
    // in place before the actors that name them. Without squads the two squad objects still exist
    // and their physics step is still timed, but no actor is given one as its initial squad.
    explicit Battle(bool withSquads = true) {
        kiln::EngineConfig config;
        config.inMemoryPreferences = true;
        kiln::Engine::Initialise(config);
        kiln::Debug::SetEchoLevel(kiln::LogType::Error);
        using ValueType = DataBlueprints::DataBlueprintProperty::ValueType;
        DataBlueprints::DataBlueprintProperty health;
        health._name = "Health";
        health._valueType = ValueType::Float;
        health._valuesFloat = {100.0f};
        health._objectMemberName = "_healthMaxBase";
        auto& manager = *DataBlueprints::BlueprintManager::_pInstance();
        // The names form a chain: each actor asks for "Actor", whose BrainBlueprint property leads
        // to "Brain", which names the brain class and the memory class.
        manager._blueprintList._listInternal = {
            MakeBlueprint("Actor", {health, TextProperty("BrainBlueprint", ValueType::Blueprint, "Brain")}),
            MakeBlueprint("Brain", {TextProperty("BrainClassName", ValueType::String, "BrainActorBase"),
                                    TextProperty("KnowledgeSystem", ValueType::String, "actor_squad_bench.BenchMemory")}),
        };
        manager._blueprintList.OnBlueprintManagerInitialise();
        for (int side = 0; side < 2; ++side) {
            auto* squad = kiln::GameObject::Create("Squad")->AddComponent<BenchSquad>();
            for (int i = 0; i < kPerSquad; ++i) {
                kiln::GameObject* object = kiln::GameObject::Create("Actor");
                // Kept inactive while it is put together, so that the blueprint name, the squad
                // and all components are set before the actor becomes active.
                object->SetActive(false);
                // One unit apart along x, from -50 to 49, with the sides at z = -5 and 5. Across
                // that gap of 10, a sight of 20 reaches sqrt(400 - 100), about 17.3 units
                // sideways: 17 enemies each way plus the one opposite make 35. Actors at the ends
                // of a row have fewer in reach.
                object->transform().SetPosition({static_cast<float>(i - kPerSquad / 2), 0.0f, side ? 5.0f : -5.0f});
                object->AddComponent<ActorDataBase>()->_blueprintName = "Actor";
                auto* actor = object->AddComponent<BenchActor>();
                if (withSquads) actor->_initialSquad = squad;
                object->AddComponent<PelkoActor::ActorVisualBase>();
                object->AddComponent<PelkoActor::ActorMessagesBase>();
                object->SetActive(true);
                // The brain is fetched after activation, and the allegiance set here is what makes
                // the two rows enemies.
                auto* brain = dynamic_cast<BrainActorBase*>(actor->_pBrain());
                brain->_pAllegiance(side ? eAllegiance::ENEMY : eAllegiance::PLAYER);
                memories.push_back(dynamic_cast<KnowledgeSystem::KnowledgeSystemBase*>(brain->_pKnowledgeSys()));
            }
        }
        for (int frame = 0; frame < 200; ++frame) kiln::Engine::RunFrame(0.02);   // 4 s: everyone sensed and chosen
    }
    // The memories are borrowed pointers into engine objects, so they must not be used after this
    // shutdown.
    ~Battle() { kiln::Engine::Shutdown(); }

    std::vector<KnowledgeSystem::KnowledgeSystemBase*> memories;
};

// Runs whole frames but reports just the summed perception and squad time as each iteration's
// time, which is why it is registered with manual timing. The rest of the frame doesn't count.
void BM_PerceptionAndSquadFrame(benchmark::State& state) {
    Battle battle(state.range(0) != 0);
    double entries = 0.0;
    for (auto _ : state) {
        gTimedSeconds = 0.0;
        kiln::Engine::RunFrame(0.02);
        state.SetIterationTime(gTimedSeconds);
    }
    // Taken once after the loop, from the final state of the lists. The average shows whether the
    // actors really sensed each other, without which the timing would mean little.
    for (const auto* memory : battle.memories) entries += static_cast<double>(memory->_pKnowledgeList().size());
    state.counters["entries_per_actor"] = entries / static_cast<double>(battle.memories.size());
}
// Arg 1: in squads (the goal: at most 200 us); arg 0: the same actors without squads.
BENCHMARK(BM_PerceptionAndSquadFrame)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Calls the scan directly on all 200 memories, with no frame run in between, so the staggering of
// normal updates plays no part. The benchmark's own clock times the loop.
void BM_FullPerceptionScan(benchmark::State& state) {
    Battle battle;
    for (auto _ : state) {
        for (auto* memory : battle.memories) memory->FindNewKnowledge();
    }
    // One item is one memory's scan, 200 per iteration, so the reported rate is scans per second.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(battle.memories.size()));
}
BENCHMARK(BM_FullPerceptionScan)->Unit(benchmark::kMicrosecond);

}  // namespace actor_squad_bench
