/*
 * Runs small races under the shipped in-race screen and checks which leaderboard rows show, for
 * whom and with what text. BoardRig starts the race and finds the board; Place then lines the
 * racers up by z and steps the world so that ranking and rows catch up. The tests compare the rows
 * with the controller's own ranking rather than a fixed list of bots. With an intro, the test must
 * wait for the race to start before it places anyone.
 */
#include "game/hud/HUDLeaderboard.h"

#include "engine/core/GameObject.h"
#include "engine/test/World.h"
#include "engine/ui/SdfText.h"

#include "game/character/Character.h"
#include "game/hud/LeaderboardEntry.h"
#include "game/race/GameController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/hud/RaceRig.h"

namespace {

struct BoardRig {
    BoardRig(int racers, bool skipIntro) : race(racers, skipIntro) {
        race.Begin();
        board = hudtest::ChildComponent<HUDLeaderboard>(race.screen.Root(), "SafeArea/Leaderboard");
    }
    // The racers from front to back at these z (the player's slot given), then rows shown.
    void Place(int playerSlot) {
        std::vector<Character*> bots;
        for (const kiln::Ref<Character>& ref : Character::_pAllCharacters())
            if (ref->_pType() != eCharacterType::Player) bots.push_back(ref.Get());
        // The slot must lie between 0 and count - 1; otherwise the player takes no place and the
        // loop asks for one bot more than there is.
        const int count = static_cast<int>(bots.size()) + 1;
        for (int slot = 0, bot = 0; slot < count; ++slot) {
            // The bot index moves on only when a bot is placed. With four bots and player slot 3,
            // slots 0 to 2 take bots 0 to 2, the player gets z = 15, and slot 4 takes bot 3.
            Character* racer = slot == playerSlot ? race.Player() : bots[static_cast<std::size_t>(bot++)];
            racer->Teleport({2.0f * slot, 0.0f, 30.0f - 5.0f * slot});
        }
        race.screen.w.world.Step(40);   // rankings every 0.25 s, rows shown after 1 + 0.1 i s
    }
    std::vector<LeaderboardEntry*> Rows() const { return board->_pLeaderboardEntries(); }
    static std::string Position(LeaderboardEntry& row) {
        return row.gameObject().transform().Find("Position")->gameObject().GetComponent<kiln::SdfText>()->text();
    }
    static std::string Name(LeaderboardEntry& row) {
        return row.gameObject().transform().Find("Name")->gameObject().GetComponent<kiln::SdfText>()->text();
    }

    hudtest::RaceRig race;
    HUDLeaderboard* board = nullptr;
};

TEST(HUDLeaderboardTest, ShowsTheLeadersInRankingOrderAndThePlayerBelowWhenBehindThem) {
    struct Case {
        const char* name;
        int playerSlot;
        bool playerRow;
        const char* playerRowPosition;
    };
    // Slots count from 0 and positions from 1, so slot 2 is the last of the three leader rows and
    // slot 3 is the first that needs the extra row.
    const Case cases[] = {{"player third: no extra row", 2, false, ""}, {"player fourth: its own row", 3, true, "#4"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardRig rig(5, /*skipIntro=*/false);
        ASSERT_NE(rig.board, nullptr);
        ASSERT_EQ(rig.Rows().size(), 3u);
        rig.race.screen.w.world.Step(10);
        for (LeaderboardEntry* row : rig.Rows()) EXPECT_FALSE(row->_pIsShowing()) << "hidden before the race";
        ASSERT_TRUE(rig.race.screen.w.world.StepUntil([&] { return rig.race.controller->_pIsRaceStarted(); }, 400));
        rig.Place(c.playerSlot);

        const std::vector<kiln::Ref<Character>>& ranking = rig.race.controller->_pCharacterPositions();
        for (int i = 0; i < 3; ++i) {
            LeaderboardEntry& row = *rig.Rows()[static_cast<std::size_t>(i)];
            EXPECT_TRUE(row._pIsShowing());
            EXPECT_EQ(BoardRig::Position(row), "#" + std::to_string(i + 1));
            EXPECT_TRUE(kiln::Ref<Character>(row._pCharacter()).IsSame(ranking[static_cast<std::size_t>(i)]));
            EXPECT_EQ(BoardRig::Name(row), ranking[static_cast<std::size_t>(i)]->_pName());
        }
        LeaderboardEntry* playerRow = rig.board->_pPlayerLeaderboardEntry();
        ASSERT_NE(playerRow, nullptr);
        EXPECT_EQ(playerRow->_pIsShowing(), c.playerRow);
        // The extra row holds the player even while hidden, so this is checked in both cases.
        EXPECT_EQ(playerRow->_pCharacter(), rig.race.Player());
        if (c.playerRow) EXPECT_EQ(BoardRig::Position(*playerRow), c.playerRowPosition);
    }
}

// Two racers and three rows: the third row never shows, at the start or
// later. Without an intro the race starts before the screen shows.
TEST(HUDLeaderboardTest, NoRowShowsWithoutARacer) {
    BoardRig rig(2, /*skipIntro=*/true);
    rig.Place(1);
    const std::vector<LeaderboardEntry*> rows = rig.Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[0]->_pIsShowing());
    EXPECT_TRUE(rows[1]->_pIsShowing());
    EXPECT_FALSE(rows[2]->_pIsShowing());
    EXPECT_EQ(rows[2]->_pCharacter(), nullptr);
    // Together with Place this makes 90 frames, or 1.8 s, well past the 1.2 s at which a third row
    // would be due.
    rig.race.screen.w.world.Step(50);
    EXPECT_FALSE(rows[2]->_pIsShowing());
    EXPECT_FALSE(rig.board->_pPlayerLeaderboardEntry()->_pIsShowing());
}

}  // namespace
