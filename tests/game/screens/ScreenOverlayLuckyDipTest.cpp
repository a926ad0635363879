/*
 * Tests the lucky dip popup, which offers a hat or a skin as the reward for watching a video. A
 * small rig replaces the game's hats and skins with a short known list, opens and closes the
 * popup, and reads its button and badge. The tests then send the outcome of a video through a
 * scripted ad service, or reopen the popup many times to survey which offers come up. Ownership
 * and the count of earlier dips live in static profile state, so each case starts with a new rig.
 */
#include "game/screens/ScreenOverlayLuckyDip.h"

#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"

#include "game/data/GameData.h"
#include "game/profile/PlayerData.h"
#include "game/ui/UIRewardImage.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/game/screens/ScreensRig.h"

namespace {

using screens_test::ScreensRig;

// Three hats and three skins besides None; the profile owns Cap and Blue.
struct DipRig {
    // With one owned item of each kind and two unowned, every offer can be classed as owned or
    // unowned without depending on the shipped game data.
    DipRig()
        : rig({"ScreenOverlayLuckyDip"}, 1280, 720, [] {
              GameData* data = GameData::_pInstance();
              data->_hatData = {{eHat::None, {}}, {eHat::Cap, {}}, {eHat::Viking, {}}, {eHat::Crown, {}}};
              data->_skinData = {{eSkin::None, {}}, {eSkin::Blue, {}}, {eSkin::Red, {}}, {eSkin::Pink, {}}};
              data->_defaultHats = {eHat::Cap};
              data->_defaultSkins = {eSkin::Blue};
          }) {
        (void)PlayerData::_pName();
        dip = ScreenOverlayLuckyDip::_pInstance();
    }
    void Open() {
        rig.Facade().ShowPopupOverlay(dip, {}, {});
        rig.world.Step(2);
    }
    // Closing takes time, so 30 steps pass before the popup may be opened again.
    void Close() {
        rig.Click("ScreenOverlayLuckyDip", "SafeArea/Panel/BtnCancel");
        rig.world.Step(30);
    }
    bool BadgeShown() { return rig.Find("ScreenOverlayLuckyDip", "SafeArea/Panel/BadgeNew")->activeSelf(); }
    bool WatchInteractable() {
        return rig.Find("ScreenOverlayLuckyDip", "SafeArea/Panel/BtnWatchAd")->GetComponent<kiln::Button>()->interactable();
    }

