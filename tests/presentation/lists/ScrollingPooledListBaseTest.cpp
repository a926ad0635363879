/*
 * Checks a scrolling list that shows a large count of elements through a few pooled widgets. The
 * content position gives the first index, the viewport size gives how many to show, and the list
 * calls its owner to release widgets that left that window and to fill those that entered it.
 * PooledListTestOwner records these calls, and ListWorld builds canvas, owner, template and list
 * in the order the list needs: fields first, activation last. Tests then move the content, step a
 * frame and compare the owner's record with the list's own entries.
 */
#include "presentation/lists/ScrollingPooledListBase.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/runtime/Debug.h"
#include "engine/scene/Prefab.h"
#include "engine/test/World.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/StandaloneInputModule.h"
#include "foundation/pools/PrefabPool.h"
#include "presentation/lists/HorizontalScrollingPooledList.h"
#include "presentation/lists/VerticalScrollingPooledList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace presentation_test {
namespace {

using PelkoEngine::ScrollingPooledListBase;
using Indices = std::vector<int>;

// An owner with `count` elements that journals its calls ("+3", "-3") and
// keeps the widget that shows each index.
class PooledListTestOwner final : public kiln::Behaviour, public ScrollingPooledListBase::IOwner {
    // It is a component so that the list's owner field can hold either this component or its game
    // object; the tests try both. The list talks to it through IOwner.
    KILN_COMPONENT(presentation_test::PooledListTestOwner, kiln::Behaviour);

public:
    // Reads the live field, but changing `count` is not announced to the list; the tests follow it
    // with OnElementCountChanged().
    int _pElementCount() const override { return count; }
    void InitialiseElementUI(kiln::GameObject& elementUI, int elementIdx) override {
        journal.push_back("+" + std::to_string(elementIdx));
        shown[elementIdx] = &elementUI;
        // Runs last, once the journal and the map hold this index, so a callback that calls back
        // into the list meets a complete record.
        if (onInitialise) onInitialise(elementIdx);
    }
    void UninitialiseElementUI(kiln::GameObject& elementUI, int elementIdx) override {
        (void)elementUI;
        journal.push_back("-" + std::to_string(elementIdx));
        shown.erase(elementIdx);
    }

    Indices ShownIndices() const {
        Indices result;
        // The map iterates in index order, so the result can be compared with Range() whatever
        // order the list filled its widgets in.
        for (const auto& [index, widget] : shown) result.push_back(index);
        return result;
    }

    int count = 0;
    std::vector<std::string> journal;
    std::map<int, kiln::Ref<kiln::GameObject>> shown;
    std::function<void(int)> onInitialise;
};

Indices Range(int first, int last) {
    Indices result;
    for (int i = first; i <= last; ++i) result.push_back(i);
    return result;
}

// With these defaults one element takes a stride of 100 + 10 = 110, and the window is 2 x 1 +
// trunc(500 / 110) + 1 = 7 elements. The pool holds exactly those 7, so a widget that is not
// returned in time leaves a gap the tests can see.
struct ListSettings {
    bool vertical = true;
    int count = 1000;
    float elementSize = 100.0f;   // along the axis
    float spacing = 10.0f;
    float viewport = 500.0f;      // along the axis
    int allocPadding = 1;
    int poolSize = 7;
    kiln::RectOffset padding{};
};

// A screen-space canvas holding one list (300 across, `viewport` along its
// axis) whose elements are copies of a scene object used as the template.
class ListWorld {
public:
    explicit ListWorld(const ListSettings& s) : settings(s) {
        kiln::GameObject& canvas = world.CreateObject("Canvas");
        canvas.AddComponent<kiln::Canvas>();
        owner = world.CreateObject("Owner").AddComponent<PooledListTestOwner>();
        owner->count = s.count;

        kiln::GameObject& templateObject = world.CreateObject("ElementTemplate");
        templateObject.SetActive(false);
        kiln::RectTransform::Ensure(templateObject)
            .SetSizeDelta(s.vertical ? kiln::Vector2{300.0f, s.elementSize} : kiln::Vector2{s.elementSize, 300.0f});

        kiln::GameObject& listObject = world.CreateObject("List");
        // Stays inactive until its fields are set: the list sets itself up on activation, and
        // tests read the filled window right after this constructor, before a frame has run.
        listObject.SetActive(false);
        listObject.transform().SetParent(&canvas.transform(), false);
        kiln::RectTransform::Ensure(listObject)
            .SetSizeDelta(s.vertical ? kiln::Vector2{300.0f, s.viewport} : kiln::Vector2{s.viewport, 300.0f});
        if (s.vertical) list = listObject.AddComponent<PelkoEngine::VerticalScrollingPooledList>();
        else list = listObject.AddComponent<PelkoEngine::HorizontalScrollingPooledList>();
        list->_owner = &owner->gameObject();
        list->_listElementUIPrefab = &templateObject;
        list->_listElementUIPoolSize = s.poolSize;
        list->_listElementSpacing = s.spacing;
        list->_listElementAllocPadding = s.allocPadding;
        list->_listPadding = s.padding;
        listObject.SetActive(true);
    }

