/*
 * Drives the directional focus with fake screens and elements, whose rectangles, depths and
 * visibility the tests set directly. A screen is announced in two phases, show and show complete,
 * and its elements can take the focus only after the second; later changes reach the focus logic
 * through a layout-changed call. From then on the tests ask for a move in a direction and read
 * which element holds the focus. Gained and lost callbacks of elements and screens go to one
 * shared journal. Rectangles are in pixels with y pointing up.
 */
#include "presentation/dpad/DpadUI.h"

#include "engine/core/math/Rect.h"
#include "engine/core/math/Vector2.h"
#include "engine/platform/Screen.h"
#include "engine/runtime/Debug.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace {

using PelkoEngine::DpadUI;
using IElement = DpadUI::IElement;
using IScreen = DpadUI::IScreen;

// Every callback lands in one journal, so order and counts can be checked.
using Journal = std::vector<std::string>;

// An element that only stores what it is told. It keeps bare pointers to its screen and to the
// journal, so both must outlive it.
struct FakeElement final : IElement {
    FakeElement(std::string elementName, IScreen* owner, kiln::Rect where, Journal& log)
        : name(std::move(elementName)), screen(owner), rect(where), journal(&log) {}
    IScreen* _pScreen() const override { return screen; }
    kiln::Rect _pRect() const override { return rect; }
    int _pDepth() const override { return depth; }
    bool _pIsVisible() const override { return visible; }
    // A layout change shows its effect only through this call: until then the old rectangle is
    // still reported. Without a pending one the rectangle stays as it is.
    void RefreshRect() override { rect = pendingRect.value_or(rect); }
    void OnGainedFocus() override { journal->push_back("gained " + name); }
    void OnLostFocus() override { journal->push_back("lost " + name); }

    std::string name;
    IScreen* screen;
    kiln::Rect rect;
    std::optional<kiln::Rect> pendingRect;   // what RefreshRect will find
    int depth = 0;
    bool visible = true;
    Journal* journal;
};

struct FakeScreen final : IScreen {
    FakeScreen(std::string screenName, int screenDepth, Journal& log)
        : name(std::move(screenName)), depth(screenDepth), journal(&log) {}
    // Adding here tells the focus logic nothing. The element counts only once its screen is shown
    // or a layout change with new content is reported. The element stores this screen's address,
    // so the screen must not move afterwards.
    FakeElement& Add(const std::string& elementName, kiln::Rect rect) {
        elements.emplace_back(elementName, this, rect, *journal);
        return elements.back();
    }
    int _pElementCount() const override { return static_cast<int>(elements.size()); }
    // The index is not checked, so it has to lie below the element count. The cast is needed
    // because the interface returns a mutable element from a const method.
    IElement* GetElement(int i) const override { return const_cast<FakeElement*>(&elements[static_cast<std::size_t>(i)]); }
    // Null leaves the choice to the focus logic; the tests that do so expect the element added
    // first.
    IElement* _pInitialFocusElement() const override { return initialFocus; }
    int _pDepth() const override { return depth; }
    bool _pIsBlocking() const override { return blocking; }
    bool _pIsScrollingHorizontal() const override { return scrollsHorizontally; }
    bool _pIsScrollingVertical() const override { return scrollsVertically; }
    // The depth is written only when true is returned; without a blocking element the caller's
    // variable is left alone.
    bool GetBlockingElementDepth(int& outDepth) const override {
        if (!blockingElementDepth) return false;
        outDepth = *blockingElementDepth;
        return true;
    }
    void OnElementGainedFocus(IElement* element) override { journal->push_back(name + " gained " + Name(element)); }
    void OnElementLostFocus(IElement* element) override { journal->push_back(name + " lost " + Name(element)); }
    // The cast is unchecked: each element has to be a FakeElement and not null. NameOf below
    // covers the null case.
    static std::string Name(const IElement* element) { return static_cast<const FakeElement*>(element)->name; }

    std::string name;
    int depth;
    bool blocking = false;
    bool scrollsHorizontally = false;
    bool scrollsVertically = false;
    std::optional<int> blockingElementDepth;
    IElement* initialFocus = nullptr;
    // A deque keeps references to its elements valid when more are appended at the end, so what
    // Add returned earlier can still be used; a vector might relocate them.
    std::deque<FakeElement> elements;   // stable addresses
    Journal* journal;
};

std::string NameOf(const IElement* element) { return element ? FakeScreen::Name(element) : "none"; }

