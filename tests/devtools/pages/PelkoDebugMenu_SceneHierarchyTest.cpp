/*
 * These tests browse a scene through two cooperating debug pages. The hierarchy page lists root
 * objects, steps into one to show its switch, parent link, children and components, and opens a
 * component in an inspector page that descends through reflected fields and list elements. Presses
 * rebuild the button lists, so the tests look buttons up afresh or hold a pointer where an old
 * button is pressed again. Objects and components are also destroyed while being viewed, which
 * must read as no object or as "null".
 */
#include "devtools/pages/PelkoDebugMenu_SceneHierarchy.h"

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/test/World.h"

#include "devtools/menu/PelkoDebugMenuManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hierarchy_test {

// Sample component with one field of each sort the inspector treats differently: a plain value, a
// list that can be entered, and a secret.
class Stats final : public kiln::Behaviour {
    KILN_COMPONENT(hierarchy_test::Stats, kiln::Behaviour);

public:
    int _speed = 7;
    std::vector<int> _laps{3, 4};
    std::string _token = "hidden";
    static void Reflect(kiln::TypeBuilder<Stats>& type) {
        // The names given here become the inspector's button captions, in this order. The Secret
        // flag keeps _token out of that list, so just _speed and _laps are expected.
        type.Field("_speed", &Stats::_speed)
            .Field("_laps", &Stats::_laps)
            .Field("_token", &Stats::_token, kiln::FieldFlags::Secret);
    }
};

// An inspected object that adds a button of its own.
class Tuner final : public kiln::Behaviour, public PelkoDebugMenu_SystemObject::ITarget {
    KILN_COMPONENT(hierarchy_test::Tuner, kiln::Behaviour);

public:
    int _presses = 0;
    // Registers no fields, so "Tune" is the one button expected after the inspector's standard
    // two.
    static void Reflect(kiln::TypeBuilder<Tuner>&) {}
    void OnRefreshButtons(const DAddButton& addButton, PelkoDebugMenu& parentMenu) override {
        // The callback captures the component itself, so this button must not be pressed after the
        // component is gone. The inspector drops it on Reset.
        addButton(std::make_shared<PelkoDebugMenuButton>(parentMenu, std::string("Tune"), [this] { ++_presses; }));
    }
};

}  // namespace hierarchy_test