    // Scroll distance from the list's start (down for vertical, right for horizontal).
    void ScrollTo(float distance) {
        // Moves the content directly instead of sending input. Content goes up (positive y) to
        // reveal lower elements and left (negative x) to reveal those on the right; the step lets
        // the list react.
        list->_pContent()->SetAnchoredPosition(settings.vertical ? kiln::Vector2{0.0f, distance} : kiln::Vector2{-distance, 0.0f});
        world.Step(1);
    }
    int ActiveWidgetCount() const {
        // Counts widgets active in the scene rather than entries, so an entry without a widget or
        // with a deactivated one is left out.
        int n = 0;
        for (const auto& entry : list->_pActiveElementUIs())
            if (auto* go = entry._go.Get(); go && go->activeInHierarchy()) ++n;
        return n;
    }
    // Keeps the list's entry order, which need not be the index order.
    Indices EntryIndices() const {
        Indices result;
        for (const auto& entry : list->_pActiveElementUIs()) result.push_back(entry._idx);
        return result;
    }

    ListSettings settings;
    kiln::test::World world;
    PooledListTestOwner* owner = nullptr;
    ScrollingPooledListBase* list = nullptr;
};

TEST(PooledListTest, BuildsItsScrollStructureAndFillsTheVisibleWindow) {
    ListWorld w(ListSettings{});
    ScrollingPooledListBase& list = *w.list;

    kiln::RectTransform* viewport = list._pViewport();
    kiln::RectTransform* content = list._pContent();
    ASSERT_TRUE(viewport && content);
    EXPECT_EQ(viewport->gameObject().name(), "ScrollRect");
    EXPECT_EQ(content->gameObject().name(), "Content");
    EXPECT_TRUE(content->transform().parent() == &viewport->transform());
    kiln::ScrollRect* scrollRect = list._pScrollRect();
    ASSERT_NE(scrollRect, nullptr);
    EXPECT_TRUE(scrollRect->vertical());
    EXPECT_FALSE(scrollRect->horizontal());
    EXPECT_EQ(scrollRect->content(), content);
    // 1000 strides less the spacing after the last element: 109,990.
    EXPECT_EQ(content->rect().height, 110.0f * 1000 - 10.0f);

    EXPECT_EQ(list._pListElementSize(), 100.0f);
    EXPECT_EQ(list._pViewportSize(), 500.0f);
    EXPECT_EQ(list._pActiveElementCountTarget(), 7) << "2 x 1 + trunc(500 / 110) + 1";
    // At scroll 0 the first index is trunc(0 / 110) - 1 = -1, clamped to 0. The clamp moves the
    // window without shortening it, so 7 elements from 0 are shown.
    EXPECT_EQ(w.owner->ShownIndices(), Range(0, 6));
    EXPECT_EQ(w.ActiveWidgetCount(), 7);
    for (const auto& entry : list._pActiveElementUIs()) {
        ASSERT_TRUE(entry._go);
        EXPECT_EQ(entry._go->name(), "Element");
        EXPECT_TRUE(entry._go->transform().parent() == &content->transform());
    }
}

// The window numbers of a list with element size 100, spacing 10, viewport 500
// and one element of allocation padding on each side.
TEST(PooledListTest, TheWindowFollowsTheContentPosition) {
    struct Case {
        int count;
        float scroll;
        int first;
        Indices shown;
    };
    const Case cases[] = {
        {1000, 0.0f, 0, Range(0, 6)},
        {1000, 230.0f, 1, Range(1, 7)},            // trunc(230 / 110) - 1
        {1000, 55000.0f, 499, Range(499, 505)},
        {1000, 109450.0f, 994, Range(994, 999)},   // the end: fewer than the target remain
        {3, 0.0f, 0, Range(0, 2)},                 // trunc(0 / 110) - 1 = -1, clamped to 0
        {3, 230.0f, 1, Range(1, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("count " + std::to_string(c.count) + " at " + std::to_string(c.scroll));
        ListSettings s;
        s.count = c.count;
        // A new list for each case, so each one jumps from the start straight to its position with
        // no widgets left by the case before.
        ListWorld w(s);
        w.ScrollTo(c.scroll);
        // With 3 elements the content is 320 long, less than the viewport, yet its position is
        // still followed: at 230 the first index is 2 - 1 = 1.
        EXPECT_EQ(w.list->_pActiveElementFirst(), c.first);
        EXPECT_EQ(w.owner->ShownIndices(), c.shown);
        EXPECT_EQ(w.ActiveWidgetCount(), static_cast<int>(c.shown.size()));
    }
}

// Scrolling through all 1,000 elements keeps at most the count target alive,
// from a pool that never grows.
TEST(PooledListTest, ScrollingThroughAThousandElementsKeepsOnlyTheWindowAlive) {
    ListWorld w(ListSettings{});
    // Created after the list, so only errors raised while scrolling are counted.
    kiln::test::LogCapture log;
    PrefabPool* pool = w.list->_pListElementUIPool();
    ASSERT_NE(pool, nullptr);
    ASSERT_EQ(pool->_pPoolSize(), 7);

    // The limit is the content length less the viewport: 109,990 - 500 = 109,490. Steps of 37 are
    // shorter than a stride of 110, so the window moves by at most one element at a time and no
    // first index is skipped.
    for (float scroll = 0.0f; scroll <= 109490.0f; scroll += 37.0f) {
        w.ScrollTo(scroll);
        const int first = w.list->_pActiveElementFirst();
        // At the end first is 994 and first + 6 would be 1000, so the range stops at 999, the last
        // index.
        const int last = std::min(first + 6, 999);
        ASSERT_EQ(w.owner->ShownIndices(), Range(first, last)) << "at scroll " << scroll;
        ASSERT_LE(w.ActiveWidgetCount(), 7);
    }
    EXPECT_EQ(w.list->_pActiveElementFirst(), 994);
    EXPECT_EQ(pool->_pPoolSize(), 7);
    EXPECT_EQ(pool->_pActiveCount(), 6);
    EXPECT_EQ(log.Count(kiln::LogType::Error), 0) << log.Dump();
}

// The same, scrolled the way a player does: mouse drags on the list (which
// sits at the screen's centre, 300 x 500 of a 1280 x 720 screen).
TEST(PooledListTest, DraggingTheListKeepsOnlyTheWindowAlive) {
    ListWorld w(ListSettings{});
    kiln::test::LogCapture log;
    kiln::GameObject& events = w.world.CreateObject("EventSystem");
    events.AddComponent<kiln::EventSystem>();
    events.AddComponent<kiln::StandaloneInputModule>();
    w.list->_pScrollRect()->SetInertia(false);
    kiln::ScriptedInputSource& input = w.world.input();

    for (int drag = 0; drag < 3; ++drag) {
        // The list covers y 110 to 610 on screen, so a drag from 120 to 600 stays inside it. The
        // step before the press keeps the move back to 120 from counting as part of the drag.
        input.SetMousePosition({640.0f, 120.0f});
        w.world.Step(1);
        input.PressMouse();
        w.world.Step(1);
        for (float y = 140.0f; y <= 600.0f; y += 20.0f) {
            input.SetMousePosition({640.0f, y});
            w.world.Step(1);
            const int first = w.list->_pActiveElementFirst();
            ASSERT_EQ(w.owner->ShownIndices(), Range(first, first + 6)) << "drag " << drag << " at " << y;
            ASSERT_LE(w.ActiveWidgetCount(), 7);
        }
        input.ReleaseMouse();
        w.world.Step(2);
    }

    const float scroll = w.list->_pContent()->anchoredPosition().y;
    EXPECT_GT(scroll, 1000.0f) << "three drags of up to 480 pixels each";
    // Checks the window against the content position itself, not only against the list's own first
    // index. Past 1000 no clamp to 0 is needed: 1400 would give 12 - 1 = 11.
    const int expectedFirst = static_cast<int>(scroll / 110.0f) - 1;
    EXPECT_EQ(w.list->_pActiveElementFirst(), expectedFirst);
    EXPECT_EQ(w.owner->ShownIndices(), Range(expectedFirst, expectedFirst + 6));
    EXPECT_EQ(w.list->_pListElementUIPool()->_pPoolSize(), 7);
    EXPECT_EQ(log.Count(kiln::LogType::Error), 0) << log.Dump();
}

TEST(PooledListTest, ScrollingBackOneElementReusesTheFreedEntry) {
    ListWorld w(ListSettings{});
    w.ScrollTo(230.0f);
    ASSERT_EQ(w.owner->ShownIndices(), Range(1, 7));
    const Indices entriesBefore = w.EntryIndices();
    const auto slotOf7 = std::find(entriesBefore.begin(), entriesBefore.end(), 7) - entriesBefore.begin();
    w.owner->journal.clear();

    w.ScrollTo(120.0f);   // trunc(120 / 110) - 1 = 0
    // The release must come before the fill: the 7 pooled widgets are all in use, so element 0 can
    // only get the one that 7 gives up. Elements 1 to 6 stay in the window and get no calls.
    EXPECT_EQ(w.owner->journal, (std::vector<std::string>{"-7", "+0"}));
    // The entry is reused in place, so entries are not sorted by index: 0 now sits where 7 was.
    EXPECT_EQ(w.EntryIndices()[static_cast<std::size_t>(slotOf7)], 0);
    EXPECT_EQ(w.owner->ShownIndices(), Range(0, 6));
}

TEST(PooledListTest, ElementsArePlacedAtTheirSlotsWithThePadding) {
    ListSettings s;
    s.padding = kiln::RectOffset{5, 7, 20, 30};
    ListWorld w(s);
    EXPECT_EQ(w.list->_pContent()->rect().height, 110.0f * 1000 + 20.0f - 10.0f + 30.0f);

    for (const int index : {0, 3}) {
        SCOPED_TRACE(index);
        kiln::GameObject* widget = w.owner->shown.at(index).Get();
        ASSERT_NE(widget, nullptr);
        const kiln::RectTransform& r = *kiln::RectTransform::Of(*widget);
        const float top = 110.0f * static_cast<float>(index) + 20.0f;
        // Both anchors lie on the content's top edge, so offsets run downwards as negative
        // numbers: index 3 has its top at 330 + 20 = 350 and its bottom at 450, giving -350 and
        // -450.
        EXPECT_EQ(r.anchorMin(), (kiln::Vector2{0.0f, 1.0f}));
        EXPECT_EQ(r.anchorMax(), (kiln::Vector2{1.0f, 1.0f}));
        EXPECT_EQ(r.offsetMax().y, -top);
        EXPECT_EQ(r.offsetMin().y, -(top + 100.0f));
        EXPECT_EQ(r.offsetMin().x, 5.0f);
        EXPECT_EQ(r.offsetMax().x, 7.0f) << "the far padding widens the element outwards";
    }
}

// The template may be a template asset; its width is read from a copy.
TEST(PooledListTest, AHorizontalListFromATemplateAssetScrollsRightwards) {
    kiln::test::World world;
    kiln::GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<kiln::Canvas>();
    auto* owner = world.CreateObject("Owner").AddComponent<PooledListTestOwner>();
    owner->count = 50;
    // Of this size only the width of 80 counts along the axis; with the spacing of 20 set below
    // the stride is 100.
    kiln::Prefab* cell = kiln::Prefab::CreateFromText(
        R"({"objects": [{"id": 1, "name": "Cell",
            "components": [{"type": "RectTransform", "fields": {"sizeDelta": [80, 120]}}]}]})",
        "Resources/Cell.prefab.json", "Cell");
    ASSERT_NE(cell, nullptr);

    kiln::GameObject& listObject = world.CreateObject("List");
    listObject.SetActive(false);
    listObject.transform().SetParent(&canvas.transform(), false);
    kiln::RectTransform::Ensure(listObject).SetSizeDelta({400.0f, 120.0f});
    auto* list = listObject.AddComponent<PelkoEngine::HorizontalScrollingPooledList>();
    list->_owner = owner;   // the owner component itself
    list->_listElementUIPrefab = cell;
    list->_listElementUIPoolSize = 8;
    list->_listElementSpacing = 20.0f;
    list->_listPadding = kiln::RectOffset{10, 0, 0, 0};
    listObject.SetActive(true);

    EXPECT_EQ(list->_pListElementSize(), 80.0f);
    // The allocation padding is left unset and adds nothing: 400 / 100 = 4, plus 1.
    EXPECT_EQ(list->_pActiveElementCountTarget(), 5) << "trunc(400 / 100) + 1";
    EXPECT_EQ(owner->ShownIndices(), Range(0, 4));
    EXPECT_EQ(list->_pContent()->rect().width, 100.0f * 50 + 10.0f - 20.0f);
    const kiln::RectTransform& second = *kiln::RectTransform::Of(*owner->shown.at(1).Get());
    // Index 1 starts at 1 x 100 + 10 = 110 and ends 80 further on.
    EXPECT_EQ(second.offsetMin().x, 110.0f);
    EXPECT_EQ(second.offsetMax().x, 190.0f);

    list->_pContent()->SetAnchoredPosition({-350.0f, 0.0f});
    world.Step(1);
    EXPECT_EQ(owner->ShownIndices(), Range(3, 7));
}

