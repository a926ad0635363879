/*
 * Covers a typed value that sits in front of one preference key and caches what it reads or
 * writes. The store is reached through functions given at construction, which the tests count to
 * tell cached access from real access. Cases set the key behind the value's back, delete it or
 * preload the cache, then compare the counts with what the store holds.
 */
#include "engine/prefs/PlayerPrefs.h"
#include "engine/test/World.h"

#include "foundation/prefs/PlayerPrefsValue.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kiln::PlayerPrefs;
using PelkoEngine::PlayerPrefsValue;

// Read and write through the store, counting the calls.
struct IntStore {
    // The returned function refers to this object, so the store must outlive the value using it;
    // the tests declare it first for that reason.
    PlayerPrefsValue<int>::DGetValue Getter() {
        return [this](const std::string& key, const int& defaultValue) {
            ++reads;
            return PlayerPrefs::GetInt(key, defaultValue);
        };
    }
    PlayerPrefsValue<int>::DSetValue Setter() {
        return [this](const std::string& key, const int& value) {
            ++writes;
            PlayerPrefs::SetInt(key, value);
        };
    }
    int reads = 0;
    int writes = 0;
};

TEST(PlayerPrefsValueTest, MissingKeyGivesTheDefaultAndCachesIt) {
    kiln::test::World world;
    IntStore store;
    PlayerPrefsValue<int> value("Coins", store.Getter(), store.Setter(), 7);
    EXPECT_EQ(value._pValue(), 7);
    EXPECT_EQ(store.reads, 0) << "without the key the read function is not asked";
    PlayerPrefs::SetInt("Coins", 30);   // someone else writes the key
    EXPECT_EQ(value._pValue(), 7) << "the cache hides later writes";
    // Removes the key and clears the cache together. That is why the 30 stored next becomes
    // visible, at the cost of one read.
    value.Delete();
    EXPECT_FALSE(PlayerPrefs::HasKey("Coins"));
    PlayerPrefs::SetInt("Coins", 30);
    EXPECT_EQ(value._pValue(), 30);
    EXPECT_EQ(store.reads, 1);
}

TEST(PlayerPrefsValueTest, WritesOnlyOnChange) {
    kiln::test::World world;
    IntStore store;
    PlayerPrefsValue<int> value("Coins", store.Getter(), store.Setter(), 0);
    value._pValue(5);
    value._pValue(5);
    EXPECT_EQ(store.writes, 1);
    value._pValue(6);
    EXPECT_EQ(store.writes, 2);
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 6);
    value.Delete();
    value._pValue(6);
    EXPECT_EQ(store.writes, 3) << "after Delete nothing is cached, so the same value is written again";
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 6);
}

TEST(PlayerPrefsValueTest, ValueSetBeforeAnyReadIsAlwaysWritten) {
    kiln::test::World world;
    PlayerPrefs::SetInt("Coins", 5);
    IntStore store;
    PlayerPrefsValue<int> value("Coins", store.Getter(), store.Setter(), 5);
    // Stored value, default and new value are all 5, yet it is written: with nothing cached, the
    // setter neither reads nor compares with the default.
    value._pValue(5);
    EXPECT_EQ(store.writes, 1);
    EXPECT_EQ(store.reads, 0);
}

TEST(PlayerPrefsValueTest, LeadingValueIsCachedWithoutBeingWritten) {
    kiln::test::World world;
    IntStore store;
    // The leading 3 fills the cache directly, so it wins over the default of 9, and setting 3
    // again counts as no change.
    PlayerPrefsValue<int> value(3, "Coins", store.Getter(), store.Setter(), 9);
    EXPECT_EQ(value._pValue(), 3);
    value._pValue(3);
    EXPECT_EQ(store.writes, 0);
    EXPECT_EQ(store.reads, 0);
    EXPECT_FALSE(PlayerPrefs::HasKey("Coins"));
}

TEST(PlayerPrefsValueTest, DefaultFunctionIsAskedAtEveryUncachedRead) {
    kiln::test::World world;
    IntStore store;
    int asked = 0;
    PlayerPrefsValue<int> value("Coins", store.Getter(), store.Setter(), PlayerPrefsValue<int>::DGetDefaultValue([&] {
                                    ++asked;
                                    // A different number on each call shows whether a result was
                                    // cached: a second call would give 42, not 41.
                                    return 40 + asked;
                                }));
    EXPECT_EQ(value._pValue(), 41);
    EXPECT_EQ(value._pValue(), 41);
    EXPECT_EQ(asked, 1);
    value.Delete();
    PlayerPrefs::SetInt("Coins", 8);
    EXPECT_EQ(value._pValue(), 8);
    EXPECT_EQ(asked, 2) << "the default is handed to the read function even when the key exists";
}

TEST(PlayerPrefsValueTest, StringsCompareByContentAndCopiesCacheIndependently) {
    kiln::test::World world;
    int writes = 0;
    PlayerPrefsValue<std::string> name(
        "Name", [](const std::string& key, const std::string& d) { return PlayerPrefs::GetString(key, d); },
        [&](const std::string& key, const std::string& v) {
            ++writes;
            PlayerPrefs::SetString(key, v);
        },
        std::string("Guest"));
    std::string first = "Ann";
    name._pValue(first);
    // Builds equal text in a separate string, so a comparison by address would cause a second
    // write.
    name._pValue(std::string("An") + "n");
    EXPECT_EQ(writes, 1);

    // The copy takes over the cached "Ann" but shares the key. Its write of "Bob" reaches the
    // store while the original keeps answering from its own cache.
    PlayerPrefsValue<std::string> copy = name;
    copy._pValue("Bob");
    EXPECT_EQ(name._pValue(), "Ann");
    EXPECT_EQ(PlayerPrefs::GetString("Name"), "Bob");
}

}  // namespace