    // Members are built in this order, so the log capture starts after the rig is ready and ends
    // before it is torn down.
    ScreensRig rig;
    kiln::test::LogCapture log;
    ScreenOverlayLuckyDip* dip = nullptr;
};

TEST(ScreenOverlayLuckyDipTest, AWatchedVideoUnlocksTheOfferAndCountsTheDip) {
    DipRig r;
    auto& ads = r.rig.LaunchAds();
    ASSERT_NE(r.dip, nullptr);
    r.Open();
    // The offer is noted before the video, so the unlock is checked against what was shown. The
    // flag tells which of the two reward getters applies.
    const bool hat = r.dip->_pRewardHat();
    const eHat offeredHat = r.dip->_pRewardIfHat();
    const eSkin offeredSkin = r.dip->_pRewardIfSkin();
    EXPECT_TRUE(r.BadgeShown());   // a new profile is offered an item it lacks
    EXPECT_TRUE(hat ? !PlayerData::IsHatUnlocked(offeredHat) : !PlayerData::IsSkinUnlocked(offeredSkin));

    ASSERT_TRUE(r.rig.Click("ScreenOverlayLuckyDip", "SafeArea/Panel/BtnWatchAd"));
    EXPECT_FALSE(r.WatchInteractable());   // one video at a time
    r.rig.Rewarded(ads);
    EXPECT_EQ(ScreenOverlayLuckyDip::_pNumberOfPreviousDips(), 1);
    // The count must also reach the saved preferences, not just the value in memory.
    EXPECT_EQ(kiln::PlayerPrefs::GetInt("nlds"), 1);
    EXPECT_TRUE(hat ? PlayerData::IsHatUnlocked(offeredHat) : PlayerData::IsSkinUnlocked(offeredSkin));
    EXPECT_EQ(PlayerData::_pHat(), eHat::None);   // unlocked, not worn
    EXPECT_EQ(r.rig.Current(), "ScreenOverlayLuckyDip");   // stays open until collected

    r.rig.Click("ScreenOverlayLuckyDip", "SafeArea/Panel/BtnCollect");
    r.rig.world.Step(30);
    EXPECT_FALSE(r.dip->gameObject().activeSelf());
}

TEST(ScreenOverlayLuckyDipTest, AVideoNotWatchedToTheEndChangesNothing) {
    struct Case {
        const char* name;
        bool shown;
        bool watchAgain;
    };
    // A video closed early uses up the chance and the button stays off. When no video could be
    // shown the player lost nothing by choice, so the button comes back.
    const Case cases[] = {{"closed early", true, false}, {"no video could be shown", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DipRig r;
        auto& ads = r.rig.LaunchAds();
        r.Open();
        r.rig.Click("ScreenOverlayLuckyDip", "SafeArea/Panel/BtnWatchAd");
        if (c.shown) r.rig.Declined(ads);
        else {
            ads.OnRewardVideoAdError();
            r.rig.world.Step(3);
        }
        EXPECT_EQ(ScreenOverlayLuckyDip::_pNumberOfPreviousDips(), 0);
        // These are all the items the new profile lacks, so a reward given by mistake would show
        // up whichever item was on offer.
        EXPECT_FALSE(PlayerData::IsHatUnlocked(eHat::Viking) || PlayerData::IsHatUnlocked(eHat::Crown) ||
                     PlayerData::IsSkinUnlocked(eSkin::Red) || PlayerData::IsSkinUnlocked(eSkin::Pink));
        EXPECT_EQ(r.WatchInteractable(), c.watchAgain);
    }
}

// Offers over many shows, as the kinds and owned flags come out.
struct Offers {
    std::set<std::string> kinds;
    bool anyNone = false;
    bool anyOwned = false;
};

// Opens and closes the popup repeatedly, because each show can bring another offer. The flags stay
// set once raised, so a single bad offer among many is enough to be noticed.
Offers Survey(DipRig& r, int shows) {
    Offers offers;
    for (int i = 0; i < shows; ++i) {
        r.Open();
        const bool hat = r.dip->_pRewardHat();
        offers.kinds.insert(hat ? "hat" : "skin");
        if (hat ? r.dip->_pRewardIfHat() == eHat::None : r.dip->_pRewardIfSkin() == eSkin::None) offers.anyNone = true;
        if (hat ? PlayerData::IsHatUnlocked(r.dip->_pRewardIfHat()) : PlayerData::IsSkinUnlocked(r.dip->_pRewardIfSkin()))
            offers.anyOwned = true;
        r.Close();
    }
    return offers;
}

TEST(ScreenOverlayLuckyDipTest, OffersFollowWhatIsOwnedAndNeverNone) {
    struct Case {
        const char* name;
        bool allHats, allSkins;
        int dips;
        std::set<std::string> kinds;
        bool owned;
    };
    // The rows with 2 and 3 earlier dips mark the boundary: with two, owned items are still held
    // back while unowned ones exist; from three they may be offered.
    const Case cases[] = {
        {"new profile: unowned hats and skins", false, false, 0, {"hat", "skin"}, false},
        {"all hats owned: always an unowned skin", true, false, 0, {"skin"}, false},
        {"all skins owned: always an unowned hat", false, true, 2, {"hat"}, false},
        {"everything owned: owned items of both kinds", true, true, 0, {"hat", "skin"}, true},
        {"after three dips owned items may come", false, false, 3, {"hat", "skin"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DipRig r;
        if (c.allHats) for (eHat h : {eHat::Viking, eHat::Crown}) PlayerData::SetHatUnlocked(h, true);
        if (c.allSkins) for (eSkin s : {eSkin::Red, eSkin::Pink}) PlayerData::SetSkinUnlocked(s, true);
        // None is unlocked as well, so the whole kind counts as owned; even then it must not turn
        // up as a prize.
        if (c.allHats) PlayerData::SetHatUnlocked(eHat::None, true);
        if (c.allSkins) PlayerData::SetSkinUnlocked(eSkin::None, true);
        // Sets the count directly instead of watching that many videos.
        ScreenOverlayLuckyDip::_pNumberOfPreviousDips(c.dips);
        // Offers vary from show to show, so forty shows give each kind and owned item that may
        // appear ample chance to do so.
        const Offers offers = Survey(r, 40);
        EXPECT_EQ(offers.kinds, c.kinds);
        EXPECT_FALSE(offers.anyNone);
        EXPECT_EQ(offers.anyOwned, c.owned);
    }
}

TEST(ScreenOverlayLuckyDipTest, WithNothingButNoneToOfferTheVideoCannotBeWatched) {
    DipRig r;
    // Emptied after the rig has filled it and before the popup opens, so the offer is chosen from
    // None alone.
    GameData* data = GameData::_pInstance();
    data->_hatData = {{eHat::None, {}}};
    data->_skinData = {{eSkin::None, {}}};
    auto& ads = r.rig.LaunchAds();
    r.Open();
    EXPECT_FALSE(r.dip->_pHasOffer());
    EXPECT_FALSE(r.WatchInteractable());
    EXPECT_FALSE(r.BadgeShown());
    // Calls the handler directly, past the disabled button, to show that the handler itself
    // refuses when there is no offer.
    r.dip->OnBtnWatchAd();
    // Searching backwards from position 0 matches only at the start of the string, so this asks
    // whether the last call was a show request. An empty call list passes first, which keeps
    // back() from being used on it.
    EXPECT_TRUE(ads.calls.empty() || ads.calls.back().rfind("show:", 0) != 0);
    EXPECT_FALSE(PlayerData::IsHatUnlocked(eHat::None));
}

}  // namespace