namespace {

using hierarchy_test::Stats;
using hierarchy_test::Tuner;

std::vector<std::string> Captions(const PelkoDebugMenu& page) {
    std::vector<std::string> captions;
    for (const auto& button : page._pButtons()) captions.push_back(button->_pButtonText());
    return captions;
}

PelkoDebugMenu::ButtonPtr FindButton(const PelkoDebugMenu& page, const std::string& caption) {
    for (const auto& button : page._pButtons())
        if (button->_pButtonText() == caption) return button;
    ADD_FAILURE() << "no button " << caption;
    return nullptr;
}

// The quiet counterpart of FindButton: a missing caption is an ordinary answer, so it can be used
// to check for absence.
bool HasButton(const PelkoDebugMenu& page, const std::string& caption) {
    for (const auto& button : page._pButtons())
        if (button->_pButtonText() == caption) return true;
    return false;
}

// The local pointer keeps the button alive while its own press rebuilds the page's list, and the
// null check turns a missing caption into a test failure without a crash.
void Press(const PelkoDebugMenu& page, const std::string& caption) {
    if (auto button = FindButton(page, caption)) button->Press();
}

struct SceneHierarchyTest : ::testing::Test {
    SceneHierarchyTest() { PelkoDebugMenuManager::_pInstance(); }
    kiln::test::World world;
};

TEST_F(SceneHierarchyTest, RootListIsSortedIgnoringCaseAndSkipsHiddenAndChildObjects) {
    world.CreateObject("b");
    world.CreateObject("A").SetActive(false);  // inactive roots are listed too
    kiln::GameObject& c = world.CreateObject("c");
    // Having a parent takes this object off the root list; it would be reached by opening "c".
    world.CreateObject("child").transform().SetParent(&c.transform());
    world.CreateObject("locked").SetHideFlags(kiln::HideFlags::NotEditable);
    world.CreateObject("internal").SetHideFlags(kiln::HideFlags(15));  // hide-and-don't-save
    // Hiding from the hierarchy alone does not drop an object here: "tool" is expected in the
    // list, whereas "locked", marked NotEditable, is not.
    world.CreateObject("tool").SetHideFlags(kiln::HideFlags::HideInHierarchy);

    PelkoDebugMenu_SceneHierarchy page("SCENE HIERARCHY");
    page.Show(0);
    std::vector<std::string> captions = Captions(page);
    // Whatever the manager itself keeps in the scene stays out of this check.
    std::erase_if(captions, [](const std::string& s) { return s.find("PelkoDebugMenuManager") != std::string::npos; });
    EXPECT_EQ(captions, (std::vector<std::string>{"...", "A", "b", "c", "tool"}));
}

TEST_F(SceneHierarchyTest, BrowsingAnObjectShowsSwitchParentChildrenAndComponents) {
    kiln::GameObject& player = world.CreateObject("Player");
    kiln::GameObject& body = world.CreateObject("Body");
    body.transform().SetParent(&player.transform());
    player.AddComponent<Stats>();

    PelkoDebugMenu_SceneHierarchy page("SCENE HIERARCHY");
    page.Show(0);
    Press(page, "Player");
    EXPECT_EQ(page._pName(), "SCENE HIERARCHY: /Player");
    // Order is fixed: back, active switch, parent link, child objects, then components marked with
    // "# ". The parent link is present even for a root object, where it leads back to the root
    // list.
    EXPECT_EQ(Captions(page), (std::vector<std::string>{"...", "[ON]", "^", "Body", "# Transform", "# Stats"}));

    Press(page, "Body");
    EXPECT_EQ(page._pName(), "SCENE HIERARCHY: /Player/Body");
    Press(page, "^");
    EXPECT_EQ(page._pName(), "SCENE HIERARCHY: /Player");

    // The switch acts on the viewed object and renames itself, so the next lookup has to use
    // "[OFF]".
    Press(page, "[ON]");
    EXPECT_FALSE(player.activeSelf());
    EXPECT_TRUE(HasButton(page, "[OFF]"));
    Press(page, "[OFF]");
    EXPECT_TRUE(player.activeSelf());

    Press(page, "^");
    EXPECT_EQ(page._pName(), "SCENE HIERARCHY");
    EXPECT_EQ(page._pCurrObj(), nullptr);
}

TEST_F(SceneHierarchyTest, DestroyedCurrentObjectCountsAsNone) {
    kiln::GameObject& doomed = world.CreateObject("Doomed");
    PelkoDebugMenu_SceneHierarchy page("SCENE HIERARCHY");
    page.Show(0);
    Press(page, "Doomed");
    // Held across the destruction so that a button built for a live object can still be pressed
    // afterwards.
    auto activeSwitch = FindButton(page, "[ON]");
    kiln::DestroyImmediate(&doomed);

    EXPECT_EQ(page._pCurrObj(), nullptr);
    activeSwitch->Press();  // nothing left to switch: no crash, caption reads off
    EXPECT_EQ(activeSwitch->_pButtonText(), "[OFF]");
    EXPECT_EQ(PelkoDebugMenu_SceneHierarchy::GetActiveStateButtonLabel(nullptr), "[OFF]");
    // Showing again rebuilds the page from the now empty current object, which gives the root
    // list, and that has no parent link.
    page.Show(0);
    EXPECT_FALSE(HasButton(page, "^"));
    EXPECT_TRUE(HasButton(page, "..."));
}

TEST_F(SceneHierarchyTest, ComponentPageDescendsIntoFieldsAndListsAndHidesSecrets) {
    kiln::GameObject& player = world.CreateObject("Player");
    Stats* stats = player.AddComponent<Stats>();
    PelkoDebugMenu_SceneHierarchy page("SCENE HIERARCHY");
    page.Show(0);
    Press(page, "Player");
    Press(page, "# Stats");

    PelkoDebugMenuManager& manager = *PelkoDebugMenuManager::_pInstance();
    ASSERT_FALSE(manager._pNavigationStack().empty());
    PelkoDebugMenu_SystemObject& inspector = *page._pComponentMenu();
    // Opening a component navigates: the inspector owned by the hierarchy page is now on top of
    // the manager's stack.
    EXPECT_EQ(manager._pNavigationStack().back().get(), &inspector);
    EXPECT_EQ(inspector._pName(), "/Player/Stats (Stats)");
    EXPECT_EQ(Captions(inspector), (std::vector<std::string>{"...", "Refresh Info", "_speed", "_laps"}));
    EXPECT_EQ(inspector._pDebugText(), "Player (Stats)");

    stats->_laps = {5, 6, 7};  // read at press time
    // The first press replaces the button list with the elements of _laps, so the second press
    // needs this saved pointer. It selects the field already being viewed and must not add a
    // level.
    auto laps = FindButton(inspector, "_laps");
    laps->Press();
    laps->Press();  // already current: still one level deeper
    // Depth counts the values on the path: the component is 1, _laps is 2, and an element would be
    // 3.
    EXPECT_EQ(inspector._pDepth(), 2);
    EXPECT_EQ(inspector._pName(), "/Player/Stats._laps (vector<int>)");
    EXPECT_EQ(Captions(inspector),
              (std::vector<std::string>{"...", "Refresh Info", "<--", "Element 0", "Element 1", "Element 2"}));

    Press(inspector, "Element 2");
    EXPECT_EQ(inspector._pName(), "/Player/Stats._laps[2] (int)");
    // The list was replaced after the inspector opened, so index 2 of {5, 6, 7} gives 7; the
    // original two-element list had no such index.
    EXPECT_EQ(inspector._pDebugText(), "7");
    EXPECT_EQ(Captions(inspector), (std::vector<std::string>{"...", "Refresh Info", "<--"}));

    // Two steps back go from the element at depth 3 to the list at 2 and the component at 1, where
    // the field buttons return.
    Press(inspector, "<--");
    Press(inspector, "<--");
    EXPECT_EQ(inspector._pDepth(), 1);
    EXPECT_TRUE(HasButton(inspector, "_speed"));
}

TEST_F(SceneHierarchyTest, ComponentPageOfADestroyedTargetShowsNull) {
    kiln::GameObject& player = world.CreateObject("Player");
    Stats* stats = player.AddComponent<Stats>();
    PelkoDebugMenu_SceneHierarchy page("SCENE HIERARCHY");
    page.Show(0);
    Press(page, "Player");
    // Opens the inspector directly, without pressing the component's "# Stats" button.
    page.ViewComponent(*stats);
    PelkoDebugMenu_SystemObject& inspector = *page._pComponentMenu();
    Press(inspector, "_speed");
    ASSERT_EQ(inspector._pDebugText(), "7");
    // Steps back to the component so that the value being viewed is the very object destroyed
    // next.
    Press(inspector, "<--");

    kiln::DestroyImmediate(stats);
    inspector.RefreshText();
    EXPECT_EQ(inspector._pDebugText(), "null");
    Press(inspector, "Refresh Info");
    EXPECT_EQ(inspector._pDebugText(), "null");

    // Reset also clears the page name, which RefreshText and "Refresh Info" are not checked for.
    inspector.Reset();
    EXPECT_EQ(inspector._pName(), "");
    EXPECT_EQ(inspector._pDebugText(), "null");
}

TEST_F(SceneHierarchyTest, InspectedObjectsMayAddTheirOwnButtons) {
    kiln::GameObject& car = world.CreateObject("Car");
    Tuner* tuner = car.AddComponent<Tuner>();
    PelkoDebugMenu_SceneHierarchy page("SCENE HIERARCHY");
    page.Show(0);
    Press(page, "Car");
    Press(page, "# Tuner");
    PelkoDebugMenu_SystemObject& inspector = *page._pComponentMenu();
    EXPECT_EQ(Captions(inspector), (std::vector<std::string>{"...", "Refresh Info", "Tune"}));
    Press(inspector, "Tune");
    EXPECT_EQ(tuner->_presses, 1);

    inspector.Reset();  // its buttons go with the target
    EXPECT_EQ(Captions(inspector), (std::vector<std::string>{"...", "Refresh Info"}));
}

}  // namespace