// A 2000 x 2000 screen; the focus is a 10 x 10 box at (100, 100).
class DpadUITest : public ::testing::Test {
protected:
    // The members, the world among them, exist before this body runs, so the resolution is set
    // inside the new world.
    DpadUITest() { kiln::Screen::SetResolution(2000, 2000); }

    void Show(FakeScreen& screen) {
        dpad.OnShowScreen(&screen);
        dpad.OnShowScreenComplete(&screen);
    }
    void Exit(FakeScreen& screen) {
        dpad.OnExitScreen(&screen);
        dpad.OnExitScreenComplete(&screen);
    }

    // A 10 x 10 box whose gap from the focus box points at `degrees` with length `gap`.
    static kiln::Rect At(float degrees, float gap) {
        // The offset runs from the upper right corner of the focus, (110, 110), to the lower left
        // corner of the box. At 30 degrees and 100 units the box starts near (196.6, 160). Between
        // 0 and 90 degrees this is the true gap between the edges; at 180 degrees with 50 units
        // the box starts at x = 60 and the edges are 30 apart, still behind.
        const float radians = degrees * 3.14159265f / 180.0f;
        return {110.0f + gap * std::cos(radians), 110.0f + gap * std::sin(radians), 10, 10};
    }

    kiln::test::World world;
    kiln::test::LogCapture log;
    Journal journal;
    DpadUI dpad{"Test"};
};

