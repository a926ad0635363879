/*
 * Supplies a move and a move system that tests steer through plain public fields and inspect
 * through counters. TestMoveSystem creates its moves with MakeMove, remembers them in _made for
 * priority lookups, and enters only chain heads in the inherited _moveChains; a move from AddMove
 * has to be linked behind another one by the test. The overridden hooks record the call and then
 * pass it on to the base class where its behaviour is needed.
 */
#pragma once

#include "actors/moves/MoveBase.h"
#include "actors/moves/MovementSystemBase.h"

#include <any>
#include <cstdint>
#include <string>
#include <vector>

namespace move_test {

using PelkoActor::MoveBase;
using PelkoActor::MovementSystemBase;

/// A move whose priority, completion, abort permission and start condition
/// the test sets, and which counts its hooks.
class TestMove final : public MoveBase {
public:
    TestMove(MovementSystemBase* system, std::uint32_t hash, std::int32_t priority)
        : MoveBase(system), hash(hash), priority(priority) {}

    std::int32_t _pPriority() const override { return priority; }
    std::uint32_t _pHashId() const override { return hash; }
    bool _pHasCompleted() const override { return completed; }
    bool _pCanAbort() const override { return canAbort; }
    bool _pIsAnAttack() const override { return isAttack; }
    // wantsToStart can only add a reason to start. While it is false the base class decides, and
    // that is how a successor starts once its predecessor has completed.
    bool ShouldStart() const override { return wantsToStart || MoveBase::ShouldStart(); }
    // The count and the parameters are recorded even when startSucceeds is false, and the base
    // Start has run by then too; only the answer to the caller changes.
    bool Start(const Params& parameters) override {
        ++starts;
        lastParams = parameters;
        MoveBase::Start(parameters);
        return startSucceeds;
    }
    void Finish() override {
        ++finishes;
        MoveBase::Finish();
    }
    void UpdateWaitingToStart() override { ++waitingUpdates; }

    std::uint32_t hash;
    std::int32_t priority;
    bool completed = false;
    bool canAbort = true;
    bool isAttack = false;
    bool wantsToStart = false;
    bool startSucceeds = true;
    int starts = 0;
    int finishes = 0;
    int waitingUpdates = 0;
    Params lastParams;
};

/// A move system whose chains the test builds after binding.
class TestMoveSystem final : public MovementSystemBase {
    KILN_COMPONENT(move_test::TestMoveSystem, MovementSystemBase);

public:
    // Searches every move made, not just the chain heads, so successors are found as well. The
    // first match wins, and an unknown hash gets 0, which a real move may also have.
    std::int32_t GetMovePriority(std::uint32_t hashId) const override {
        for (const TestMove* move : _made)
            if (move->hash == hashId) return move->priority;
        return 0;
    }
    void SetUpMoveChains() override { ++setUpCalls; }
    std::string GetMoveNameFromHash(std::uint32_t hashId) const override { return "Move" + std::to_string(hashId); }
    // In this hook and the two below the name is recorded before the base call, so a hook that the
    // base calls in turn is listed after its caller.
    void OnOwnerDeath() override {
        calls.push_back("OnOwnerDeath");
        MovementSystemBase::OnOwnerDeath();
    }
    void ShutDown() override {
        calls.push_back("ShutDown");
        MovementSystemBase::ShutDown();
    }
    void Initialise() override {
        calls.push_back("Initialise");
        MovementSystemBase::Initialise();
    }

    // Use a hash once per system: a second head replaces the chain entry, but GetMovePriority
    // would still find the older move first.
    TestMove* AddHead(std::uint32_t hash, std::int32_t priority) {
        TestMove* move = AddMove(hash, priority);
        _moveChains[hash] = move;
        return move;
    }
    TestMove* AddMove(std::uint32_t hash, std::int32_t priority) {
        TestMove* move = MakeMove<TestMove>(hash, priority);
        _made.push_back(move);
        return move;
    }
    // Leaves a key without a move, which a request must treat differently from a missing key.
    void AddEmptyEntry(std::uint32_t hash) { _moveChains[hash] = nullptr; }
    std::size_t ChainCount() const { return _moveChains.size(); }

    int setUpCalls = 0;
    std::vector<std::string> calls;

private:
    // For lookup only; nothing in this class deletes through these pointers.
    std::vector<TestMove*> _made;
};

}  // namespace move_test
