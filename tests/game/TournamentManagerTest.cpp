/*
 * Drives the static tournament manager from field creation to the last stage. StartTournament()
 * builds the entrants from game data and the player profile and starts stage 0; entrants then
 * qualify or are eliminated, AdvanceStage() moves to the next stage, and
 * PlayerRequestedLevelPlay() starts that stage and hands its scene to the loader. The fixture must
 * therefore fill the game data before a tournament starts. Entrants are shared pointers, so tests
 * follow one entrant through the lists by identity. The last test works without the fixture and
 * compares whole set-ups made from equal and different seeds.
 */
#include "game/tournament/TournamentManager.h"

#include "engine/core/FieldCodec.h"
#include "engine/resources/TextAsset.h"
#include "engine/test/World.h"
#include "game/profile/PlayerData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using kiln::LogType;

// Names(2) gives "Bot0\nBot1\n". The final line feed adds no blank name, because the splitter
// drops empty lines.
std::string Names(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "Bot" + std::to_string(i) + "\n";
    return text;
}

// Five-stage game data with 16 entrants and 20 bot names.
class TournamentManagerTest : public ::testing::Test {
protected:
    // A fixed seed makes the random names, hats, skins and skill levels the same on each run.
    explicit TournamentManagerTest(std::uint32_t seed = 1) : world(seed) {
        // Each entry is the number of entrants racing in that stage, and the next entry is the
        // number of places to qualify for. Stage 0 races 16 for 8 places; the last stage has no
        // next entry and gives 1.
        data->_numPlayersPerTournamentStage = {16, 8, 4, 3, 2};
        data->_tournaments = {{eTournament::StickySlopes, "Sticky", {}, {"S1", "S2", "S3", "S4", "S5"}}};
        data->_skinData = {{eSkin::Red, {}}, {eSkin::Green, {}}};
        data->_defaultSkins = {eSkin::Red};
        data->_chanceOfNpcHat = 0.5f;
        data->_tournamentNpcNoobs = data->_tournamentNpcNormal = data->_tournamentNpcPros = 1.0f;
        SetNames(20);
    }

    void SetNames(int count) {
        // Replacing the asset alone changes nothing that the tests read; Initialise2() has to run
        // to split it into names.
        data->_namesTextAsset = kiln::TextAsset::Create(Names(count), "Names");
        data->Initialise2();
    }

    // Compares pointers, not contents, so two bots with the same name count as different entrants.
    static int CountOf(const EntrantList& list, const std::shared_ptr<Entrant>& entrant) {
        return static_cast<int>(std::count(list.begin(), list.end(), entrant));
    }

    // Every entrant is in exactly one of the remaining and eliminated lists.
    static void ExpectPartition() {
        // The sum is 0 for an entrant lost from both lists and 2 for one listed twice. It does not
        // hold after SetUpTestTournament() with a smaller field, which leaves the dropped entrants
        // in neither list.
        for (const auto& entrant : TournamentManager::_pAllEntrants()) {
            EXPECT_EQ(CountOf(TournamentManager::_pEntrantsRemaining(), entrant) +
                          CountOf(TournamentManager::_pEntrantsEliminated(), entrant),
                      1)
                << entrant->_name;
        }
    }

    kiln::test::World world;
    kiln::test::LogCapture log;
    GameData* data = GameData::_pInstance();
};

