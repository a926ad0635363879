/*
 * Checks a pool whose items carry their own list node, so that freeing an item works through that
 * node. FFPool numbers the items it makes and keeps weak references to them, which lets tests read
 * the list order as a string and see when an item is released. RawItem covers the other kind of
 * ownership, where the storage lies outside and the pool holds plain pointers.
 */
#include "engine/runtime/Debug.h"
#include "engine/test/World.h"

#include "foundation/pools/ObjectPoolFF.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using PelkoEngine::ObjectPoolFF;

struct FFItem;
using FFItemPtr = std::shared_ptr<FFItem>;
struct FFItem final : PelkoEngine::IObjectPoolFFItem<FFItemPtr> {
    explicit FFItem(std::string n) : name(std::move(n)) {}
    PelkoEngine::ObjectPoolListNode<FFItemPtr>& _pObjectPoolListNode() override { return node; }
    std::string name;
    PelkoEngine::ObjectPoolListNode<FFItemPtr> node;
};

struct FFPool {
    explicit FFPool(int size)
        : pool(size, [this] {
              auto item = std::make_shared<FFItem>(std::to_string(made++));
              watched.push_back(item);
              return item;
          }, nullptr) {}
    std::string Active() const {
        std::string names;
        for (const FFItemPtr& item : pool.ActiveList()) names += item->name;
        return names;
    }
    // The pool's constructor already calls the creation function, so the counter and the watch
    // list have to be declared, and thus initialised, before the pool.
    int made = 0;
    std::vector<std::weak_ptr<FFItem>> watched;
    ObjectPoolFF<FFItemPtr> pool;
};

TEST(ObjectPoolFFTest, FreesThroughTheItemsOwnNode) {
    FFPool p(3);
    FFItemPtr a = p.pool.Allocate();
    FFItemPtr b = p.pool.Allocate();
    FFItemPtr c = p.pool.Allocate();
    EXPECT_EQ(&a->node, p.pool.ActiveList().First()) << "made up front, each in its own node";
    p.pool.Free(b);
    EXPECT_EQ(p.Active(), "02");
    EXPECT_EQ(p.pool.Allocate(), b);
}

TEST(ObjectPoolFFTest, FreeingAnItemThatIsNotActiveIsReportedAndChangesNothing) {
    kiln::test::LogCapture log;
    FFPool p(3);
    FFPool other(1);
    FFItemPtr a = p.pool.Allocate();
    FFItemPtr b = p.pool.Allocate();
    p.pool.Free(a);
    p.pool.Free(a);                        // freed twice
    p.pool.Free(other.pool.Allocate());    // another pool's item
    p.pool.Free(std::make_shared<FFItem>("never pooled"));
    EXPECT_EQ(log.Count(kiln::LogType::Assert, "not allocated from this pool"), 3);
    EXPECT_EQ(p.Active(), "1");
    EXPECT_EQ(p.pool.FreeCount(), 2);
    // The free list holds 2, which was never handed out, followed by a. Had the second Free(a)
    // linked the node again, a could come out twice instead of the null below.
    EXPECT_EQ(p.pool.Allocate()->name, "2");
    EXPECT_EQ(p.pool.Allocate(), a);
    EXPECT_EQ(p.pool.Allocate(), nullptr);
    EXPECT_EQ(other.pool.ActiveCount(), 1) << "the other pool is untouched";
}

TEST(ObjectPoolFFTest, CreationMistakesLeaveTheItemOut) {
    kiln::test::LogCapture log;
    ObjectPoolFF<FFItemPtr> empty(2, nullptr, nullptr);
    EXPECT_EQ(empty.Size(), 0);
    FFPool first(1);
    FFItemPtr shared = first.pool.Allocate();
    ObjectPoolFF<FFItemPtr> second(1, [&] { return shared; }, nullptr);
    EXPECT_EQ(second.Size(), 0);
    // Two reports come from the missing creation function, one for each empty item, and one from
    // the shared item, whose node already belongs to the first pool.
    EXPECT_EQ(log.Count(kiln::LogType::Assert, "[ObjectPoolFF] InitListNode"), 3);
}

TEST(ObjectPoolFFTest, LetsGoOfItsItemsWhenShrunkOrGone) {
    std::vector<std::weak_ptr<FFItem>> watched;
    {
        FFPool p(3);
        watched = p.watched;
        // The result is dropped, so the pool is the sole owner of the active item 0. Shrinking to
        // 1 then releases the free items 1 and 2 and keeps the active one.
        p.pool.Allocate();
        p.pool.Size(1);
        EXPECT_TRUE(watched[2].expired());
        EXPECT_TRUE(watched[1].expired());
        EXPECT_FALSE(watched[0].expired());
    }
    EXPECT_TRUE(watched[0].expired()) << "the node's hold on its own item must not outlive the pool";
}

// Items owned elsewhere, pooled by plain pointer: one that dies while pooled
// takes its node out of the pool's list with it.
struct RawItem final : PelkoEngine::IObjectPoolFFItem<RawItem*> {
    PelkoEngine::ObjectPoolListNode<RawItem*>& _pObjectPoolListNode() override { return node; }
    PelkoEngine::ObjectPoolListNode<RawItem*> node;
};

TEST(ObjectPoolFFTest, AnItemThatDiesLeavesTheListsConsistent) {
    std::vector<std::unique_ptr<RawItem>> storage;
    ObjectPoolFF<RawItem*> pool(3, [&] { return storage.emplace_back(std::make_unique<RawItem>()).get(); }, nullptr);
    RawItem* a = pool.Allocate();
    RawItem* b = pool.Allocate();
    // Erasing moves the unique_ptr entries but not the items they own, so b keeps its address
    // while a is destroyed and its node leaves the list.
    storage.erase(storage.begin());   // a dies while active
    EXPECT_EQ(pool.ActiveCount(), 1);
    EXPECT_EQ(pool.ActiveList().First()->Value(), b);
    EXPECT_EQ(pool.Size(), 2);
    (void)a;
    storage.clear();                  // everything dies before the pool
    EXPECT_EQ(pool.Size(), 0);
}

}  // namespace
