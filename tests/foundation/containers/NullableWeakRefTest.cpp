/*
 * Checks that the reference hands out its target only while someone else owns it, and that it can
 * be retargeted or cleared.
 */
#include "foundation/containers/NullableWeakRef.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(NullableWeakRefTest, ReadsNothingBeforeSetAndOnceTheTargetIsGone) {
    NullableWeakRef<int> ref;
    EXPECT_EQ(ref._pTarget(), nullptr);
    auto first = std::make_shared<int>(1);
    ref._pTarget(first);
    EXPECT_EQ(ref._pTarget(), first);
    // A second, independent observer: it shows that the object really died, not just that the
    // reference reads null.
    std::weak_ptr<int> watch = first;
    first.reset();
    EXPECT_TRUE(watch.expired()) << "the reference must not keep its target alive";
    EXPECT_EQ(ref._pTarget(), nullptr);
}

TEST(NullableWeakRefTest, RetargetsAndClears) {
    NullableWeakRef<int> ref;
    auto a = std::make_shared<int>(1);
    auto b = std::make_shared<int>(2);
    ref._pTarget(a);
    ref._pTarget(b);
    EXPECT_EQ(ref._pTarget(), b);
    // Both a and b are still owned here, so the null read comes from clearing and not from expiry.
    ref._pTarget(nullptr);
    EXPECT_EQ(ref._pTarget(), nullptr);
}

}  // namespace
