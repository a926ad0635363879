// The front-end scene as shipped: the player's racer stands in the holder,
// dressed as the profile says; and every hat and tournament of the game data
// has a picture for the screens.
#include "game/frontend/FrontEndWobbler.h"

#include "engine/core/FindObjects.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Sprite.h"

#include "game/character/Character.h"
#include "game/data/GameData.h"
#include "game/profile/PlayerData.h"

#include <gtest/gtest.h>

#include "tests/game/screens/ScreensRig.h"

namespace {

using screens_test::ScreensRig;

// Brings up the screens the front end needs and finds the holder. The scene is not loaded here: a
// test first writes the profile it wants and then loads, while the game data can be read without
// loading it.
struct FrontEndRig {
    FrontEndRig()
        : rig({"ScreenLoadingGeneric", "ScreenFrontEnd", "ScreenOverlayLuckyDip"}, 1280, 720,
              [] { kiln::PlayerPrefs::SetInt("HasPlayedBefore", 1); }) {}

    FrontEndWobbler* Holder() {
        kiln::GameObject* object = kiln::GameObject::Find("PlayerModel");
        return object ? object->GetComponent<FrontEndWobbler>() : nullptr;
    }

    ScreensRig rig;
};

TEST(FrontEndSceneTest, TheHolderStandsOneStillRacerDressedAsTheProfileAndFollowsItsChanges) {
    FrontEndRig r;
    // Set before the load, so the racer must be dressed from the stored profile when it first
    // appears; changes made while it stands there are tested at the end.
    PlayerData::_pSkin(eSkin::Red);
    PlayerData::_pHat(eHat::Cap);
    ASSERT_TRUE(kiln::SceneManager::LoadScene("FrontEnd"));
    r.rig.world.Step(5);
    FrontEndWobbler* holder = r.Holder();
    ASSERT_NE(holder, nullptr);
    Character* racer = holder->_pCharacter();
    ASSERT_NE(racer, nullptr);
    // One character in the whole scene, so a second racer left over or spawned twice fails here.
    EXPECT_EQ(kiln::FindObjectsOfType<Character>().size(), 1u);
    const GameData* data = GameData::_pInstance();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(racer->_pHat(), eHat::Cap);
    // Compared with the game data's entry instead of a fixed colour, so the test holds when the
    // data is retuned.
    EXPECT_EQ(racer->_pColor(), data->GetSkinData(eSkin::Red)._color);
    // The racer may come without an input, but one that is present must be off, or it could steer
    // the racer away.
    if (kiln::Behaviour* input = racer->_pInput()) {
        EXPECT_FALSE(input->enabled());
    }
    if (kiln::Behaviour* marker = racer->_pOverHeadMarker()) {
        // Checked in the hierarchy, so a marker hidden through an inactive parent passes too.
        EXPECT_FALSE(marker->gameObject().activeInHierarchy());
    }

    // Held still on the holder: no falling, no wandering off.
    const kiln::Vector3 start = racer->transform().position();
    // Five steps have already run, so a racer that had begun to fall would be off the holder by
    // now.
    EXPECT_LT((start - holder->transform().position()).magnitude(), 0.05f);
    // Over 120 more steps the limit is tighter, 0.01 in total, which also catches a slow drift.
    r.rig.world.Step(120);
    EXPECT_LT((racer->transform().position() - start).magnitude(), 0.01f);

    PlayerData::_pHat(eHat::Viking);
    PlayerData::_pSkin(eSkin::Blue);
    // One step is enough for the change to show. It is read through the pointer taken earlier, so
    // the holder must redress the same racer rather than put a new one in its place.
    r.rig.world.Step();
    EXPECT_EQ(racer->_pHat(), eHat::Viking);
    EXPECT_EQ(racer->_pColor(), data->GetSkinData(eSkin::Blue)._color);
}

TEST(FrontEndSceneTest, EveryHatAndTournamentHasAPictureWithPixels) {
    FrontEndRig r;
    const GameData* data = GameData::_pInstance();
    ASSERT_NE(data, nullptr);
    // The checks run left to right, so a missing sprite or texture gives false before its size is
    // read. The sprite's own rect is tested as well, since a good texture can still be cut to
    // nothing.
    const auto hasPixels = [](const kiln::Sprite* sprite) {
        return sprite && sprite->texture() && sprite->texture()->width() > 0 && sprite->rect().width > 0;
    };
    // An empty list would let the loop pass without checking anything.
    ASSERT_FALSE(data->_pHatData().empty());
    for (const GameData::HatData& hat : data->_pHatData())
        EXPECT_TRUE(hasPixels(hat._sprite.Get())) << "hat " << static_cast<int>(hat._id);
    ASSERT_FALSE(data->_pTournaments().empty());
    // EXPECT keeps the loop going, so one run names every entry lacking a picture.
    for (const GameData::TournamentData& tournament : data->_pTournaments())
        EXPECT_TRUE(hasPixels(tournament._sprite.Get())) << tournament._name;
}

}  // namespace
