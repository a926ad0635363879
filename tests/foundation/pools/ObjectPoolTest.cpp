/*
 * Checks a pool that fills itself through a creation function, hands items out from the front of a
 * free list and takes them back at its end. Items move between a free and an active list, and
 * changing the size makes new ones or disposes of surplus ones. NamedPool turns both lists into
 * strings of creation numbers, so that an expectation such as "401" states contents and order
 * together.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/runtime/Debug.h"
#include "engine/test/World.h"

#include "foundation/pools/ObjectPool.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using PelkoEngine::ObjectPool;

struct Item {
    explicit Item(std::string n) : name(std::move(n)) {}
    std::string name;
};
using ItemPtr = std::shared_ptr<Item>;

// A pool whose items are named "0", "1", ... in creation order; disposals are
// recorded by name.
struct NamedPool {
    explicit NamedPool(int size)
        : pool(size, [this] { return std::make_shared<Item>(std::to_string(made++)); },
               [this](ItemPtr item) { disposed.push_back(item->name); }) {}

    // A null item shows as a dash, so an empty entry is not mistaken for a missing one.
    template <class Range> static std::string Names(const Range& range) {
        std::string names;
        for (const ItemPtr& item : range) names += item ? item->name : "-";
        return names;
    }
    std::string Active() const { return Names(pool.ActiveList()); }
    // Drains the free list in hand-out order and puts everything back.
    std::string FreeOrder() {
        std::vector<ItemPtr> taken;
        while (pool.FreeCount() > 0) taken.push_back(pool.Allocate());
        std::string names = Names(taken);
        // Returning the items in the order they were taken rebuilds the same free order, so the
        // check leaves the pool as it found it.
        for (const ItemPtr& item : taken) pool.Free(item);
        return names;
    }

    // Declared before the pool because the pool's constructor already runs the creation function,
    // which counts here.
    int made = 0;
    std::vector<std::string> disposed;
    ObjectPool<ItemPtr> pool;
};

TEST(ObjectPoolTest, HandsOutInCreationOrderAndNeverGrows) {
    NamedPool p(3);
    EXPECT_EQ(p.pool.Allocate()->name, "0");
    EXPECT_EQ(p.pool.Allocate()->name, "1");
    EXPECT_EQ(p.pool.Allocate()->name, "2");
    EXPECT_EQ(p.pool.Allocate(), nullptr);
    EXPECT_EQ(p.made, 3);
    EXPECT_EQ(p.pool.ActiveCount(), 3);
    EXPECT_EQ(p.pool.FreeCount(), 0);
}

TEST(ObjectPoolTest, FreeListIsFirstInFirstOut) {
    NamedPool p(2);
    ItemPtr a = p.pool.Allocate();
    ItemPtr b = p.pool.Allocate();
    p.pool.Free(b);
    p.pool.Free(a);
    EXPECT_EQ(p.pool.Allocate(), b);
    EXPECT_EQ(p.pool.Allocate(), a);
}

TEST(ObjectPoolTest, FreeIgnoresNothingAndItemsThatAreNotActive) {
    NamedPool p(2);
    ItemPtr a = p.pool.Allocate();
    p.pool.Free(nullptr);
    p.pool.Free(std::make_shared<Item>("stranger"));
    p.pool.Free(a);
    p.pool.Free(a);   // already free
    EXPECT_EQ(p.pool.Size(), 2);
    EXPECT_EQ(p.pool.ActiveCount(), 0);
    // Item 1 was never taken, and a, which is item 0, joined behind it once. A stranger or a
    // repeated 0 would lengthen the string.
    EXPECT_EQ(p.FreeOrder(), "10");
}

TEST(ObjectPoolTest, FreeFamilyTakesBackInAllocationOrder) {
    struct Case {
        const char* name;
        std::function<void(ObjectPool<ItemPtr>&)> free;
        const char* active;
        const char* freeOrder;   // previously free "4", then the released ones
    };
    const Case cases[] = {
        {"FreeOldest(2) frees the two longest allocated", [](auto& pool) { pool.FreeOldest(2); }, "23", "401"},
        {"FreeOldest beyond the active count stops early", [](auto& pool) { pool.FreeOldest(9); }, "", "40123"},
        {"FreeOldest(0) frees nothing", [](auto& pool) { pool.FreeOldest(0); }, "0123", "4"},
        {"FreeAll releases oldest first behind the free ones", [](auto& pool) { pool.FreeAll(); }, "", "40123"},
        {"FreeSome walks on while it frees every other item",
         [](auto& pool) { pool.FreeSome([](const ItemPtr& item) { return item->name == "0" || item->name == "2"; }); }, "13",
         "402"},
        {"FreeSome without a predicate frees nothing", [](auto& pool) { pool.FreeSome({}); }, "0123", "4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NamedPool p(5);
        // Leaves 0 to 3 active and 4 free, so released items must line up behind 4. FreeSome on 0
        // and 2, for example, gives active "13" and free order "402".
        for (int i = 0; i < 4; ++i) p.pool.Allocate();
        c.free(p.pool);
        EXPECT_EQ(p.Active(), c.active);
        EXPECT_EQ(p.FreeOrder(), c.freeOrder);
        EXPECT_EQ(p.pool.Size(), 5);
    }
}

TEST(ObjectPoolTest, ActiveObjectsToleratesFreeingTheCurrentItem) {
    NamedPool p(4);
    for (int i = 0; i < 4; ++i) p.pool.Allocate();
    std::string seen;
    for (const ItemPtr& item : p.pool.ActiveObjects()) {
        seen += item->name;
        // Freeing takes the current item off the active list, so the walk must not depend on that
        // item's place in it to find the next one.
        p.pool.Free(item);
    }
    EXPECT_EQ(seen, "0123");
    EXPECT_EQ(p.pool.ActiveCount(), 0);
    // A fresh walk starts again at the front.
    p.pool.Allocate();
    auto range = p.pool.ActiveObjects();
    EXPECT_EQ(NamedPool::Names(range), "0");
    EXPECT_EQ(NamedPool::Names(range), "0");
}

TEST(ObjectPoolTest, ShrinkingDisposesFreeItemsThenTheNewestActive) {
    NamedPool p(4);
    for (int i = 0; i < 3; ++i) p.pool.Allocate();
    p.pool.Size(1);
    // Item 3 is the free one and goes first. Then the active items go from the newest, 2 and then
    // 1, until one is left.
    EXPECT_EQ(p.disposed, (std::vector<std::string>{"3", "2", "1"}));
    EXPECT_EQ(p.Active(), "0");
    EXPECT_EQ(p.pool.FreeCount(), 0);

    // A negative size counts as zero.
    p.pool.Size(-3);
    EXPECT_EQ(p.pool.Size(), 0);
    EXPECT_EQ(p.pool.Allocate(), nullptr);
}

TEST(ObjectPoolTest, GrowingAppendsNewItemsBehindTheFreeOnes) {
    NamedPool p(2);
    ItemPtr first = p.pool.Allocate();
    p.pool.Size(5);
    EXPECT_EQ(p.made, 5);
    EXPECT_EQ(p.pool.Size(), 5);
    // Item 1 was free before the pool grew, so it comes ahead of the new 2, 3 and 4.
    EXPECT_EQ(p.FreeOrder(), "1234");
    EXPECT_EQ(p.Active(), "0");
}

TEST(ObjectPoolTest, WithoutCreationFunctionHandsOutNothingButCountsIt) {
    ObjectPool<ItemPtr> pool(2, nullptr, nullptr);
    EXPECT_EQ(pool.Allocate(), nullptr);
    // The null returned above is an entry taken from the free list, so a null result does not by
    // itself mean that the pool is exhausted.
    EXPECT_EQ(pool.ActiveCount(), 1);
    EXPECT_EQ(pool.FreeCount(), 1);
    pool.Size(0);   // no disposal function: nothing to call
    EXPECT_EQ(pool.Size(), 0);
}

TEST(ObjectPoolTest, EngineObjectsAreKeyedByIdentityEvenOnceDestroyed) {
    kiln::test::World world;
    std::vector<kiln::Ref<kiln::GameObject>> made;
    ObjectPool<kiln::Ref<kiln::GameObject>> pool(2, [&] {
        made.emplace_back(&world.CreateObject("Pooled" + std::to_string(made.size())));
        return made.back();
    }, nullptr);
    kiln::Ref<kiln::GameObject> a = pool.Allocate();
    kiln::Ref<kiln::GameObject> b = pool.Allocate();
    // From here on a tests false like an empty reference, yet Free must still find its entry by
    // identity. Otherwise the dead object would stay on the active list.
    kiln::DestroyImmediate(a.Get());
    ASSERT_FALSE(a);
    pool.Free(a);
    EXPECT_EQ(pool.ActiveCount(), 1);
    EXPECT_TRUE(pool.ActiveList().First()->Value().IsSame(b));
}

}  // namespace