TEST_F(DpadUITest, MovingPrefersTheCloseConeThenTheNearest) {
    struct Candidate {
        const char* name;
        float degrees;
        float gap;
    };
    struct Case {
        const char* name;
        std::vector<Candidate> candidates;
        const char* expected;
    };
    // Moves go right, so the angle is the deviation from the wanted direction. far5 wins at 300
    // units over mid30 at 100 because it is almost straight ahead, whichever is added first.
    // Distance decides only among equals: cone20 beats cone50, while wide5 loses to both although
    // it is just 5 units away. When nothing qualifies the focus stays where it was.
    const Case cases[] = {
        {"close cone beats distance", {{"far5", 5, 300}, {"mid30", 30, 100}, {"near70", 70, 10}}, "far5"},
        {"close cone found last", {{"mid30", 30, 100}, {"near70", 70, 10}, {"far5", 5, 300}}, "far5"},
        {"without the cone the nearest allowed", {{"mid30", 30, 100}, {"near70", 70, 10}}, "mid30"},
        {"outside 60 degrees never", {{"near70", 70, 10}}, "focus"},
        {"nearest inside the cone", {{"cone50", 3, 50}, {"cone20", -4, 20}, {"wide5", 40, 5}}, "cone20"},
        {"behind never", {{"behind", 180, 50}}, "focus"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own focus logic, so no screen or focus is left over from the case
        // before.
        DpadUI ui("Table");
        FakeScreen screen("Main", 0, journal);
        FakeElement& focus = screen.Add("focus", {100, 100, 10, 10});
        for (const Candidate& candidate : c.candidates) screen.Add(candidate.name, At(candidate.degrees, candidate.gap));
        screen.initialFocus = &focus;
        ui.OnShowScreen(&screen);
        ui.OnShowScreenComplete(&screen);
        ASSERT_EQ(NameOf(ui._pFocusElement()), "focus");

        ui.ChangeFocus({5, 0});   // any length
        EXPECT_EQ(NameOf(ui._pFocusElement()), c.expected);
    }
}

TEST_F(DpadUITest, FocusChangesNotifyOldThenNewThenTheEvent) {
    FakeScreen screen("Main", 0, journal);
    screen.Add("a", {100, 100, 10, 10});
    FakeElement& b = screen.Add("b", {100, 300, 10, 10});
    std::vector<std::string> changes;
    kiln::Subscription watch = dpad._pOnFocusElementChanged.Subscribe(
        [&](IElement* from, IElement* to) { changes.push_back(NameOf(from) + ">" + NameOf(to)); });

    dpad.OnShowScreen(&screen);
    EXPECT_EQ(dpad._pFocusElement(), nullptr) << "no element is active before the show completes";
    dpad.OnShowScreenComplete(&screen);
    dpad.ChangeFocus({0, 1});
    EXPECT_EQ(dpad._pFocusElement(), &b);
    // The journal below must hold no extra entries from this call.
    dpad._pFocusElement(&b);   // already focused: nothing
    // The element hears of a change before its screen does, and the old pair is told completely
    // before the new one.
    EXPECT_EQ(journal, (Journal{"gained a", "Main gained a", "lost a", "Main lost a", "gained b", "Main gained b"}));
    EXPECT_EQ(changes, (std::vector<std::string>{"none>a", "a>b"}));

    // Leaving also counts as a change of focus, so the event fires once more with no new element.
    Exit(screen);
    EXPECT_EQ(dpad._pFocusElement(), nullptr);
    EXPECT_EQ(dpad._pActiveScreenCount(), 0);
    EXPECT_EQ(changes.back(), "b>none");
}

TEST_F(DpadUITest, BlockingPopupHoldsTheFocusUntilItExits) {
    FakeScreen main("Main", 1, journal);
    FakeElement& left = main.Add("left", {100, 100, 10, 10});
    main.Add("right", {300, 100, 10, 10});
    FakeScreen popup("Popup", 5, journal);
    popup.blocking = true;
    FakeElement& ok = popup.Add("ok", {500, 100, 10, 10});

    Show(main);
    ASSERT_EQ(dpad._pFocusElement(), &left);
    Show(popup);
    EXPECT_EQ(dpad._pFocusElement(), &ok);
    // From ok at x = 500 both elements of the main screen lie straight to the left, so the first
    // direction has real candidates that only the blocking popup rules out.
    for (const kiln::Vector2 dir : {kiln::Vector2{-1, 0}, kiln::Vector2{1, 0}, kiln::Vector2{0, 1}}) {
        dpad.ChangeFocus(dir);
        EXPECT_EQ(dpad._pFocusElement(), &ok) << "the screen behind cannot take the focus";
    }
    Exit(popup);
    // The main screen gets the focus back on left, the element that held it before the popup.
    EXPECT_EQ(dpad._pFocusElement(), &left);
    EXPECT_EQ(dpad._pActiveScreenCount(), 1);
}

TEST_F(DpadUITest, BlockingElementDepthKeepsTheFocusOnTheModalPanel) {
    FakeScreen screen("Settings", 2, journal);
    FakeElement& list = screen.Add("list", {100, 100, 10, 10});
    FakeElement& close = screen.Add("close", {300, 100, 10, 10});
    // The list stays at depth 0. With a blocking depth of 3, elements below 3 drop out and those
    // at exactly 3 remain.
    close.depth = 3;
    Show(screen);
    ASSERT_EQ(dpad._pFocusElement(), &list);

    screen.blockingElementDepth = 3;   // a modal panel opens inside the screen
    // No content is reported as new, yet the blocking depth is read again and the focus leaves the
    // list.
    dpad.OnScreenLayoutChanged(&screen, false, nullptr);
    EXPECT_EQ(dpad._pFocusElement(), &close);
    dpad.ChangeFocus({-1, 0});
    EXPECT_EQ(dpad._pFocusElement(), &close);

    // A shallower non-blocking screen's panel does not take over.
    FakeScreen back("Back", 1, journal);
    // A depth of 9 is higher than the 3 of the settings screen, but the screens are compared
    // first: 1 lies behind 2, so this panel has no say.
    back.blockingElementDepth = 9;
    FakeElement& backButton = back.Add("back", {100, 500, 10, 10});
    Show(back);
    EXPECT_EQ(dpad._pFocusElement(), &close);
    // The back button is 190 units left and 390 up from close, about 26 degrees off the upward
    // direction, so the angle alone would not rule it out.
    dpad.ChangeFocus({0, 1});
    EXPECT_NE(dpad._pFocusElement(), &backButton);
}

TEST_F(DpadUITest, ElementMovedOffScreenLosesTheFocusUnlessTheScreenScrolls) {
    struct Case {
        const char* name;
        kiln::Rect moved;
        bool scrollsVertically;
        bool scrollsHorizontally;
        const char* expected;
    };
    // Scrolling excuses only its own axis: a vertical list keeps a focus below the screen, but not
    // one to the left of it. In the last case the right edge is at -10 + 10 = 0, just touching the
    // screen, and that still counts as on it.
    const Case cases[] = {
        {"below the screen", {100, -500, 10, 10}, false, false, "other"},
        {"above the screen", {100, 2500, 10, 10}, false, false, "other"},
        {"below a vertical list", {100, -500, 10, 10}, true, false, "moving"},
        {"left of the screen", {-50, 100, 10, 10}, true, false, "other"},
        {"left of a horizontal list", {-50, 100, 10, 10}, false, true, "moving"},
        {"touching the edge", {-10, 100, 10, 10}, false, false, "moving"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DpadUI ui("Scroll");
        FakeScreen screen("List", 0, journal);
        screen.scrollsVertically = c.scrollsVertically;
        screen.scrollsHorizontally = c.scrollsHorizontally;
        FakeElement& moving = screen.Add("moving", {100, 100, 10, 10});
        screen.Add("other", {100, 300, 10, 10});
        ui.OnShowScreen(&screen);
        ui.OnShowScreenComplete(&screen);
        ASSERT_EQ(ui._pFocusElement(), &moving);

        // The element is moved only after it has the focus, so the case tests losing the focus and
        // not the first choice of it.
        moving.pendingRect = c.moved;
        ui.OnScreenLayoutChanged(&screen, false, nullptr);
        EXPECT_EQ(NameOf(ui._pFocusElement()), c.expected);
    }
}

TEST_F(DpadUITest, LayoutChangeWithNewContentActivatesTheNewElements) {
    FakeScreen screen("Shop", 0, journal);
    FakeElement& first = screen.Add("first", {100, 100, 10, 10});
    Show(screen);
    FakeElement& added = screen.Add("added", {300, 100, 10, 10});
    // The new element lies straight to the right and would be taken if adding it were enough.
    dpad.ChangeFocus({1, 0});
    EXPECT_EQ(dpad._pFocusElement(), &first) << "not active yet";

    const std::vector<IElement*> newElements{&added};
    // With a list, the named elements join those already active, and the focus stays on first
    // until the next move.
    dpad.OnScreenLayoutChanged(&screen, true, &newElements);
    dpad.ChangeFocus({1, 0});
    EXPECT_EQ(dpad._pFocusElement(), &added);

    // Without a list the screen's elements are taken again; hidden ones cannot be focused.
    first.visible = false;
    FakeElement& third = screen.Add("third", {100, 300, 10, 10});
    dpad.OnScreenLayoutChanged(&screen, true, nullptr);
    // The focus is on added at (300, 100), and third is 190 units left and 190 up from it, exactly
    // along this diagonal.
    dpad.ChangeFocus({-1, 1});
    EXPECT_EQ(dpad._pFocusElement(), &third);
}

TEST_F(DpadUITest, ChangingWithoutFocusWarnsAndANullScreenIsReported) {
    // No screen has been shown in this test, so there is no focus to start from: the call warns
    // and does nothing else that the test can see.
    dpad.ChangeFocus({1, 0});
    EXPECT_EQ(log.Count(kiln::LogType::Warning, "[DpadUI:Test] Cannot change focus because no current focus"), 1);
    // A null screen is reported as an error and the call returns, so the count below can still be
    // read.
    dpad.OnShowScreen(nullptr);
    EXPECT_EQ(log.Count(kiln::LogType::Error, "[DpadUI:Test] Expected screen to have IScreen"), 1);
}

TEST(DpadUILinkTest, GapIsMeasuredBetweenEdgesAndOverlapFallsBackToCentres) {
    const kiln::Rect from{0, 0, 10, 10};
    struct Case {
        const char* name;
        kiln::Rect to;
        kiln::Vector2 direction;
        float distance;
    };
    // In the second case the near edges are at -3 and -4, so the gap is (-3, -4), its length 5 and
    // its direction (-0.6, -0.8). Without a gap the direction is the difference of the centres,
    // not normalised: (10, 7) - (5, 5) = (5, 2), with distance 0. Touching edges count as no gap
    // too, which gives (15, 5) - (5, 5) = (10, 0).
    const Case cases[] = {
        {"right", {30, 0, 10, 10}, {1, 0}, 20},
        {"left and below", {-13, -14, 10, 10}, {-0.6f, -0.8f}, 5},
        {"overlapping", {5, 2, 10, 10}, {5, 2}, 0},
        {"touching", {10, 0, 10, 10}, {10, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DpadUI::LinkVector link = DpadUI::GetLinkVector(from, c.to);
        EXPECT_NEAR(link.direction.x, c.direction.x, 1e-5f);
        EXPECT_NEAR(link.direction.y, c.direction.y, 1e-5f);
        EXPECT_NEAR(link.distance, c.distance, 1e-5f);
    }
}

}  // namespace
