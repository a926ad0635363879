/*
 * Drives the UI event path from scripted input to handlers and checks who receives what, and in
 * which order. A test places images, buttons or probes on a canvas, sets mouse or touch state and
 * steps the world. The event system then raycasts the canvases and calls handlers on the object
 * hit or on one above it. Results come back through click counters captured by reference and
 * through a static journal that the fixture clears before each test. Input has to be set before
 * the step that should see it, and a press and its release are seen in separate steps.
 */
#include "engine/ui/EventSystem.h"

#include "engine/ui/BaseInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/StandaloneInputModule.h"

#include "engine/core/Registration.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/test/World.h"

#include "tests/engine/ui/UiScene.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kiln::test {

// Records every pointer event it gets as "Name:Event".
class UiEventProbe final : public Behaviour,
                           public IPointerEnterHandler,
                           public IPointerExitHandler,
                           public IPointerDownHandler,
                           public IPointerUpHandler,
                           public IPointerClickHandler,
                           public IInitializePotentialDragHandler,
                           public IBeginDragHandler,
                           public IDragHandler,
                           public IEndDragHandler,
                           public IScrollHandler {
    KILN_COMPONENT(test::UiEventProbe, Behaviour);

public:
    // One list for all probes, so events on different objects keep their relative order. It
    // outlives the worlds, which is why the fixture constructor clears it.
    static std::vector<std::string>& Journal() {
        static std::vector<std::string> journal;
        return journal;
    }
    bool throwOnClick = false;

    void OnPointerEnter(PointerEventData&) override { Note("Enter"); }
    void OnPointerExit(PointerEventData&) override { Note("Exit"); }
    void OnPointerDown(PointerEventData&) override { Note("Down"); }
    void OnPointerUp(PointerEventData&) override { Note("Up"); }
    // The click is noted before the throw, so the journal holds it even when the handler fails.
    // The count tells a single click from a double one, as in Click1 and Click2.
    void OnPointerClick(PointerEventData& data) override {
        Note("Click" + std::to_string(data.clickCount));
        if (throwOnClick) throw std::runtime_error("probe failure");
    }
    void OnInitializePotentialDrag(PointerEventData&) override { Note("InitDrag"); }
    void OnBeginDrag(PointerEventData&) override { Note("BeginDrag"); }
    // The horizontal movement is cut to a whole number, so a delta of 6.9 would be noted as Drag6.
    void OnDrag(PointerEventData& data) override { Note("Drag" + std::to_string(static_cast<int>(data.delta.x))); }
    void OnEndDrag(PointerEventData&) override { Note("EndDrag"); }
    void OnScroll(PointerEventData& data) override { Note("Scroll" + std::to_string(static_cast<int>(data.scrollDelta.y))); }

private:
    void Note(const std::string& what) { Journal().push_back(gameObject().name() + ":" + what); }
};

// Counts clicks; a second click handler on the same object as a probe.
class UiClickCounter final : public Behaviour, public IPointerClickHandler {
    KILN_COMPONENT(test::UiClickCounter, Behaviour);

public:
    int clicks = 0;
    void OnPointerClick(PointerEventData&) override { ++clicks; }
};

// One finger held where the test puts it, whatever the real input says.
class FixedTouchInput final : public BaseInput {
    KILN_COMPONENT(test::FixedTouchInput, BaseInput);

public:
    Touch touch;
    bool down = false;
    // An ended touch still counts as one although the finger is up, otherwise the module would
    // find no touch and miss the release. The count stays at one until the test changes the phase
    // or the finger.
    int touchCount() const override { return down || touch.phase == TouchPhase::Ended ? 1 : 0; }
    Touch GetTouch(int) const override { return touch; }
    // Reports no mouse, so that touch is the only pointer this input offers.
    bool mousePresent() const override { return false; }
};

namespace {

using Journal = std::vector<std::string>;

// The world is declared first because the canvas and the event system are made in it while the
// members are initialised. Both are references to objects that live in that world.
struct UiEventsTest : ::testing::Test {
    UiWorld world;
    Canvas& canvas = MakeCanvas(world);
    EventSystem& events = MakeEventSystem(world);

