/*
 * Tests the static player profile against the preferences store that holds its values. Tests write
 * through the profile and read the raw keys, or the other way round, so key names and stored
 * formats are pinned along with behaviour. The fixture replaces the game data tables first, which
 * makes XP thresholds and unlock candidates predictable. The first use of the profile also writes
 * the default unlocks, so a test that counts unlock events has to touch the profile before it
 * subscribes. Awards are followed through level, stored values, analytics events and unlock
 * events, in that order of effect.
 */
#include "game/profile/PlayerData.h"

#include "tests/game/AnalyticsRecorder.h"

#include "engine/prefs/PlayerPrefs.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A small game data: three levels, two hats and two skins beside None.
class PlayerDataTest : public ::testing::Test {
protected:
    PlayerDataTest() {
        // Row i holds the XP needed to leave level i and the items given on reaching it, so
        // arriving at level 1 unlocks Viking and Red.
        data->_playerLevels = {{eHat::None, eSkin::None, 100},
                               {eHat::Viking, eSkin::Red, 200},
                               {eHat::Crown, eSkin::Pink, 300}};
        data->_hatData = {{eHat::None, {}}, {eHat::Viking, {}}, {eHat::Crown, {}}, {eHat::Chef, {}}};
        data->_skinData = {{eSkin::Green, {}}, {eSkin::Red, {}}, {eSkin::Pink, {}}};
        // Defaults are unlocked at the first use of the profile, which keeps Chef and Green out of
        // the locked candidates in the random draws.
        data->_defaultHats = {eHat::Chef};
        data->_defaultSkins = {eSkin::Green};
    }

    kiln::test::World world;
    kiln::test::LogCapture log;
    GameData* data = GameData::_pInstance();
};

TEST_F(PlayerDataTest, FreshStoreGivesDefaultsAndMarksTheFirstRunOnly) {
    EXPECT_EQ(PlayerData::_pName(), "Player");
    EXPECT_EQ(PlayerData::_pPlayerLevel(), 0);
    EXPECT_EQ(PlayerData::_pXp(), 0);
    EXPECT_EQ(PlayerData::_pHat(), eHat::None);
    EXPECT_EQ(PlayerData::_pSkin(), eSkin::Green);
    // The stored flag is already 1 at this point, yet this run still reports a first play; only a
    // later run sees the change.
    EXPECT_TRUE(PlayerData::_pIsFirstPlay());
    EXPECT_EQ(kiln::PlayerPrefs::GetInt("HasPlayedBefore"), 1);
    EXPECT_EQ(kiln::PlayerPrefs::GetInt("HatUnlocked_Chef"), 1);
    EXPECT_EQ(kiln::PlayerPrefs::GetInt("SkinUnlocked_Green"), 1);
    EXPECT_FALSE(PlayerData::IsHatUnlocked(eHat::Viking));

    data->_defaultSkins.clear();
    kiln::PlayerPrefs::DeleteKey("PlayerSkin");
    PlayerData::Clear();   // forgets the cached skin too
    // Green came from the default list. With that list empty and no stored skin, the profile falls
    // back to Blue.
    EXPECT_EQ(PlayerData::_pSkin(), eSkin::Blue);
}

TEST_F(PlayerDataTest, ValuesLiveUnderTheirKeysAndAreReadFromTheStore) {
    PlayerData::_pName("Zed");
    PlayerData::_pHat(eHat::Crown);
    PlayerData::_pSkin(eSkin::Pink);
    PlayerData::_pNumLevelsEverCompleted(4);
    PlayerData::SetTournamentCompleted(eTournament::Ballmageddon, true);
    EXPECT_EQ(kiln::PlayerPrefs::GetString("PlayerName"), "Zed");
    // Items are saved by enum number, so renumbering eHat or eSkin would change what existing
    // saves mean. The completion flag's key carries the tournament's name instead, so a rename
    // would lose it.
    EXPECT_EQ(kiln::PlayerPrefs::GetInt("PlayerHat"), 10);
    EXPECT_EQ(kiln::PlayerPrefs::GetInt("PlayerSkin"), 10);
    EXPECT_EQ(kiln::PlayerPrefs::GetInt("cpglit"), 4);
    EXPECT_EQ(kiln::PlayerPrefs::GetInt("TournamentComplete_Ballmageddon"), 1);
    EXPECT_TRUE(PlayerData::IsTournamentCompleted(eTournament::Ballmageddon));
    EXPECT_FALSE(PlayerData::IsTournamentCompleted(eTournament::WallDash));
    // HoleyPoley is open although only Ballmageddon has been completed.
    EXPECT_TRUE(PlayerData::IsTournamentUnlocked(eTournament::HoleyPoley));

    // Every read goes to the store: a write behind the profile's back shows.
    EXPECT_EQ(PlayerData::_pXp(), 0);
    kiln::PlayerPrefs::SetInt("PlayerXp", 77);
    EXPECT_EQ(PlayerData::_pXp(), 77);
    kiln::PlayerPrefs::DeleteAll();
    EXPECT_EQ(PlayerData::_pName(), "Player");
}