// An empty list has first index -1: it must fill nothing, not index -1.
TEST(PooledListTest, AnEmptyListFillsNothing) {
    ListSettings s;
    s.count = 0;
    ListWorld w(s);
    w.ScrollTo(0.0f);
    EXPECT_EQ(w.list->_pActiveElementFirst(), -1);
    EXPECT_TRUE(w.owner->journal.empty());
    EXPECT_TRUE(w.list->_pActiveElementUIs().empty());

    w.owner->count = 3;
    // The new count takes effect within the call: no frame is stepped before the check.
    w.list->OnElementCountChanged();
    EXPECT_EQ(w.owner->ShownIndices(), Range(0, 2));
    w.owner->count = 0;
    w.list->OnElementCountChanged();
    w.world.Step(1);
    EXPECT_TRUE(w.owner->ShownIndices().empty());
    EXPECT_TRUE(w.list->_pActiveElementUIs().empty());
    // The journal is not cleared in this test, so this covers the list's whole life; "+-1" is what
    // filling index -1 would have written.
    EXPECT_EQ(std::count(w.owner->journal.begin(), w.owner->journal.end(), "+-1"), 0);
}

// A template without height, or spacing that cancels it, gives no stride to
// divide by: the list shows nothing instead of dividing by zero.
TEST(PooledListTest, AListWithoutAStrideShowsNothing) {
    // In the first case size plus spacing is still 10, yet nothing may be shown: a zero size is
    // enough by itself. In the second the sum is 0.
    struct Case {
        const char* label;
        float elementSize;
        float spacing;
    };
    const Case cases[] = {
        {"zero element size", 0.0f, 10.0f},
        {"negative spacing cancels the size", 100.0f, -100.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ListSettings s;
        s.elementSize = c.elementSize;
        s.spacing = c.spacing;
        ListWorld w(s);
        w.ScrollTo(230.0f);
        EXPECT_TRUE(w.owner->journal.empty());
        EXPECT_EQ(w.ActiveWidgetCount(), 0);
        // Dividing by a zero stride would give an infinite float, whose conversion to int is
        // undefined; the target must still be a usable count.
        EXPECT_GE(w.list->_pActiveElementCountTarget(), 0);
    }
}

// A pool smaller than the window serves what it can and never grows.
TEST(PooledListTest, AnExhaustedPoolLeavesTheRestEmptyWithoutGrowing) {
    ListSettings s;
    s.poolSize = 3;
    ListWorld w(s);
    kiln::test::LogCapture log;
    // The fill starts at the lowest index and stops when the pool is used up: 3 of the 7 wanted.
    EXPECT_EQ(w.owner->ShownIndices(), Range(0, 2));
    w.ScrollTo(230.0f);
    // The window is now 1 to 7. Element 0 gives up its widget, 1 and 2 keep theirs, and 3 takes
    // the freed one; 4 to 7 stay without.
    EXPECT_EQ(w.owner->ShownIndices(), Range(1, 3));
    EXPECT_EQ(w.list->_pListElementUIPool()->_pPoolSize(), 3);
    EXPECT_EQ(log.Count(kiln::LogType::Error), 0) << log.Dump();
}

// An owner that changes its count from inside its fill callback must not
// corrupt the walk: the list settles on the new count afterwards.
TEST(PooledListTest, ACountChangeFromInsideTheOwnersCallbackIsAppliedAfterTheWalk) {
    ListSettings s;
    s.count = 0;
    ListWorld w(s);
    // The count falls from 10 to 2 while the list is still filling, just as index 1 is handed out.
    // The nested call must not change the entries under the running walk.
    w.owner->onInitialise = [&](int index) {
        if (index != 1) return;
        w.owner->count = 2;
        w.list->OnElementCountChanged();
    };
    w.owner->count = 10;
    w.list->OnElementCountChanged();

    // The outcome matches a count of 2 from the start: nothing beyond index 1 stays filled.
    EXPECT_EQ(w.owner->ShownIndices(), Range(0, 1));
    EXPECT_EQ(w.EntryIndices().size(), 2u);
    EXPECT_EQ(w.ActiveWidgetCount(), 2);
}

TEST(PooledListTest, DestroyAllActiveElementUIsClearsAndReturnsEveryWidget) {
    ListWorld w(ListSettings{});
    w.list->DestroyAllActiveElementUIs();
    EXPECT_TRUE(w.owner->ShownIndices().empty());
    EXPECT_TRUE(w.list->_pActiveElementUIs().empty());
    EXPECT_EQ(w.list->_pListElementUIPool()->_pActiveCount(), 0);

    // The refill comes with a changed first index, here from 0 to 1.
    w.ScrollTo(230.0f);
    EXPECT_EQ(w.owner->ShownIndices(), Range(1, 7)) << "the next window change fills it again";
}

// A widget with its own canvas is hidden by switching the canvas off, so it
// stays awake; others are deactivated.
TEST(PooledListTest, WidgetsWithTheirOwnCanvasAreHiddenByTheCanvas) {
    kiln::test::World world;
    kiln::GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<kiln::Canvas>();
    auto* owner = world.CreateObject("Owner").AddComponent<PooledListTestOwner>();
    owner->count = 3;   // so a released widget is not handed out again
    // Nested under the canvas: a root canvas would take the screen's size.
    kiln::GameObject& templateObject = world.CreateObject("ElementTemplate");
    templateObject.SetActive(false);
    templateObject.transform().SetParent(&canvas.transform(), false);
    kiln::RectTransform::Ensure(templateObject).SetSizeDelta({300.0f, 100.0f});
    templateObject.AddComponent<kiln::Canvas>();
    kiln::GameObject& listObject = world.CreateObject("List");
    listObject.SetActive(false);
    listObject.transform().SetParent(&canvas.transform(), false);
    kiln::RectTransform::Ensure(listObject).SetSizeDelta({300.0f, 500.0f});
    auto* list = listObject.AddComponent<PelkoEngine::VerticalScrollingPooledList>();
    list->_owner = &owner->gameObject();
    list->_listElementUIPrefab = &templateObject;
    list->_listElementUIPoolSize = 7;
    list->_listElementSpacing = 10.0f;
    list->_listElementAllocPadding = 1;
    listObject.SetActive(true);

    // Held here because the owner's map drops index 0 when its widget is released.
    kiln::Ref<kiln::GameObject> zero = owner->shown.at(0);
    ASSERT_TRUE(zero);
    EXPECT_TRUE(zero->activeSelf());
    EXPECT_TRUE(zero->GetComponent<kiln::Canvas>()->enabled());

    // The first index becomes 1, so with a count of 3 the window is 1 to 2 and the widget of
    // element 0 lies unused in the pool.
    list->_pContent()->SetAnchoredPosition({0.0f, 230.0f});
    world.Step(1);
    ASSERT_EQ(owner->shown.count(0), 0u);
    EXPECT_TRUE(zero->activeSelf()) << "hidden by its canvas, still awake";
    EXPECT_FALSE(zero->GetComponent<kiln::Canvas>()->enabled());
}

}  // namespace
}  // namespace presentation_test