TEST_F(TournamentManagerTest, NewTournamentHasTheFieldAndStagesOfTheData) {
    // The profile is filled before the start, because the player's entrant takes its name, hat and
    // skin from it while the tournament is built.
    PlayerData::_pName("Zed");
    PlayerData::_pHat(eHat::Witch);
    PlayerData::_pSkin(eSkin::Green);
    EXPECT_FALSE(TournamentManager::_pIsTournamentActive());
    TournamentManager::StartTournament(eTournament::StickySlopes);
    ASSERT_TRUE(TournamentManager::_pIsTournamentActive());

    const EntrantList& all = TournamentManager::_pAllEntrants();
    ASSERT_EQ(all.size(), 16u);
    const std::shared_ptr<Entrant> player = TournamentManager::_pPlayerEntrant();
    // The player takes one of the 16 slots instead of adding a seventeenth, which leaves 15 bots.
    EXPECT_EQ(CountOf(all, player), 1);
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const auto& e) { return e->_characterType == eCharacterType::AI; }), 15);
    EXPECT_EQ(player->_characterType, eCharacterType::Player);
    EXPECT_EQ(player->_name, "Zed");
    EXPECT_EQ(player->_hat, eHat::Witch);
    EXPECT_EQ(player->_skin, eSkin::Green);
    EXPECT_EQ(TournamentManager::_pEntrantsRemaining(), all);
    EXPECT_EQ(TournamentManager::_pEntrantsStillRacingInCurrentStage(), all);   // stage 0 started

    const Tournament& tournament = *TournamentManager::_pActiveTournament();
    EXPECT_EQ(tournament._pData()._name, "Sticky");
    // The sizes 16, 8, 4, 3, 2 shifted by one stage, with a single winner at the end.
    const int places[] = {8, 4, 3, 2, 1};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tournament.GetStage(i)._pNumQualifyingPlaces(), places[i]);
        EXPECT_EQ(tournament.GetStage(i)._pSceneName(), "S" + std::to_string(i + 1));
    }
    for (const auto& bot : all) {
        if (bot == player) continue;
        // Green is accepted although only Red is a default skin: bots may wear what the skin table
        // holds, not just what the player starts with.
        EXPECT_TRUE(bot->_skin == eSkin::Red || bot->_skin == eSkin::Green);
        EXPECT_FALSE(bot->_name.empty());
    }
}

TEST_F(TournamentManagerTest, PlayerSkinWithoutAGameDataRecordIsNone) {
    PlayerData::_pSkin(eSkin::Pink);
    TournamentManager::StartTournament(eTournament::StickySlopes);
    // The profile does hold Pink, but the table has only Red and Green, so the lookup answers its
    // default record and the entrant gets that record's id.
    EXPECT_EQ(TournamentManager::_pPlayerEntrant()->_skin, eSkin::None);
}

TEST_F(TournamentManagerTest, BotNamesRepeatOnlyAfterAllWereUsed) {
    data->_numPlayersPerTournamentStage = {32, 8, 4, 3, 2};   // 31 bots, 20 names
    TournamentManager::StartTournament(eTournament::StickySlopes);
    std::map<std::string, int> uses;
    for (const auto& e : TournamentManager::_pAllEntrants())
        if (e->_characterType == eCharacterType::AI) ++uses[e->_name];
    // 32 bots were made (20 + 12 names) and the player took one slot.
    EXPECT_GE(uses.size(), 19u);
    // A third use would mean that names were handed out again before the second round through the
    // list was over.
    for (const auto& [name, count] : uses) EXPECT_LE(count, 2) << name;
}

TEST_F(TournamentManagerTest, BotHatsFollowTheChance) {
    struct Case {
        float chance;
        bool expectHat;
    };
    // Chances of 0 and 1 leave nothing to luck. At 1 the hat must also differ from None, so None
    // cannot be among the hats drawn.
    for (const Case c : {Case{0.0f, false}, Case{1.0f, true}}) {
        SCOPED_TRACE(c.chance);
        data->_chanceOfNpcHat = c.chance;
        TournamentManager::StartTournament(eTournament::StickySlopes);
        for (const auto& e : TournamentManager::_pAllEntrants()) {
            if (e->_characterType == eCharacterType::Player) continue;
            EXPECT_EQ(e->_hat != eHat::None, c.expectHat);
        }
    }
}

TEST_F(TournamentManagerTest, QualifyingAnEliminatedPlayerBringsItBack) {
    TournamentManager::StartTournament(eTournament::StickySlopes);
    const std::shared_ptr<Entrant> player = TournamentManager::_pPlayerEntrant();
    TournamentManager::EliminateEntrant(player);
    TournamentManager::EliminateEntrant(player);   // again: no change
    EXPECT_EQ(CountOf(TournamentManager::_pEntrantsEliminated(), player), 1);
    // Elimination is recorded twice, for the whole tournament and for the current stage, and a
    // repeated call must not add to either list.
    EXPECT_EQ(CountOf(TournamentManager::_pEntrantsEliminatedInCurrentStage(), player), 1);
    EXPECT_EQ(CountOf(TournamentManager::_pEntrantsStillRacingInCurrentStage(), player), 0);
    EXPECT_FALSE(TournamentManager::_pDidPlayerQualify());
    ExpectPartition();

    // Qualifying has to undo the elimination in both lists; otherwise the player would be counted
    // as remaining and eliminated at once. The second call must not take another place.
    TournamentManager::QualifyEntrant(player);
    TournamentManager::QualifyEntrant(player);
    EXPECT_TRUE(TournamentManager::_pDidPlayerQualify());
    EXPECT_EQ(CountOf(TournamentManager::_pEntrantsRemaining(), player), 1);
    EXPECT_EQ(CountOf(TournamentManager::_pEntrantsEliminated(), player), 0);
    EXPECT_EQ(CountOf(TournamentManager::_pEntrantsEliminatedInCurrentStage(), player), 0);
    EXPECT_EQ(TournamentManager::_pNumQualifyingPlacesTaken(), 1);
    // Stage 0 offers 8 places and the player holds one of them.
    EXPECT_EQ(TournamentManager::_pNumQualifyingPlacesAvailable(), 7);
    ExpectPartition();
}