TEST_F(PlayerDataTest, ASecondRunIsNotAFirstPlayAndAStrangeStoredHatComesBackUnchanged) {
    // This has to be stored before the first profile call, which would otherwise find no flag and
    // report a first play.
    kiln::PlayerPrefs::SetInt("HasPlayedBefore", 1);
    kiln::PlayerPrefs::SetInt("PlayerHat", 42);
    EXPECT_FALSE(PlayerData::_pIsFirstPlay());
    EXPECT_EQ(static_cast<int>(PlayerData::_pHat()), 42);
}

TEST_F(PlayerDataTest, AwardCrossingTwoThresholdsLevelsUpTwiceReportingBeforeUnlocking) {
    AnalyticsRecorder* recorder = AnalyticsRecorder::Launch(world);
    PlayerData::_pXp(50);
    std::vector<std::string> order;
    PlayerData::_OnSkinUnlocked->Add([&](eSkin s) { order.push_back("skin " + GameEnums::NameOf(s)); });
    PlayerData::_OnHatUnlocked->Add([&](eHat h) {
        // Records how many analytics events had arrived when the hat event fired, which makes the
        // order of the two visible.
        order.push_back("hat " + GameEnums::NameOf(h) + " after " + std::to_string(recorder->events.size()) + " events");
    });

    // The loop takes 100 from 450, then 200 from 350, and stops because 150 is below the 300 that
    // level 2 needs.
    PlayerData::AwardXP(400);   // 450 -> level 1 with 350 -> level 2 with 150
    EXPECT_EQ(PlayerData::_pPlayerLevel(), 2);
    EXPECT_EQ(PlayerData::_pXp(), 150);
    EXPECT_EQ(kiln::PlayerPrefs::GetInt("PlayerLevel"), 2);
    EXPECT_EQ(kiln::PlayerPrefs::GetInt("PlayerXp"), 150);
    // Analytics levels are one-based: reaching level 1 is reported as 2, and level 2 as 3.
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"LeveledUp {Level=int:2;}", "LeveledUp {Level=int:3;}"}));
    // At each level the report goes out first, then the skin unlock, then the hat unlock. Both
    // unlocks of one level finish before the next level is handled.
    EXPECT_EQ(order, (std::vector<std::string>{"skin Red", "hat Viking after 1 events", "skin Pink",
                                               "hat Crown after 2 events"}));
}

TEST_F(PlayerDataTest, AwardStopsAtTheLastLevelAndNegativeAwardsNeverLowerTheLevel) {
    // The three rows use up 600, and the remaining 5000 stays as XP because level 3 has no row to
    // pass.
    PlayerData::AwardXP(100 + 200 + 300 + 5000);
    EXPECT_EQ(PlayerData::_pPlayerLevel(), 3);   // past the table: 9999999 to go
    EXPECT_EQ(PlayerData::_pXp(), 5000);
    PlayerData::AwardXP(-6000);
    EXPECT_EQ(PlayerData::_pPlayerLevel(), 3);
    // XP is not clamped at zero: 5000 - 6000 is stored as -1000 while the level stays at 3.
    EXPECT_EQ(PlayerData::_pXp(), -1000);

    // A zero need from bad data must not level up for ever.
    PlayerData::Clear();
    data->_playerLevels = {{eHat::None, eSkin::None, 0}};
    PlayerData::AwardXP(10);
    EXPECT_EQ(PlayerData::_pPlayerLevel(), 0);
}

TEST_F(PlayerDataTest, UnlockFlagRaisesEventsOnlyOnChange) {
    (void)PlayerData::_pName();   // start-up's default unlocks happen first
    int anyChanges = 0;
    std::vector<eHat> unlocked;
    PlayerData::_OnAnyItemLockedStatusChange->Add([&] { ++anyChanges; });
    PlayerData::_OnHatUnlocked->Add([&](eHat h) { unlocked.push_back(h); });
    PlayerData::SetHatUnlocked(eHat::Viking, true);
    PlayerData::SetHatUnlocked(eHat::Viking, true);   // again: written, no event
    PlayerData::SetHatUnlocked(eHat::Viking, false);  // change, but no unlock event
    // Locked to unlocked and back again are two changes; the repeated unlock in between counts for
    // nothing.
    EXPECT_EQ(anyChanges, 2);
    EXPECT_EQ(unlocked, std::vector<eHat>{eHat::Viking});
    // The default of -1 tells a stored 0 from a missing key: locking writes 0 and does not delete
    // the entry.
    EXPECT_EQ(kiln::PlayerPrefs::GetInt("HatUnlocked_Viking", -1), 0);
}

