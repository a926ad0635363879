/*
 * Checks that each _pNew() call hands out the next integer from zero, and that Reset starts over.
 */
#include "foundation/containers/SimpleIntegerIdGenerator.h"

#include <gtest/gtest.h>

namespace {

TEST(SimpleIntegerIdGeneratorTest, CountsFromZeroAndResets) {
    PelkoEngine::SimpleIntegerIdGenerator ids;
    EXPECT_EQ(ids._pNew(), 0);
    EXPECT_EQ(ids._pNew(), 1);
    EXPECT_EQ(ids._pNew(), 2);
    ids.Reset();
    EXPECT_EQ(ids._pNew(), 0);
}

}  // namespace
