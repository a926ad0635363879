/*
 * Checks how the pool hands out, takes back and forgets behaviour instances, without any brain or
 * actor. A factory passed with each request makes probes that write down their hook calls, and the
 * tests compare those strings, the ids and the slots per kind. The pool is a shared instance whose
 * contents and id counter start afresh with each test world, so a world must exist before the
 * first request.
 */
#include "actors/behaviours/BehavePool.h"

#include "actors/behaviours/BehaveBase.h"
#include "engine/runtime/Debug.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using kiln::LogType;

constexpr std::int32_t kMoveToTarget = 5;   // eBehaviourCore kinds
constexpr std::int32_t kReturnHome = 11;

// Records its hook calls; carries a value of its own across pool uses.
class ProbeBehave final : public BehaveBase {
public:
    explicit ProbeBehave(std::int32_t kind) : _kind(kind) {}
    std::int32_t _pBehaviourType() const override { return _kind; }
    void InitialiseData(const std::vector<float>*) override { calls += "init "; }
    void OnUpdate() override { calls += "update "; }
    void OnFixedUpdate() override { calls += "fixed "; }
    void OnLateUpdate() override { calls += "late "; }
    void OnShutdown() override { calls += "shutdown "; }
    // The flag is written as it stands while the hook runs, which shows whether the base class set
    // it before or after the call.
    void OnPause() override { calls += std::string("pause(") + (_paused ? "paused" : "running") + ") "; }
    void OnUnPause() override { calls += std::string("unpause(") + (_paused ? "paused" : "running") + ") "; }
    bool IsPaused() const { return _paused; }

    std::string calls;
    // No hook touches this value, so a change across a free and a new request could come only from
    // the pool.
    int carried = 0;

private:
    std::int32_t _kind;
};

// Knows the two probe kinds only, as a brain's factory knows its table.
void ProbeFactory(std::int32_t kind, std::unique_ptr<BehaveBase>& outNew) {
    // For other kinds outNew stays empty, which is how the factory tells the pool that it made
    // nothing.
    if (kind == kMoveToTarget || kind == kReturnHome) outNew = std::make_unique<ProbeBehave>(kind);
}

ProbeBehave* Take(std::int32_t kind) {
    BehaveBase* behave = nullptr;
    BehavePool::_pInstance().GetBehaviour(kind, behave, {}, ProbeFactory);
    // The plain cast holds because ProbeFactory makes nothing but ProbeBehave. A refused kind
    // leaves the pointer null, and null passes through the cast.
    return static_cast<ProbeBehave*>(behave);
}

TEST(BehavePoolTest, IdsCountAcrossKindsAndAClearedPoolMakesNewInstances) {
    kiln::test::World world;
    ProbeBehave* first = Take(kMoveToTarget);
    ProbeBehave* second = Take(kReturnHome);
    ProbeBehave* third = Take(kMoveToTarget);
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(first->_pIdBehave(), 0) << "each world counts from 0";
    EXPECT_EQ(second->_pIdBehave(), 1);
    EXPECT_EQ(third->_pIdBehave(), 2);
    // The list covers all kinds together, in the order the instances were made.
    EXPECT_EQ(BehaveBase::_pListBehaves(), (std::vector<BehaveBase*>{first, second, third}));
    EXPECT_EQ(first->_pBType(), eBType::NUM_BTYPE) << "no stack before the first push";

    // The three pointers taken above are not used past this call, as the pool no longer holds
    // their instances.
    BehavePool::_pInstance().ClearBehavePool();
    EXPECT_TRUE(BehaveBase::_pListBehaves().empty());
    ASSERT_NE(BehavePool::_pInstance().GetSlots(kMoveToTarget), nullptr) << "the kind keeps its list";
    EXPECT_TRUE(BehavePool::_pInstance().GetSlots(kMoveToTarget)->empty());
    ProbeBehave* fresh = Take(kMoveToTarget);
    ASSERT_NE(fresh, nullptr);
    // Clearing leaves the id counter alone: 0, 1 and 2 were given out before, so the next is 3.
    EXPECT_EQ(fresh->_pIdBehave(), 3) << "ids are never reused";
}

