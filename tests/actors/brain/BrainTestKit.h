#pragma once

#include "actors/behaviours/BehaveBase.h"
#include "actors/brain/BrainActorBase.h"
#include "actors/brain/IBrainKnowledge.h"
#include "actors/components/ActorLogicBase.h"

#include "tests/actors/components/ActorTestKit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace brain_test {

/// Kinds the probe brain makes with its own factory: the class kinds 3-11
/// and the test kinds from 20 on.
inline constexpr std::int32_t kProbeKindFirst = 20;

/// Records its hooks as "<kind>:<hook>" into one shared journal.
class ProbeBehave final : public BehaveBase {
public:
    ProbeBehave(std::int32_t kind, std::vector<std::string>* journal) : _kind(kind), _journal(journal) {}
    std::int32_t _pBehaviourType() const override { return _kind; }
    void InitialiseData(const std::vector<float>*) override { Note("init"); }
    void OnUpdate() override { Note("update"); }
    void OnFixedUpdate() override {
        Note("fixed");
        if (requestAttackOnFixed) _pOwnerBrain()->RequestAttack(requestAttackOnFixed);
    }
    void OnLateUpdate() override { Note("late"); }
    void OnShutdown() override { Note("shutdown"); }
    void OnPause() override { Note("pause"); }
    void OnUnPause() override { Note("unpause"); }
    bool IsPaused() const { return _paused; }
    kiln::Vector3 PosCurrent() const { return _ourPosCurrent; }
    kiln::Vector3 PosLast() const { return _ourPosLast; }

    std::int32_t requestAttackOnFixed = 0;

private:
    void Note(const char* hook) { _journal->push_back(std::to_string(_kind) + ":" + hook); }
    std::int32_t _kind;
    std::vector<std::string>* _journal;
};

/// A brain whose factory makes probes in place of the behaviour classes and
/// leaves every other kind to the real factory.
class ProbeBrain final : public BrainActorBase {
    KILN_COMPONENT(brain_test::ProbeBrain, BrainActorBase);

public:
    void CreateBehaviour(std::int32_t kind, std::unique_ptr<BehaveBase>& outNew) override {
        if (kind >= kProbeKindFirst || (kind >= 3 && kind <= 11)) {
            outNew = std::make_unique<ProbeBehave>(kind, &journal);
            return;
        }
        BrainActorBase::CreateBehaviour(kind, outNew);
    }
    ProbeBehave* Top(eBType type) const { return dynamic_cast<ProbeBehave*>(GetCurrentBehaviourOfType(type)); }

    std::vector<std::string> journal;
};

/// A perception memory that names a fixed best target and threat.
class FixedKnowledge final : public kiln::Object, public IBrainKnowledge {
    KILN_COMPONENT(brain_test::FixedKnowledge, kiln::Object);

public:
    void Initialise(PelkoActor::ActorLogicBase&, BrainActorBase& brain) override { _brain = &brain; }
    void UpdateKnowledge() override {
        ++updates;
        if (BrainActorBase* brain = _brain.Get(); brain && bestTarget != -1) brain->_pIdActorBestTarget(bestTarget);
    }
    void ClearAllKnowledge() override { ++clears; }
    void Shutdown() override {}
    bool TryGetKnowledgeOfActor(std::int32_t idActor, std::int32_t& outProjectData, float& outThreat) const override {
        if (idActor != bestTarget) return false;
        outProjectData = 7;
        outThreat = 2.5f;
        return true;
    }

    std::int32_t bestTarget = -1;
    int updates = 0;
    int clears = 0;

private:
    kiln::Ref<BrainActorBase> _brain;
};

}  // namespace brain_test
