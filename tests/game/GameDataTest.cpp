/*
 * Runs the game's data asset through two kinds of check. The first test reads the asset as loaded
 * and holds it to the sizes and ranges the rest of the game relies on. The other tests overwrite
 * its fields with small known tables and read them back through the lookups, so each expected
 * value can be worked out by hand. Bot names need one more step: Initialise2() has to run after
 * the names asset is replaced, before the name list is read.
 */
#include "game/data/GameData.h"

#include "engine/resources/TextAsset.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using kiln::LogType;

class GameDataTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so the world and the log capture exist before the
    // instance is looked up, and the world is destroyed last.
    kiln::test::World world;
    kiln::test::LogCapture log;
    GameData* data = GameData::_pInstance();
};

// The shipped asset must load cleanly and keep the invariants the game leans on.
TEST_F(GameDataTest, ShippedAssetKeepsTheInvariants) {
    // A fatal check, because the lines below dereference the pointer.
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->_pNumPlayersPerTournamentStage().size(), std::size_t{GameData::NUM_STAGES_PER_TOURNAMENT});
    // The size check above does not stop the test, but at(0) throws on an empty table, so back()
    // is not reached on one.
    EXPECT_GE(data->_pNumPlayersPerTournamentStage().at(0), 1);
    EXPECT_GE(data->_pNumPlayersPerTournamentStage().back(), 1);
    EXPECT_FALSE(data->_finishingPositionXPRewards.empty());
    ASSERT_EQ(data->_pTournaments().size(), 5u);
    for (const GameData::TournamentData& tournament : data->_pTournaments()) {
        SCOPED_TRACE(tournament._name);
        EXPECT_EQ(tournament._levels.size(), std::size_t{GameData::NUM_STAGES_PER_TOURNAMENT});
    }
    // A row that needs 0 XP can never be passed: PlayerDataTest shows an award of 10 leaving the
    // level at 0 in that case.
    for (const GameData::PlayerLevelData& level : data->_pPlayerLevels()) EXPECT_GT(level._xpToLevelUp, 0);
    EXPECT_FALSE(data->_pDefaultSkins().empty());
    EXPECT_GE(data->_pPlayerNames().size(), 30u);
    EXPECT_EQ(data->GetSkinData(eSkin::Blue)._id, eSkin::Blue);
    EXPECT_EQ(data->GetHatData(eHat::Viking)._id, eHat::Viking);
}

TEST_F(GameDataTest, LookupsFallBackToTheirDefinedDefaults) {
    data->_finishingPositionXPRewards = {100, 50, 25};
    data->_playerLevels = {{eHat::Viking, eSkin::None, 100}, {eHat::None, eSkin::Red, 200}};
    data->_hatData = {{eHat::Crown, {}}};
    data->_skinData = {{eSkin::Pink, kiln::Color{1, 0, 1, 1}}};
    data->_tournaments = {{eTournament::HoleyPoley, "Holey", {}, {"a", "b", "c", "d", "e"}}};

    EXPECT_EQ(data->GetXPRewardForFinishingPosition(0), 100);
    // The reward lookup clamps to the nearest row: position 7 gets the last reward, 25, and
    // position -1 gets the first, 100.
    EXPECT_EQ(data->GetXPRewardForFinishingPosition(7), 25);
    EXPECT_EQ(data->GetXPRewardForFinishingPosition(-1), 100);
    EXPECT_EQ(data->GetPlayerLevelData(1), (GameData::PlayerLevelData{eHat::None, eSkin::Red, 200}));
    // Levels do not clamp. Index 2, one past this table, and -1 both answer a record that unlocks
    // nothing and needs 9999999 XP.
    EXPECT_EQ(data->GetPlayerLevelData(2), (GameData::PlayerLevelData{eHat::None, eSkin::None, 9999999}));
    EXPECT_EQ(data->GetPlayerLevelData(-1)._xpToLevelUp, 9999999);
    EXPECT_EQ(data->GetHatData(eHat::Viking), GameData::HatData{});
    EXPECT_EQ(data->GetSkinData(eSkin::Blue), GameData::SkinData{});
    // An unknown skin therefore has a fully transparent colour, not a visible substitute.
    EXPECT_EQ(data->GetSkinData(eSkin::Blue)._color.a, 0.0f);
    EXPECT_EQ(data->GetTournamentData(eTournament::WallDash), GameData::TournamentData{});
    EXPECT_EQ(data->GetTournamentData(eTournament::HoleyPoley)._name, "Holey");
    EXPECT_EQ(data->GetPlayerLevelData(0).ToString(),
              "PlayerLevelData [_hatToUnlock = Viking, _skinToUnlock = None, _xpToLevelUp = 100]");
}

