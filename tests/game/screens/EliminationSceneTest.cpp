// The podium scene as shipped: every entrant of the stage on its podium, the
// eliminated ones sprung off one by one while the counter counts down, the
// winner sequence after the final, then the results.
#include "game/elimination/EliminationSceneManager.h"

#include "engine/core/FindObjects.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Text.h"

#include "game/character/Character.h"
#include "game/elimination/PodiumPosition.h"
#include "game/elimination/ScreenElimination.h"
#include "game/screens/LastRaceResults.h"
#include "game/tournament/TournamentManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/screens/ScreensRig.h"

namespace {

using screens_test::ScreensRig;

// Runs the podium scene up to the results screen and gives access to its manager. Tests set up the
// tournament and the last race's results after building the rig but before RunToResults, because
// that call loads the scene which reads them.
struct PodiumRig {
    PodiumRig()
        : rig({"ScreenLoadingGeneric", "ScreenFrontEnd", "ScreenOverlayLuckyDip", "ScreenResults", "ScreenElimination"}, 1280,
              720, [] { kiln::PlayerPrefs::SetInt("HasPlayedBefore", 1); }) {}

    // Loads the scene and records the counter at each change until the results show.
    std::vector<int> RunToResults(int maxFrames = 3000) {
        // EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in
        // functions returning void.
        EXPECT_TRUE(kiln::SceneManager::LoadScene(EliminationSceneManager::SCENE_NAME));
        std::vector<int> counts;
        rig.world.StepUntil(
            [&] {
                // The counter is read only while its overlay exists and is active. A value is
                // stored when it differs from the last one, so a count held for many frames
                // appears once; the empty check must come first because back() needs an element.
                if (ScreenElimination* overlay = ScreenElimination::_pInstance(); overlay && overlay->gameObject().activeSelf())
                    if (counts.empty() || counts.back() != overlay->_pNumEntrants()) counts.push_back(overlay->_pNumEntrants());
                return rig.Current() == "ScreenResults";
            },
            maxFrames);
        // When the frames run out the counts gathered so far are still returned, and the caller's
        // expectations on them decide.
        return counts;
    }
    // Looked up by name on every call, so no pointer is kept across a scene load.
    EliminationSceneManager* Manager() {
        kiln::GameObject* object = kiln::GameObject::Find("EliminationSceneManager");
        return object ? object->GetComponent<EliminationSceneManager>() : nullptr;
    }

    ScreensRig rig;
    kiln::test::LogCapture log;
};

TEST(EliminationSceneTest, TheEliminatedAreSprungOffOneByOneAndTheSurvivorsStay) {
    PodiumRig r;
    // Six entrants ran this stage and three were eliminated; the player is still in.
    TournamentManager::SetUpTestTournament(eTournament::StickySlopes, 6, 3, true);
    LastRaceResults::Override(LastRaceResults{0, 0, 0, 0, false});
    const std::vector<int> counts = r.RunToResults();
    // The whole sequence is compared: a skipped number, a repeat after a change or two racers
    // leaving within one frame would each give a different list.
    EXPECT_EQ(counts, (std::vector<int>{6, 5, 4, 3}));
    EXPECT_EQ(r.rig.Find("ScreenElimination", "SafeArea/Counter/Count")->GetComponent<kiln::Text>()->text(), "3/3");
    int standing = 0;
    int sprung = 0;
    for (Character* c : kiln::FindObjectsOfType<Character>()) {
        // Every character found must have a podium, the sprung ones included.
        const PodiumPosition* podium = r.Manager()->GetPodiumPosition(c);
        ASSERT_NE(podium, nullptr);
        // Launching moves the model's offset, so that is measured, with 0.01 of slack for
        // rounding. A racer still on its way up counts as standing, so the totals below also
        // require each launch to have finished by the time the results show.
        if (c->_pModelOffset().y >= PodiumPosition::LAUNCH_HEIGHT - 0.01f) ++sprung;
        else ++standing;
    }
    EXPECT_EQ(sprung, 3);
    EXPECT_EQ(standing, 3);
}

TEST(EliminationSceneTest, AfterTheFinalTheWinnerIsCloseUpAndTheResultsSayYouWin) {
    PodiumRig r;
    TournamentManager::SetUpTestTournament(eTournament::StickySlopes, 2, 1, true);
    // The final is made the current stage first, so that the player then qualifies in it and is
    // the one entrant left of two.
    TournamentManager::SkipToFinalStage();
    TournamentManager::QualifyEntrant(TournamentManager::_pPlayerEntrant());
    LastRaceResults::Override(LastRaceResults{0, 0, 0, 0, false});
    const std::vector<int> counts = r.RunToResults();
    ASSERT_FALSE(counts.empty());
    // Only the last count matters here: one racer remains.
    EXPECT_EQ(counts.back(), 1);
    // The camera ends at the winner's close-up.
    const Character* winner = Character::GetCharacter(TournamentManager::_pPlayerEntrant().get());
    const PodiumPosition* podium = r.Manager()->GetPodiumPosition(winner);
    ASSERT_NE(podium, nullptr);
    const kiln::Camera* camera = kiln::GameObject::Find("Main Camera")->GetComponent<kiln::Camera>();
    // The distance covers all three axes, so the camera must have completed its move to the
    // winner's own podium, not merely be heading there.
    EXPECT_LT((camera->transform().position() - podium->_pCamWinnerCloseup()->position()).magnitude(), 0.01f);
    EXPECT_EQ(r.rig.Find("ScreenResults", "SafeArea/BannerWin/Headline")->GetComponent<kiln::Text>()->text(), "You Win!");

}

}  // namespace