TEST_F(TournamentManagerTest, QualifyingBeyondThePlacesIsAllowedAndAvailableStaysAtZero) {
    TournamentManager::StartTournament(eTournament::StickySlopes);
    const EntrantList field = TournamentManager::_pAllEntrants();
    for (int i = 0; i < 10; ++i) TournamentManager::QualifyEntrant(field[static_cast<std::size_t>(i)]);
    EXPECT_EQ(TournamentManager::_pNumQualifyingPlacesTaken(), 10);
    // Ten entrants took 8 places, and 8 - 10 is reported as 0, not as -2.
    EXPECT_EQ(TournamentManager::_pNumQualifyingPlacesAvailable(), 0);
}

TEST_F(TournamentManagerTest, FullPlaythroughRacesTheStageSizes) {
    TournamentManager::StartTournament(eTournament::StickySlopes);
    const int racing[] = {16, 8, 4, 3, 2};
    for (int stage = 0; stage < 5; ++stage) {
        SCOPED_TRACE(stage);
        // For stages after the first, this call is what fills the list of racing entrants;
        // AdvanceStage() alone leaves it empty.
        TournamentManager::PlayerRequestedLevelPlay();
        // No loader is installed in this test, so a play request logs a warning. The count is
        // discarded because the number does not matter here.
        log.Count(LogType::Warning, "no stage loader");
        EXPECT_EQ(TournamentManager::_pStageIndex(), stage);
        // A copy, because qualifying and eliminating take entrants out of the racing list while
        // the loop below walks through it.
        const EntrantList entrants = TournamentManager::_pEntrantsStillRacingInCurrentStage();
        ASSERT_EQ(static_cast<int>(entrants.size()), racing[stage]);
        // Stage 0 sends 8 of 16 on, stage 1 sends 4 of 8, then 3 of 4, 2 of 3 and 1 of 2, which
        // matches the racing sizes above.
        const int places = TournamentManager::_pNumQualifyingPlaces();
        for (int i = 0; i < static_cast<int>(entrants.size()); ++i) {
            if (i < places) TournamentManager::QualifyEntrant(entrants[static_cast<std::size_t>(i)]);
            else TournamentManager::EliminateEntrant(entrants[static_cast<std::size_t>(i)]);
        }
        EXPECT_TRUE(TournamentManager::_pEntrantsStillRacingInCurrentStage().empty());
        ExpectPartition();
        TournamentManager::AdvanceStage();
    }
    EXPECT_EQ(TournamentManager::_pStageIndex(), 4);   // never past the last stage
    EXPECT_TRUE(TournamentManager::_pIsInFinalStage());
    // The final has one place, so only the winner of the whole run is left.
    EXPECT_EQ(TournamentManager::_pEntrantsRemaining().size(), 1u);
}

TEST_F(TournamentManagerTest, SkipToFinalLeavesThePlayerAndOneBot) {
    TournamentManager::StartTournament(eTournament::StickySlopes);
    TournamentManager::SkipToFinalStage();
    EXPECT_EQ(TournamentManager::_pStageIndex(), 4);
    const EntrantList& remaining = TournamentManager::_pEntrantsRemaining();
    // The last stage races 2, so the skip removes 16 - 2 = 14 entrants and must spare the player.
    ASSERT_EQ(remaining.size(), 2u);
    EXPECT_EQ(CountOf(remaining, TournamentManager::_pPlayerEntrant()), 1);
    EXPECT_EQ(TournamentManager::_pEntrantsEliminated().size(), 14u);
    // Eliminated in the stage that was current, stage 0.
    EXPECT_EQ(TournamentManager::_pActiveTournament()->GetStage(0)._pEntrantsEliminated().size(), 14u);
    ExpectPartition();
}