TEST_F(GameDataTest, XpDiffSumsTheLevelsBetweenTwoPoints) {
    data->_playerLevels = {{eHat::None, eSkin::None, 100}, {eHat::None, eSkin::None, 200}, {eHat::None, eSkin::None, 300}};
    EXPECT_EQ(data->GetXpDiff(2, 30, 2, 80), 50);
    // Level 1 has 200 - 30 = 170 left, level 2 adds its full 300 and level 3 adds the 10 reached,
    // which makes 480.
    EXPECT_EQ(data->GetXpDiff(1, 30, 3, 10), 200 + 300 - 30 + 10);
    EXPECT_EQ(data->GetXpDiff(2, 0, 4, 5), 300 + 9999999 + 5);   // past the table

    // Backward ranges answer 0 and log an error instead of giving a negative difference.
    EXPECT_EQ(data->GetXpDiff(3, 0, 2, 0), 0);
    EXPECT_EQ(log.Count(LogType::Error, "levelFrom must be <= levelTo"), 1);
    EXPECT_EQ(data->GetXpDiff(2, 80, 2, 30), 0);
    EXPECT_EQ(log.Count(LogType::Error, "If levelFrom == levelTo then xpFrom must be <= xpTo"), 1);
}

TEST_F(GameDataTest, SkillMixFollowsTheWeights) {
    struct Case {
        const char* name;
        float noobs, normals, pros;
        int count;
        int expectNoob, expectNormal, expectPro;
    };
    // Noob and normal shares are rounded separately and pros take what is left. Weights 1, 1, 1
    // over 10 bots give 3.33 twice, so 3 and 3, leaving 4. When 1.5 rounds up twice for 3 bots,
    // the list holds 4 entries and no pro.
    const Case cases[] = {
        {"even thirds", 1, 1, 1, 10, 3, 3, 4},
        {"only noobs", 1, 0, 0, 10, 10, 0, 0},
        {"halves round to even", 1, 1, 2, 10, 2, 2, 6},      // 2.5 -> 2
        {"both round up: one extra", 1, 1, 0, 3, 2, 2, 0},   // 1.5 -> 2 twice
        {"zero weights give a normal field", 0, 0, 0, 5, 0, 5, 0},
        {"no bots", 1, 1, 1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        data->_tournamentNpcNoobs = c.noobs;
        data->_tournamentNpcNormal = c.normals;
        data->_tournamentNpcPros = c.pros;
        const std::vector<eSkillLevel> skills = data->GetNpcRandomSkillLevelDistribution(c.count);
        EXPECT_EQ(std::count(skills.begin(), skills.end(), eSkillLevel::Noob), c.expectNoob);
        EXPECT_EQ(std::count(skills.begin(), skills.end(), eSkillLevel::Normal), c.expectNormal);
        EXPECT_EQ(std::count(skills.begin(), skills.end(), eSkillLevel::Pro), c.expectPro);
    }
}

TEST_F(GameDataTest, SkillMixIsShuffled) {
    data->_tournamentNpcNoobs = data->_tournamentNpcNormal = data->_tournamentNpcPros = 1;
    // Twelve bots at equal weights are four of each level. An even shuffle leaves them sorted once
    // in 34650 tries, so ten sorted lists in a row mean that no shuffle took place.
    bool sawUnsorted = false;
    for (int i = 0; i < 10 && !sawUnsorted; ++i) {
        const std::vector<eSkillLevel> skills = data->GetNpcRandomSkillLevelDistribution(12);
        sawUnsorted = !std::is_sorted(skills.begin(), skills.end());
    }
    EXPECT_TRUE(sawUnsorted);
}

TEST_F(GameDataTest, BotNamesSplitOnLineFeedsOnly) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> expect;
    };
    const Case cases[] = {
        {"empty line and trailing feed", "Ann\n\nBob\n", {"Ann", "Bob"}},
        {"carriage return stays", "Ann\r\nBob", {"Ann\r", "Bob"}},
        {"only feeds", "\n\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        data->_namesTextAsset = kiln::TextAsset::Create(c.text, "Names");
        // Rebuilds the list from the asset. Each case expects exactly its own names, so those of
        // the case before must be gone.
        data->Initialise2();
        EXPECT_EQ(data->_pPlayerNames(), c.expect);
    }
    // Having no asset at all is valid input and gives an empty list.
    data->_namesTextAsset = {};
    data->Initialise2();
    EXPECT_TRUE(data->_pPlayerNames().empty());
}

TEST_F(GameDataTest, EditorCheckResizesTablesAndNamesMissingScenes) {
    // Both tables start short, with two entries where five stages are needed. The check keeps what
    // is there and pads the player counts with zeros.
    data->_numPlayersPerTournamentStage = {10, 5};
    data->_tournaments = {{eTournament::WallDash, "Walls", {}, {"Boot", "Nowhere"}}};
    data->ValidateInEditor();
    EXPECT_EQ(data->_numPlayersPerTournamentStage, (std::vector<int>{10, 5, 0, 0, 0}));
    ASSERT_EQ(data->_tournaments[0]._levels.size(), 5u);
    EXPECT_EQ(log.Count(LogType::Error, "Tournament \"Walls\": Stage 1: Level \"Nowhere\" is not in build!"), 1);
    EXPECT_EQ(log.Count(LogType::Error, "Stage 0"), 0);
    // One error for "Nowhere" and one for each of the three levels added by the resize; "Boot"
    // raises none.
    EXPECT_EQ(log.Count(LogType::Error, "is not in build!"), 4);
}

}  // namespace
