/*
 * Checks a slot for one object: the first instance set keeps it, and Unset works only for that
 * holder.
 */
#include "foundation/singletons/Singleton.h"

#include "engine/core/Object.h"

#include <gtest/gtest.h>

namespace {

class Thing final : public kiln::Object {};

TEST(SingletonTest, FirstInstanceWinsAndOnlyItCanUnsetTheSlot) {
    Thing a;
    Thing b;
    PelkoEngine::Singleton<Thing> slot;
    EXPECT_FALSE(slot.Set(nullptr));
    EXPECT_TRUE(slot.Set(&a));
    EXPECT_FALSE(slot.Set(&b));
    EXPECT_EQ(slot._pInstance(), &a);
    EXPECT_FALSE(slot.Unset(&b));
    EXPECT_FALSE(slot.Unset(nullptr));
    EXPECT_EQ(slot._pInstance(), &a);
    EXPECT_TRUE(slot.Unset(&a));
    EXPECT_FALSE(slot._pExists());

    slot._pInstance(&b);
    EXPECT_EQ(slot._pInstance(), &b);
    // Assigning another instance is ignored without a result to tell so, while assigning null
    // below empties the slot whoever holds it.
    slot._pInstance(&a);
    EXPECT_EQ(slot._pInstance(), &b);
    slot._pInstance(nullptr);
    EXPECT_FALSE(slot._pExists());
}

}  // namespace