TEST_F(TournamentManagerTest, SkipToFinalWithAZeroFinalCountStillEnds) {
    // A final size of 0 asks for fewer entrants than the player alone. The skip has to stop once
    // no bot is left to remove, with the player remaining.
    data->_numPlayersPerTournamentStage = {6, 4, 3, 2, 0};
    TournamentManager::StartTournament(eTournament::StickySlopes);
    TournamentManager::SkipToFinalStage();
    EXPECT_EQ(TournamentManager::_pEntrantsRemaining(), EntrantList{TournamentManager::_pPlayerEntrant()});
}

TEST_F(TournamentManagerTest, RandomBotIsNeverThePlayer) {
    // The first number is the size of the field and the second is how many of it remain, so this
    // leaves the player and one bot.
    TournamentManager::SetUpTestTournament(eTournament::StickySlopes, 2, 2, true);
    ASSERT_EQ(TournamentManager::_pEntrantsRemaining().size(), 2u);
    const std::shared_ptr<Entrant> player = TournamentManager::_pPlayerEntrant();
    std::shared_ptr<Entrant> bot;
    for (const auto& e : TournamentManager::_pEntrantsRemaining())
        if (e != player) bot = e;
    // With one bot left the result is certain; repeating the draw would expose a pick that
    // sometimes lands on the player.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(TournamentManager::GetRandomNonPlayerEntrant(), bot);

    TournamentManager::SetUpTestTournament(eTournament::StickySlopes, 1, 1, true);
    EXPECT_EQ(TournamentManager::_pEntrantsRemaining(), EntrantList{TournamentManager::_pPlayerEntrant()});
    // With the player alone there is no candidate, and callers must expect null.
    EXPECT_EQ(TournamentManager::GetRandomNonPlayerEntrant(), nullptr);
}

TEST_F(TournamentManagerTest, TestSetUpClampsAndKeepsThePlayerWhenAsked) {
    // Of the 16 entrants made, 6 are kept; 3 of those remain and the other 3 count as eliminated.
    TournamentManager::SetUpTestTournament(eTournament::StickySlopes, 6, 3, true);
    EXPECT_EQ(TournamentManager::_pEntrantsRemaining().size(), 3u);
    EXPECT_EQ(TournamentManager::_pEntrantsEliminated().size(), 3u);   // the 10 dropped are in neither list
    EXPECT_EQ(CountOf(TournamentManager::_pEntrantsRemaining(), TournamentManager::_pPlayerEntrant()), 1);

    // Both numbers are out of range: 99 is cut to the 16 entrants that exist, and 0 is raised to
    // 1. That leaves 1 remaining and 15 eliminated.
    TournamentManager::SetUpTestTournament(eTournament::StickySlopes, 99, 0, false);
    EXPECT_EQ(TournamentManager::_pEntrantsRemaining().size(), 1u);
    EXPECT_EQ(TournamentManager::_pEntrantsEliminated().size(), 15u);
}

TEST_F(TournamentManagerTest, LevelPlayStartsTheStageAndHandsItsSceneToTheLoader) {
    std::vector<std::string> loads;
    int starts = 0;
    TournamentManager::SetStageLoader([&](const std::string& scene, const std::string& screen) { loads.push_back(scene + "/" + screen); });
    TournamentManager::SetStartHook([&] { ++starts; });
    TournamentManager::StartTournament(eTournament::StickySlopes);
    // Starting a tournament runs the hook once, before a level has been requested.
    EXPECT_EQ(starts, 1);
    const EntrantList field = TournamentManager::_pAllEntrants();
    // Fills the 8 places of stage 0 and eliminates the other half, so that the next stage has a
    // known field.
    for (int i = 0; i < 8; ++i) TournamentManager::QualifyEntrant(field[static_cast<std::size_t>(i)]);
    for (int i = 8; i < 16; ++i) TournamentManager::EliminateEntrant(field[static_cast<std::size_t>(i)]);
    TournamentManager::AdvanceStage();
    EXPECT_TRUE(TournamentManager::_pEntrantsStillRacingInCurrentStage().empty());   // not started yet
    TournamentManager::PlayerRequestedLevelPlay();
    // A single entry shows that neither the start nor the advance loads a scene. Stage index 1
    // maps to the second level, "S2".
    EXPECT_EQ(loads, std::vector<std::string>{"S2/ScreenInGame"});
    EXPECT_EQ(TournamentManager::_pEntrantsStillRacingInCurrentStage().size(), 8u);
}