    UiEventsTest() { UiEventProbe::Journal().clear(); }

    // The image gives the button an area that raycasts can hit. The listener keeps a reference to
    // the caller's counter, so the counter must still exist whenever a click can arrive.
    Button& MakeButton(Transform& parent, std::string_view name, Vector2 position, Vector2 size, int& clicks) {
        Image& image = MakeImage(parent, name, position, size);
        Button& button = *image.gameObject().AddComponent<Button>();
        button.onClick().AddListener([&clicks] { ++clicks; });
        return button;
    }

    // The main camera at the origin looking along +z, and a world-space sign
    // 10 units ahead, 2 wide and 1 high, all one button counting `clicks`.
    Camera& MakeEye() {
        GameObject& eye = world.CreateObject("Eye");
        eye.SetTag(Camera::kMainCameraTag);
        return *eye.AddComponent<Camera>();
    }
    // No camera is assigned to the sign here, so its hits depend on the main camera that MakeEye
    // tags. The button has the same 200 x 100 units as the canvas and so fills it.
    Canvas& MakeSign(int& clicks) {
        Canvas& sign = MakeCanvas(world, "Sign");
        sign.SetRenderMode(Canvas::RenderMode::WorldSpace);
        sign.rectTransform().SetSizeDelta({200, 100});
        sign.transform().SetPosition({0, 0, 10});
        sign.transform().SetLocalScale({0.01f, 0.01f, 0.01f});
        MakeButton(sign.transform(), "Open", {0, 0}, {200, 100}, clicks);
        return sign;
    }
};

// The button covers x from -50 to 50 and y from -20 to 20, so (10, 5) is still on it and (300, 0)
// is well outside. A click needs both points on the button and the button usable.
TEST_F(UiEventsTest, ButtonClicksOnlyWhenPressedAndReleasedOverItWhileInteractable) {
    struct Case {
        const char* name;
        std::function<void(Button&)> setup;
        Vector2 press, release;   // canvas points
        int clicks;
    };
    const Case cases[] = {
        {"press and release on it", [](Button&) {}, {0, 0}, {10, 5}, 1},
        {"released elsewhere", [](Button&) {}, {0, 0}, {300, 0}, 0},
        {"pressed elsewhere, released on it", [](Button&) {}, {300, 0}, {0, 0}, 0},
        {"not interactable", [](Button& b) { b.SetInteractable(false); }, {0, 0}, {0, 0}, 0},
        {"a canvas group above says not interactable",
         [](Button& b) { b.transform().parent()->gameObject().AddComponent<CanvasGroup>()->SetInteractable(false); },
         {0, 0}, {0, 0}, 0},
        {"button disabled", [](Button& b) { b.SetEnabled(false); }, {0, 0}, {0, 0}, 0},
        {"object inactive", [](Button& b) { b.gameObject().SetActive(false); }, {0, 0}, {0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A separate world per case, because the setups disable or deactivate objects for good.
        // The click goes to this world and not to the fixture's.
        UiWorld caseWorld;
        Canvas& caseCanvas = MakeCanvas(caseWorld);
        MakeEventSystem(caseWorld);
        int clicks = 0;
        RectTransform& panel = MakeRect(caseCanvas.transform(), "Panel", {0, 0}, {400, 400});
        Button& button = MakeButton(panel.transform(), "Play", {0, 0}, {100, 40}, clicks);
        c.setup(button);
        ClickAt(caseWorld, ScreenOf(c.press), ScreenOf(c.release));
        EXPECT_EQ(clicks, c.clicks);
        // Holds for all cases, so a release away from the button must also end the pressed state.
        EXPECT_FALSE(button.isPressed());
    }
}

// Press and release are stepped separately to look at the state between them. Selection happens on
// the press, before any click exists.
TEST_F(UiEventsTest, ButtonIsPressedFromDownToUpAndGetsSelected) {
    int clicks = 0;
    Button& button = MakeButton(canvas.transform(), "Play", {0, 0}, {100, 40}, clicks);
    world.input().SetMousePosition(ScreenOf({0, 0}));
    world.input().PressMouse(0);
    world.Step();
    EXPECT_TRUE(button.isPressed());
    EXPECT_EQ(events.currentSelectedGameObject(), &button.gameObject());
    EXPECT_TRUE(events.IsPointerOverGameObject());
    world.input().ReleaseMouse(0);
    world.Step();
    EXPECT_FALSE(button.isPressed());
    EXPECT_EQ(clicks, 1);

    ClickAt(world, ScreenOf({300, 250}));   // a press on nothing clears the selection
    EXPECT_EQ(events.currentSelectedGameObject(), nullptr);
    EXPECT_FALSE(events.IsPointerOverGameObject());
}

// The curtain covers the button completely, so the click count tells whether the curtain took the
// hit. Order alone is not enough to block: the image must be a raycast target and its canvas group
// must block raycasts, otherwise the hit goes on to the button below.
TEST_F(UiEventsTest, HigherSortingOrderOverlayBlocksWhatIsUnderIt) {
    struct Case {
        const char* name;
        int overlayOrder;
        bool overlayTakesRaycasts;
        bool overlayGroupBlocks;
        int clicks;
    };
    const Case cases[] = {
        {"overlay above blocks", 1, true, true, 0},
        {"overlay above without a raycast target", 1, false, true, 1},
        {"overlay above in a group that lets raycasts through", 1, true, false, 1},
        {"overlay below", -1, true, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiWorld caseWorld;
        MakeEventSystem(caseWorld);
        Canvas& game = MakeCanvas(caseWorld, "Game", 0);
        Canvas& overlay = MakeCanvas(caseWorld, "Overlay", c.overlayOrder);
        int clicks = 0;
        MakeButton(game.transform(), "Play", {0, 0}, {100, 40}, clicks);
        Image& curtain = MakeImage(overlay.transform(), "Curtain", {0, 0}, {800, 600});
        curtain.SetRaycastTarget(c.overlayTakesRaycasts);
        overlay.gameObject().AddComponent<CanvasGroup>()->SetBlocksRaycasts(c.overlayGroupBlocks);
        ClickAt(caseWorld, ScreenOf({0, 0}));
        EXPECT_EQ(clicks, c.clicks);
    }
}

// The point (60, 60) lies in all three images: Back and Front reach from -100 to 100, Late from
// -50 to 150. The order of the hits is then decided by drawing order alone.
TEST_F(UiEventsTest, RaycastsComeTopmostFirstInDrawingOrder) {
    RectTransform& panel = MakeRect(canvas.transform(), "Panel", {0, 0}, {400, 400});
    Image& back = MakeImage(panel.transform(), "Back", {0, 0}, {200, 200});
    Image& front = MakeImage(panel.transform(), "Front", {0, 0}, {200, 200});
    Image& late = MakeImage(canvas.transform(), "Late", {50, 50}, {200, 200});   // a later sibling of the panel

    PointerEventData data;
    data.position = ScreenOf({60, 60});
    std::vector<RaycastResult> hits;
    // Each call raycasts again and refills hits, so the checks on hits that follow a names() call
    // look at that latest result.
    auto names = [&] {
        events.RaycastAll(data, hits);
        std::vector<std::string> out;
        for (const RaycastResult& h : hits) out.push_back(h.gameObject->name());
        return out;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"Late", "Front", "Back"}));   // the panel has no graphic
    EXPECT_EQ(hits[0].index, 0);
    EXPECT_GT(hits[0].depth, hits[1].depth);
    // Depth counts graphics in drawing order: Back 0, Front 1, Late 2. The panel draws nothing and
    // takes no number.
    EXPECT_EQ(late.depth(), 2);
    EXPECT_EQ(back.depth(), 0);

    // As the first child Front is drawn before Back, which puts Back on top. Late stays ahead
    // because it follows the whole panel.
    front.transform().SetAsFirstSibling();
    EXPECT_EQ(names(), (std::vector<std::string>{"Late", "Back", "Front"}));
    // A nested canvas that overrides sorting sorts on its own, above order 0.
    Canvas& raised = *front.gameObject().AddComponent<Canvas>();
    raised.SetOverrideSorting(true);
    raised.SetSortingOrder(1);
    EXPECT_EQ(names(), (std::vector<std::string>{"Front", "Late", "Back"}));
    EXPECT_EQ(hits[0].sortingOrder, 1);
    // A disabled canvas takes no raycasts.
    raised.SetEnabled(false);
    // Front drops out with its disabled canvas and does not fall back to the outer canvas, though
    // that one is still enabled.
    EXPECT_EQ(names(), (std::vector<std::string>{"Late", "Back"}));
    canvas.SetEnabled(false);
    EXPECT_TRUE(names().empty());
}

// Both clicks land on the label, which reaches 25 units from the centre, yet the journal names the
// card. Moving from (0, 0) to (5, 0) adds no Enter or Exit, and leaving for x = 300 gives the
// single Exit.
TEST_F(UiEventsTest, PointerEventsComeInOrderAndBubbleToTheHandler) {
    Image& card = MakeImage(canvas.transform(), "Card", {0, 0}, {200, 200});
    card.gameObject().AddComponent<UiEventProbe>();
    Image& label = MakeImage(card.transform(), "Label", {0, 0}, {50, 50});   // no handlers: events bubble to Card
    (void)label;

    world.input().SetMousePosition(ScreenOf({0, 0}));
    world.Step();
    ClickAt(world, ScreenOf({0, 0}));
    ClickAt(world, ScreenOf({5, 0}));   // within 0.3 s: the second click
    world.input().SetMousePosition(ScreenOf({300, 0}));
    world.Step();
    EXPECT_EQ(UiEventProbe::Journal(), (Journal{"Card:Enter", "Card:Down", "Card:InitDrag", "Card:Up", "Card:Click1",
                                                "Card:Down", "Card:InitDrag", "Card:Up", "Card:Click2", "Card:Exit"}));
}

// The press belongs to the button and the drag to the list above it, which is why the list gets
// InitDrag but no Down. Once the drag begins, the button loses the press, so neither a click nor
// an Up is noted.
TEST_F(UiEventsTest, DragBeginsPastTheThresholdAndEndsTheClickOfAnotherPressTarget) {
    Image& list = MakeImage(canvas.transform(), "List", {0, 0}, {400, 400});
    list.gameObject().AddComponent<UiEventProbe>();
    int clicks = 0;
    MakeButton(list.transform(), "Item", {0, 0}, {200, 50}, clicks);
    events.SetPixelDragThreshold(10);

    world.input().SetMousePosition(ScreenOf({0, 0}));
    world.input().PressMouse(0);
    world.Step();
    world.input().SetMousePosition(ScreenOf({6, 0}));   // under the threshold
    world.Step();
    // Twelve units from the press point is past the threshold of 10, so BeginDrag and the first
    // Drag come in this step. The delta counts from the last frame, not from the press: 12 - 6 =
    // 6, then 20 - 12 = 8.
    world.input().SetMousePosition(ScreenOf({12, 0}));
    world.Step();
    world.input().SetMousePosition(ScreenOf({20, 0}));
    world.Step();
    world.input().ReleaseMouse(0);
    world.Step();
    EXPECT_EQ(clicks, 0);   // the drag took the press away from the button
    EXPECT_EQ(UiEventProbe::Journal(),
              (Journal{"List:Enter", "List:InitDrag", "List:BeginDrag", "List:Drag6", "List:Drag8", "List:EndDrag"}));
}

// The pointer first reaches the area in the same step as the wheel turns, and Enter must still
// come before Scroll.
TEST_F(UiEventsTest, ScrollWheelGoesToTheScrollHandler) {
    MakeImage(canvas.transform(), "Area", {0, 0}, {200, 200}).gameObject().AddComponent<UiEventProbe>();
    world.input().SetMousePosition(ScreenOf({0, 0}));
    world.input().Scroll({0, 2});
    world.Step();
    EXPECT_EQ(UiEventProbe::Journal(), (Journal{"Area:Enter", "Area:Scroll2"}));
}

// Disabling the only event system leaves no current one, so input reaches nobody.
TEST_F(UiEventsTest, DisabledEventSystemSendsNothing) {
    int clicks = 0;
    MakeButton(canvas.transform(), "Play", {0, 0}, {100, 40}, clicks);
    EXPECT_EQ(EventSystem::current(), &events);
    events.SetEnabled(false);
    EXPECT_EQ(EventSystem::current(), nullptr);
    ClickAt(world, ScreenOf({0, 0}));
    EXPECT_EQ(clicks, 0);

    // A press made while it was off does not turn into a click later.
    world.input().SetMousePosition(ScreenOf({0, 0}));
    world.input().PressMouse(0);
    world.Step();
    // Enabled between press and release, so the system sees only the release. The full click at
    // the end shows that it works normally again.
    events.SetEnabled(true);
    world.input().ReleaseMouse(0);
    world.Step();
    EXPECT_EQ(clicks, 0);
    ClickAt(world, ScreenOf({0, 0}));
    EXPECT_EQ(clicks, 1);
}

// Two systems acting on the same input would count the click twice. Deactivating the newer one
// hands the role back to the first.
TEST_F(UiEventsTest, TheLastEnabledEventSystemIsCurrentAndTheOnlyOneThatRuns) {
    int clicks = 0;
    MakeButton(canvas.transform(), "Play", {0, 0}, {100, 40}, clicks);
    EventSystem& second = MakeEventSystem(world);
    EXPECT_EQ(EventSystem::current(), &second);
    ClickAt(world, ScreenOf({0, 0}));
    EXPECT_EQ(clicks, 1);   // not twice
    second.gameObject().SetActive(false);
    EXPECT_EQ(EventSystem::current(), &events);
}

TEST_F(UiEventsTest, ReplacedInputSourceDrivesAClick) {
    int clicks = 0;
    MakeButton(canvas.transform(), "Play", {0, 0}, {100, 40}, clicks);
    FixedTouchInput& finger = *world.CreateObject("Finger").AddComponent<FixedTouchInput>();
    // From here the module asks this component for input instead of its own. The mouse position
    // set below lies off the button, so a click can only come from the finger.
    events.currentInputModule()->SetInputOverride(&finger);
    EXPECT_EQ(events.currentInputModule()->input(), &finger);
    world.input().SetMousePosition(ScreenOf({300, 250}));   // the real mouse is ignored

    finger.touch.fingerId = 3;
    finger.touch.position = ScreenOf({10, 0});
    finger.touch.phase = TouchPhase::Began;
    finger.down = true;
    world.Step();
    // Pointers are looked up by finger id, so 3 is the id set above and not an index. Once the
    // touch has ended, the same id is over nothing.
    EXPECT_TRUE(events.IsPointerOverGameObject(3));
    finger.touch.phase = TouchPhase::Ended;
    finger.down = false;
    world.Step();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(events.IsPointerOverGameObject(3));

    events.currentInputModule()->SetInputOverride(nullptr);   // back to the module's own BaseInput
    EXPECT_NE(events.currentInputModule()->input(), &finger);
}

// Begin and end fall in separate steps, as with a mouse press. After one step more the count must
// still be one, so a finished touch does not click again.
TEST_F(UiEventsTest, ScriptedTouchIsAPointerLikeTheMouse) {
    int clicks = 0;
    MakeButton(canvas.transform(), "Play", {0, 0}, {100, 40}, clicks);
    world.input().BeginTouch(0, ScreenOf({0, 0}));
    world.Step();
    world.input().EndTouch(0);
    world.Step();
    world.Step();
    EXPECT_EQ(clicks, 1);
}

// The sign is 2 units wide around x = 0, so a point at x = 0.5 is on it and one at x = 1.5 is
// beside it. World points are projected through the camera to get the mouse position.
TEST_F(UiEventsTest, WorldAndCameraCanvasesAreHitThroughTheirCamera) {
    canvas.SetEnabled(false);
    Camera& camera = MakeEye();
    int signClicks = 0;
    MakeSign(signClicks);
    ClickAt(world, camera.WorldToScreenPoint({0.5f, 0.2f, 10}).ToVector2());
    EXPECT_EQ(signClicks, 1);
    ClickAt(world, camera.WorldToScreenPoint({1.5f, 0, 10}).ToVector2());   // beside the sign
    EXPECT_EQ(signClicks, 1);

    // A camera canvas nearer than the sign covers it.
    Canvas& hud = MakeCanvas(world, "Hud");
    hud.SetRenderMode(Canvas::RenderMode::ScreenSpaceCamera);
    hud.SetWorldCamera(&camera);
    // Distance 5 puts this canvas in front of the sign at 10, so its button takes the click and
    // the sign's count stays as it was.
    hud.SetPlaneDistance(5);
    int hudClicks = 0;
    MakeButton(hud.transform(), "Pause", {0, 0}, {100, 100}, hudClicks);
    ClickAt(world, ScreenOf({10, 10}));
    EXPECT_EQ(hudClicks, 1);
    EXPECT_EQ(signClicks, 1);

    camera.gameObject().SetActive(false);   // no camera: the world canvas takes no raycasts
    // With the nearer canvas off as well, the unchanged count is down to the sign itself and not
    // to something covering it.
    hud.SetEnabled(false);
    ClickAt(world, ScreenOf({10, 10}));
    EXPECT_EQ(signClicks, 1);
}

// The wall spans x from -1 to 0 at depth 5. The ray to (-0.5, 0, 10) passes that depth at x =
// -0.25 and meets it, while the ray to x = 0.5 passes at 0.25 and misses.
TEST_F(UiEventsTest, SceneGeometryBlocksCanvasHitsOnlyWhenTheRaycasterSaysSo) {
    canvas.SetEnabled(false);
    Camera& camera = MakeEye();
    int clicks = 0;
    GraphicRaycaster& raycaster = *MakeSign(clicks).GetComponent<GraphicRaycaster>();
    // A wall between the camera and the left half of the sign.
    GameObject& wall = world.CreateObject("Wall");
    wall.transform().SetPosition({-0.5f, 0, 5});
    wall.AddComponent<BoxCollider>()->SetSize({1, 1, 1});
    const Vector2 behindWall = camera.WorldToScreenPoint({-0.5f, 0, 10}).ToVector2();
    const Vector2 inTheOpen = camera.WorldToScreenPoint({0.5f, 0, 10}).ToVector2();

    struct Case {
        GraphicRaycaster::BlockingObjects blocking;
        int clicksBehindWall;
    };
    // The wall has a 3D collider, so only the settings that include 3D objects let it block. The
    // point in the open must click in all four cases.
    const Case cases[] = {{GraphicRaycaster::BlockingObjects::None, 1},
                          {GraphicRaycaster::BlockingObjects::TwoD, 1},
                          {GraphicRaycaster::BlockingObjects::ThreeD, 0},
                          {GraphicRaycaster::BlockingObjects::All, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.blocking));
        raycaster.SetBlockingObjects(c.blocking);
        // The sign's button keeps counting into this same variable, so it is reset before each
        // pair of clicks.
        clicks = 0;
        ClickAt(world, behindWall);
        EXPECT_EQ(clicks, c.clicksBehindWall);
        ClickAt(world, inTheOpen);
        EXPECT_EQ(clicks, c.clicksBehindWall + 1);
    }

    // Geometry behind the sign blocks nothing.
    wall.transform().SetPosition({-0.5f, 0, 15});
    raycaster.SetBlockingObjects(GraphicRaycaster::BlockingObjects::All);
    clicks = 0;
    ClickAt(world, behindWall);
    EXPECT_EQ(clicks, 1);
}

// Both handlers sit on the same object, the counter added after the probe that throws. The
// exception must neither leave the step nor keep the counter from its click.
TEST_F(UiEventsTest, AThrowingHandlerIsLoggedAndTheOthersStillRun) {
    Image& card = MakeImage(canvas.transform(), "Card", {0, 0}, {200, 200});
    card.gameObject().AddComponent<UiEventProbe>()->throwOnClick = true;
    UiClickCounter& counter = *card.gameObject().AddComponent<UiClickCounter>();
    // Set up before the click, so that the exception is logged while the capture exists.
    LogCapture log;
    ClickAt(world, ScreenOf({0, 0}));
    EXPECT_EQ(counter.clicks, 1);
    EXPECT_EQ(log.Count(LogType::Exception, "probe failure"), 1);
}

}  // namespace
}  // namespace kiln::test