TEST_F(PlayerDataTest, RandomItemsComeFromTheLockedCandidatesAndNeverNone) {
    for (int i = 0; i < 20; ++i) {
        const eHat hat = PlayerData::GetRandomHat(false);
        EXPECT_TRUE(hat == eHat::Viking || hat == eHat::Crown);   // Chef is a default, None never
        const eSkin skin = PlayerData::GetRandomSkin(true);
        // Only None is ruled out here, whereas the call with false above must also avoid items
        // that are already unlocked.
        EXPECT_NE(skin, eSkin::None);
    }
    PlayerData::SetHatUnlocked(eHat::Viking, true);
    // Crown is the last locked candidate, so the draw has a single possible result.
    EXPECT_EQ(PlayerData::GetRandomHat(false), eHat::Crown);
    EXPECT_FALSE(PlayerData::AreAllHatsUnlocked());
    PlayerData::UnlockAll();
    EXPECT_TRUE(PlayerData::AreAllHatsUnlocked());   // the None record counts as well
    EXPECT_TRUE(PlayerData::AreAllSkinsUnlocked());
    // With nothing left to unlock the draw answers None, which callers must read as "no item".
    EXPECT_EQ(PlayerData::GetRandomHat(false), eHat::None);
    EXPECT_EQ(PlayerData::GetRandomSkin(false), eSkin::None);
}

TEST_F(PlayerDataTest, RandomItemCanBeTheFirstCandidate) {
    bool sawFirst = false;
    // Viking and Crown are the two candidates. An even draw would miss Viking 50 times running
    // about once in 2^50 runs, so a failure means the first entry cannot be picked.
    for (int i = 0; i < 50 && !sawFirst; ++i) sawFirst = PlayerData::GetRandomHat(false) == eHat::Viking;
    EXPECT_TRUE(sawFirst);
}

TEST_F(PlayerDataTest, ClearDeletesOnlyTheProfilesKeys) {
    kiln::PlayerPrefs::SetInt("SomeoneElse", 7);
    PlayerData::_pName("Zed");
    // 150 XP passes the first threshold of 100, so both the level and the remaining 50 are written
    // before the clear.
    PlayerData::AwardXP(150);
    PlayerData::UnlockAll();
    PlayerData::SetTournamentCompleted(eTournament::HoleyPoley, true);
    PlayerData::Clear();
    EXPECT_EQ(kiln::PlayerPrefs::GetInt("SomeoneElse"), 7);
    // VisorCap has no row in the fixture's hat table, so its key must be absent whichever hats
    // UnlockAll() wrote. The keys are checked before the profile is read again, since a read can
    // write start-up values back.
    for (const char* key : {"PlayerName", "PlayerXp", "PlayerLevel", "HasPlayedBefore", "HatUnlocked_VisorCap",
                            "SkinUnlocked_None", "TournamentComplete_HoleyPoley"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(kiln::PlayerPrefs::HasKey(key));
    }
    EXPECT_EQ(PlayerData::_pName(), "Player");
    EXPECT_EQ(PlayerData::_pPlayerLevel(), 0);
}

TEST_F(PlayerDataTest, SettersRaiseTheirEvents) {
    std::vector<std::string> raised;
    // Each listener reads the value back through the profile, so a setter must store the new value
    // before it raises its event.
    PlayerData::_OnNameChanged->Add([&] { raised.push_back("name " + PlayerData::_pName()); });
    PlayerData::_OnHatChanged->Add([&] { raised.push_back("hat " + GameEnums::NameOf(PlayerData::_pHat())); });
    PlayerData::_OnSkinChanged->Add([&] { raised.push_back("skin " + GameEnums::NameOf(PlayerData::_pSkin())); });
    PlayerData::_pName("Ann");
    PlayerData::_pHat(eHat::Cap);
    PlayerData::_pSkin(eSkin::Red);
    EXPECT_EQ(raised, (std::vector<std::string>{"name Ann", "hat Cap", "skin Red"}));
}

TEST_F(PlayerDataTest, LogTagsTheMessage) {
    PlayerData::Log("hello");
    EXPECT_EQ(log.Count(kiln::LogType::Log, "<color=green><b>PlayerData -</b></color> hello"), 1);
}

}  // namespace