TEST_F(TournamentManagerTest, PlayerEntrantFollowsTheProfileOnlyWhileItsTournamentLives) {
    TournamentManager::StartTournament(eTournament::StickySlopes);
    // Holding this pointer keeps the entrant alive after its tournament is replaced, so the checks
    // below show that unsubscribing does not wait for the entrant to be destroyed.
    const std::shared_ptr<Entrant> oldPlayer = TournamentManager::_pPlayerEntrant();
    PlayerData::_pHat(eHat::Jester);
    PlayerData::_pSkin(eSkin::Pink);   // the stored value, even without a record
    EXPECT_EQ(oldPlayer->_hat, eHat::Jester);
    // A change during the tournament copies the stored skin as it is, whereas a start goes through
    // the skin table and would give None for Pink.
    EXPECT_EQ(oldPlayer->_skin, eSkin::Pink);

    const std::size_t listeners = PlayerData::_OnHatChanged->Count();
    TournamentManager::StartTournament(eTournament::StickySlopes);
    // The new player entrant adds a listener and the old one removes its own, so the count stays
    // level however many tournaments are started.
    EXPECT_EQ(PlayerData::_OnHatChanged->Count(), listeners);   // the old one unsubscribed
    PlayerData::_pHat(eHat::Crown);
    EXPECT_EQ(oldPlayer->_hat, eHat::Jester);
    EXPECT_EQ(TournamentManager::_pPlayerEntrant()->_hat, eHat::Crown);
}

TEST_F(TournamentManagerTest, AccessWithoutATournamentAssertsAndAnswersDefaults) {
    EXPECT_EQ(TournamentManager::_pPlayerEntrant(), nullptr);
    EXPECT_TRUE(TournamentManager::_pAllEntrants().empty());
    TournamentManager::SkipToFinalStage();
    // Each of the three calls above asserts once and then carries on with null, an empty list or
    // no action.
    EXPECT_EQ(log.Count(LogType::Assert, "start a tournament first"), 3);
}

// Scene and template files name entrant types by member name.
TEST_F(TournamentManagerTest, CharacterTypeIsRegistered) {
    const kiln::EnumInfo* info = kiln::EnumRegistry::Find(typeid(eCharacterType));
    ASSERT_NE(info, nullptr);
    // The name comes back as a pointer that is null for an unregistered number, so it is checked
    // before it is dereferenced.
    ASSERT_NE(info->NameOf(1), nullptr);
    EXPECT_EQ(*info->NameOf(1), "AI");
}

// The summary of a whole tournament set-up for one seed.
std::string RunSummary(std::uint32_t seed) {
    // The world lives only for this call, so each summary starts from a fresh state and depends on
    // the seed alone.
    kiln::test::World world(seed);
    GameData* data = GameData::_pInstance();   // the shipped data
    (void)data;
    TournamentManager::StartTournament(eTournament::WallDash);
    // The skip is part of the summary because it chooses at random which bot stays; the names
    // after each "|" record that choice.
    TournamentManager::SkipToFinalStage();
    std::string summary;
    for (const auto& e : TournamentManager::_pAllEntrants())
        summary += e->_name + ":" + GameEnums::NameOf(e->_hat) + ":" + GameEnums::NameOf(e->_skin) + ":" +
                   GameEnums::NameOf(e->_skillLevel) + ";";
    for (const auto& e : TournamentManager::_pEntrantsRemaining()) summary += "|" + e->_name;
    return summary;
}

TEST(TournamentDeterminismTest, ASeedRepeatsTheTournament) {
    const std::string first = RunSummary(7);
    // A source of randomness outside the seeded world would make these two runs differ.
    EXPECT_EQ(first, RunSummary(7));
    // Guards against a seed that is ignored, which would pass the check above with one constant
    // result.
    EXPECT_NE(first, RunSummary(8));
}

}  // namespace
