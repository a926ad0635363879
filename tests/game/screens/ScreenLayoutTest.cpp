// Every screen template at 16:9, 4:3 and 21:9 (and a phone with a notch):
// the buttons and fields a player can press lie inside the safe area and do
// not overlap one another.
#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Application.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"

#include "game/data/GameData.h"
#include "game/screens/ScreenOverlayLuckyDip.h"
#include "game/tournament/TournamentManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/game/screens/ScreensRig.h"

namespace {

using screens_test::ScreenRectOf;
using screens_test::ScreensRig;

struct Display {
    const char* name;
    int width, height;
    kiln::Rect safeArea;   // zero: the whole screen
};

// The notched phone loses 96 pixels on each side: the safe area runs from 96 to 96 + 2208 = 2304
// of 2400. The other displays leave the area at zero, which the test reads as the full screen.
const Display kDisplays[] = {
    {"16:9", 1280, 720, {}},
    {"4:3", 1024, 768, {}},
    {"21:9", 1680, 720, {}},
    {"20:9 phone with a notch", 2400, 1080, {96, 0, 2208, 1080}},
};

// One moment of a screen: the panels switched on and off for it.
struct State {
    const char* screen;
    // Paths from the screen's root. The first one also labels the state in failure messages, so
    // put the most telling panel first.
    std::vector<std::string> on;
    std::vector<std::string> off;
};

// The closet appears twice, with one of its two panels hidden each time, because panels that are
// never open together may share the same space. The results screen is split up for the same
// reason. Empty lists take the screen just as it is shown.
const State kStates[] = {
    {"ScreenFrontEnd", {"SafeArea/Main"}, {"SafeArea/Closet"}},
    {"ScreenFrontEnd", {"SafeArea/Closet"}, {"SafeArea/Main", "SafeArea/Closet/SkinsPanel"}},
    {"ScreenFrontEnd", {"SafeArea/Closet"}, {"SafeArea/Main", "SafeArea/Closet/HatsPanel"}},
    {"ScreenTournamentSelect", {}, {}},
    {"ScreenOverlayLuckyDip", {}, {}},
    {"ScreenResults", {"SafeArea/Offer"}, {"SafeArea/Unlocked", "SafeArea/Continue"}},
    {"ScreenResults", {"SafeArea/Continue"}, {"SafeArea/Unlocked", "SafeArea/Offer"}},
    {"ScreenResults", {"SafeArea/Unlocked", "SafeArea/Offer"}, {"SafeArea/Continue"}},
    {"ScreenElimination", {}, {}},
};

// Allows half a pixel of rounding on each side: with an outer left edge at 96, an inner edge at
// 95.6 passes and one at 95.4 fails.
bool Inside(const kiln::Rect& inner, const kiln::Rect& outer) {
    constexpr float e = 0.5f;
    return inner.xMin() >= outer.xMin() - e && inner.yMin() >= outer.yMin() - e && inner.xMax() <= outer.xMax() + e &&
           inner.yMax() <= outer.yMax() + e;
}

// The rectangles must cut into each other by more than half a pixel on both axes, so elements that
// merely touch do not count. If one ends at x = 100.4 and the next starts at 100, 100 < 99.9 is
// false and there is no overlap.
bool Overlap(const kiln::Rect& a, const kiln::Rect& b) {
    constexpr float e = 0.5f;
    return a.xMin() < b.xMax() - e && b.xMin() < a.xMax() - e && a.yMin() < b.yMax() - e && b.yMin() < a.yMax() - e;
}

struct Element {
    std::string name;
    kiln::Rect rect;
};

// The pressable elements of a shown screen. A scrolling list counts as one
// element; its entries are checked against each other and the list.
std::vector<Element> Pressable(ScreenBase& screen, std::vector<Element>& listEntries) {
    std::vector<Element> out;
    const kiln::Transform* list = screen.transform().Find("SafeArea/List");
    for (kiln::Selectable* s : screen.gameObject().GetComponentsInChildren<kiln::Selectable>(false)) {
        const kiln::RectTransform* rect = kiln::RectTransform::Of(*s);
        // Without a rect transform there is no screen rectangle to compare.
        if (!rect) continue;
        const Element e{s->gameObject().name(), ScreenRectOf(*rect)};
        // Entries go to the caller's separate vector, since scrolled content may run past the
        // visible list and would fail the safe area check.
        if (list && s->transform().IsChildOf(*list)) listEntries.push_back(e);
        else out.push_back(e);
    }
    // The list joins the other elements as one rectangle, so buttons beside it must keep clear of
    // its whole frame.
    if (list) out.push_back({"List", ScreenRectOf(*kiln::RectTransform::Of(list->gameObject()))});
    return out;
}

TEST(ScreenLayoutTest, PressableElementsFitTheSafeAreaWithoutOverlapAtEveryAspect) {
    for (const Display& d : kDisplays) {
        for (const State& s : kStates) {
            SCOPED_TRACE(std::string(d.name) + " " + s.screen + (s.on.empty() ? "" : " " + s.on.front()));
            // Every display and state pair gets its own rig, so panels switched on or off for one
            // state cannot leak into the next.
            ScreensRig rig({"ScreenFrontEnd", "ScreenTournamentSelect", "ScreenOverlayLuckyDip", "ScreenResults",
                            "ScreenElimination"},
                           d.width, d.height, [] { kiln::PlayerPrefs::SetInt("HasPlayedBefore", 1); });
            TournamentManager::StartTournament(eTournament::Ballmageddon);
            if (d.safeArea.width > 0) kiln::Screen::SetSafeArea(d.safeArea);
            rig.Show(s.screen);
            // The panels are switched only after the screen is shown, so that showing it cannot
            // undo the state. The steps that follow give the layout time to update before
            // rectangles are read.
            for (const std::string& path : s.on) rig.Find(s.screen, path)->SetActive(true);
            for (const std::string& path : s.off) rig.Find(s.screen, path)->SetActive(false);
            rig.world.Step(2);

            // Uses the same zero-width rule as the call above, so the rectangle tested against is
            // the one the screen was given.
            const kiln::Rect safe = d.safeArea.width > 0 ? d.safeArea : kiln::Rect(0, 0, d.width, d.height);
            std::vector<Element> entries;
            const std::vector<Element> elements = Pressable(*rig.Facade().FindScreen(s.screen), entries);
            // The elimination screen may have nothing to press. Elsewhere an empty result is an
            // error, because the loops below would pass without checking anything.
            if (std::string(s.screen) != "ScreenElimination") {
                EXPECT_FALSE(elements.empty());
            }
            for (const Element& e : elements) EXPECT_TRUE(Inside(e.rect, safe)) << e.name << " " << e.rect.ToString();
            // Starting j after i compares each pair once and no element with itself: four elements
            // give six checks.
            for (std::size_t i = 0; i < elements.size(); ++i)
                for (std::size_t j = i + 1; j < elements.size(); ++j)
                    EXPECT_FALSE(Overlap(elements[i].rect, elements[j].rect)) << elements[i].name << " / " << elements[j].name;
            for (std::size_t i = 0; i < entries.size(); ++i)
                for (std::size_t j = i + 1; j < entries.size(); ++j)
                    EXPECT_FALSE(Overlap(entries[i].rect, entries[j].rect)) << entries[i].name << " / " << entries[j].name;
            // One entry per tournament in the game data; this also keeps the pairwise check of the
            // entries from passing on an empty list.
            if (std::string(s.screen) == "ScreenTournamentSelect") {
                EXPECT_EQ(entries.size(), GameData::_pInstance()->_pTournaments().size());
            }
        }
    }
}

// Returns the raw template text, unparsed, so a test can alter it. A file that cannot be opened
// gives an empty string, which the caller has to check.
std::string TemplateText(const std::string& name) {
    const std::filesystem::path content = kiln::Application::DefaultContentDirectory();
    std::ifstream in(content / "Resources" / "Screens" / (name + ".prefab.json"));
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ScreenLayoutTest, ATemplateMissingAButtonIsReportedAndTheRestWorks) {
    // Starts with no screens, so the only lucky dip instance is the one made from the altered
    // template.
    ScreensRig rig({});
    std::string text = TemplateText("ScreenOverlayLuckyDip");
    ASSERT_FALSE(text.empty());
    // Drop the collect button's click.
    const std::string call = R"("method": "OnBtnCollect")";
    // The search depends on the exact spelling and spacing of the template, so the assert stops
    // the test if the text to replace is not there.
    const std::size_t at = text.find(call);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, call.size(), R"("method": "Nothing")");
    kiln::Prefab* broken = kiln::Prefab::CreateFromText(text, "broken lucky dip", "ScreenOverlayLuckyDip");
    ASSERT_NE(broken, nullptr);
    // Capture has to begin before the altered template is loaded, or an error logged during
    // loading would be missed.
    kiln::test::LogCapture log;
    rig.Facade().LoadScreenPrefab(*broken);
    rig.world.Step(1);
    ScreenOverlayLuckyDip* dip = ScreenOverlayLuckyDip::_pInstance();
    ASSERT_NE(dip, nullptr);
    rig.Facade().ShowPopupOverlay(dip, {}, {});
    rig.world.Step(2);
    EXPECT_EQ(log.Count(kiln::LogType::Error, "[ScreenOverlayLuckyDip] the screen template has no button for OnBtnCollect"), 1);
    log.CountAny("SendMessage");   // the orphaned click has no receiver
    // Cancel is untouched by the edit, so closing through it shows that one missing button does
    // not disable the others.
    rig.Click("ScreenOverlayLuckyDip", "SafeArea/Panel/BtnCancel");
    rig.world.Step(30);
    EXPECT_FALSE(dip->gameObject().activeSelf());
}

}  // namespace