TEST(BehavePoolTest, FreedInstanceReturnsToTheNextRequestWithItsOwnFields) {
    kiln::test::World world;
    BehavePool& pool = BehavePool::_pInstance();
    ProbeBehave* first = Take(kMoveToTarget);
    ProbeBehave* second = Take(kMoveToTarget);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second) << "no free between the requests: two instances";
    first->carried = 7;
    first->_pBType(eBType::ATTACK);
    first->Pause();

    // Freeing needs both the kind and the id, since the kind selects the list that is searched.
    pool.FreeBehaviour(kMoveToTarget, first->_pIdBehave());
    EXPECT_FALSE(pool.GetSlots(kMoveToTarget)->at(0).IsInUse());
    EXPECT_TRUE(pool.GetSlots(kMoveToTarget)->at(1).IsInUse());
    EXPECT_FALSE(first->IsPaused());
    // Shutting down clears the pause without running the unpause hook. There is no init entry
    // either, so a request to the pool does not call InitialiseData.
    EXPECT_EQ(first->calls, "pause(paused) shutdown ");

    // Freeing again, another kind's list or an unknown id changes nothing.
    pool.FreeBehaviour(kMoveToTarget, first->_pIdBehave());
    // The second probe was taken under the other kind, so its id must not be found here.
    pool.FreeBehaviour(kReturnHome, second->_pIdBehave());
    pool.FreeBehaviour(kMoveToTarget, 99);
    EXPECT_EQ(first->calls, "pause(paused) shutdown ");
    EXPECT_TRUE(pool.GetSlots(kMoveToTarget)->at(1).IsInUse());

    ProbeBehave* again = Take(kMoveToTarget);
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->_pIdBehave(), 0);
    EXPECT_EQ(again->carried, 7) << "the pool resets nothing inside an instance";
    // The stack type of the earlier use is still there, so it says nothing reliable about a reused
    // instance until the next push sets it.
    EXPECT_EQ(again->_pBType(), eBType::ATTACK);
    EXPECT_EQ(pool.GetSlots(kMoveToTarget)->size(), 2u) << "no new slot while one was free";
}

struct RefusedKindCase {
    std::int32_t kind;
    int expectedWarnings;
};

TEST(BehavePoolTest, KindsTheFactoryRefusesGiveNothing) {
    const RefusedKindCase cases[] = {
        {1, 0},    // USE_DEFAULT: stops before the factory, silently
        {0, 1},    // NONE
        {2, 1},    // NO_CHANGE
        {12, 1},   // NUM_BEHAVIOURS
    };
    for (const RefusedKindCase& c : cases) {
        SCOPED_TRACE(c.kind);
        kiln::test::World world;
        kiln::test::LogCapture log;
        EXPECT_EQ(Take(c.kind), nullptr);
        EXPECT_EQ(log.Count(LogType::Warning, "BehavePool::GetBehaviour - SETUP ISSUE behave failed to be created"),
                  c.expectedWarnings);
        // The total must match as well, so a message with another text would also fail the case.
        EXPECT_EQ(log.entries().size(), static_cast<std::size_t>(c.expectedWarnings));
        EXPECT_TRUE(BehaveBase::_pListBehaves().empty());
        const auto* slots = BehavePool::_pInstance().GetSlots(c.kind);
        // The silent kind returns before a list is made. For the others the list is created before
        // the factory is asked, so it remains, empty.
        if (c.expectedWarnings == 0) EXPECT_EQ(slots, nullptr);
        else ASSERT_TRUE(slots && slots->empty()) << "the kind keeps an empty list";
    }
}

TEST(BehavePoolTest, PauseUnPauseAndShutdownSetTheFlagBeforeTheHook) {
    kiln::test::World world;
    ProbeBehave* behave = Take(kReturnHome);
    ASSERT_NE(behave, nullptr);
    behave->Pause();
    EXPECT_TRUE(behave->IsPaused());
    behave->UnPause();
    EXPECT_FALSE(behave->IsPaused());
    // Paused once more so that Shutdown has a set flag to clear.
    behave->Pause();
    behave->Shutdown();
    EXPECT_FALSE(behave->IsPaused());
    EXPECT_EQ(behave->calls, "pause(paused) unpause(running) pause(paused) shutdown ");
}

TEST(BehavePoolTest, ANewWorldStartsWithAnEmptyPool) {
    {
        kiln::test::World world;
        ASSERT_NE(Take(kMoveToTarget), nullptr);
    }
    kiln::test::World world;
    // Null here, not an empty list: unlike a cleared pool, a new world does not even remember the
    // kinds.
    EXPECT_EQ(BehavePool::_pInstance().GetSlots(kMoveToTarget), nullptr);
    EXPECT_TRUE(BehaveBase::_pListBehaves().empty());
    ProbeBehave* behave = Take(kMoveToTarget);
    ASSERT_NE(behave, nullptr);
    EXPECT_EQ(behave->_pIdBehave(), 0);
}

}  // namespace
