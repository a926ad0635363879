/*
 * Checks how a canvas gets its scale, size and place from the screen, from a camera or from its
 * own transform, and how rects inside it map to screen pixels. A test builds a world, makes a
 * canvas, sets its properties and reads back rects, world corners or screen rects. Most
 * expectations are read straight after the setters, with no frame in between. Only the tests for a
 * moving camera and for the world-space pass run an update first. The remaining tests cover
 * nesting, sorting and lookup of component types by name.
 */
#include "engine/ui/Canvas.h"

#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/test/World.h"

#include "tests/engine/math/MathExpect.h"
#include "tests/engine/ui/UiScene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kiln::test {
namespace {

// The size stays zero while the anchors go to the parent's corners, so the rect equals the area
// between its anchors. A test can then move the anchors alone to place it exactly.
RectTransform& Stretched(Transform& parent) {
    RectTransform& rect = MakeRect(parent, "Full", {0, 0}, {0, 0});
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({1, 1});
    return rect;
}

// Runs one screen and one reference size through the match modes. Each row gives the expected
// scale, and the other expectations follow from it. The half-way row blends the ratios as a
// geometric mean: sqrt(2 * 1.5) = sqrt(3), about 1.732, not the plain average 1.75.
TEST(UiScalerTest, ScaleWithScreenSizeMatchesWidthHeightOrBetween) {
    struct Case {
        const char* name;
        CanvasScaler::ScaleMode mode;
        CanvasScaler::ScreenMatchMode match;
        float matchWidthOrHeight;
        float scale;
    };
    // A 1600 x 900 screen against an 800 x 600 reference: 2x as wide, 1.5x as high.
    const Case cases[] = {
        {"match width", CanvasScaler::ScaleMode::ScaleWithScreenSize, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0, 2},
        {"match height", CanvasScaler::ScaleMode::ScaleWithScreenSize, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 1, 1.5f},
        {"half way (geometric mean)", CanvasScaler::ScaleMode::ScaleWithScreenSize,
         CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0.5f, std::sqrt(3.0f)},
        {"expand", CanvasScaler::ScaleMode::ScaleWithScreenSize, CanvasScaler::ScreenMatchMode::Expand, 0, 1.5f},
        {"shrink", CanvasScaler::ScaleMode::ScaleWithScreenSize, CanvasScaler::ScreenMatchMode::Shrink, 0, 2},
        {"constant pixel size", CanvasScaler::ScaleMode::ConstantPixelSize, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0, 1},
    };
    // A new world for each row keeps the canvas and scaler of one case out of the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        Screen::SetResolution(1600, 900);
        Canvas& canvas = MakeCanvas(world);
        CanvasScaler& scaler = *canvas.gameObject().AddComponent<CanvasScaler>();
        scaler.SetUiScaleMode(c.mode);
        scaler.SetReferenceResolution({800, 600});
        scaler.SetScreenMatchMode(c.match);
        scaler.SetMatchWidthOrHeight(c.matchWidthOrHeight);

        EXPECT_NEAR(canvas.scaleFactor(), c.scale, 1e-4f);
        // The canvas rect is the screen size divided by the scale, centred on its pivot. At scale
        // 2 it is 800 x 450 units starting at (-400, -225), and at scale 1 it is 1600 x 900
        // starting at (-800, -450).
        EXPECT_TRUE(NearRect(canvas.rectTransform().rect(), {-800 / c.scale, -450 / c.scale, 1600 / c.scale, 900 / c.scale}));
        // Stretched content still covers the whole screen; a fixed size scales.
        Vector3 corners[4];
        Stretched(canvas.transform()).GetWorldCorners(corners);
        EXPECT_TRUE(Near(corners[0], {0, 0, 0}, 1e-2f));
        EXPECT_TRUE(Near(corners[2], {1600, 900, 0}, 1e-2f));
        // The null camera stands for an overlay canvas. The box is 100 units wide, so it covers
        // 200 pixels at scale 2 and 150 at 1.5, while its centre stays at the middle of the
        // screen.
        const Rect box = RectTransformUtility::GetScreenRect(MakeRect(canvas.transform(), "Box", {0, 0}, {100, 100}), nullptr);
        EXPECT_NEAR(box.width, 100 * c.scale, 1e-2f);
        EXPECT_TRUE(Near2(box.center(), {800, 450}, 1e-2f));
    }
}

// Anchors are fractions of the parent, so dividing the safe area by the screen size cancels the
// canvas scale. For the first area, x runs from 44 / 1280 = 0.034 to 1236 / 1280 = 0.966, which
// maps back to pixels 44 and 1236 whatever the scaler chose.
TEST(UiScalerTest, PanelAnchoredToTheSafeAreaCoversItAtAnyScale) {
    World world;
    Screen::SetResolution(1280, 720);
    Canvas& canvas = MakeCanvas(world);
    CanvasScaler& scaler = *canvas.gameObject().AddComponent<CanvasScaler>();
    scaler.SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler.SetReferenceResolution({1920, 1080});
    scaler.SetMatchWidthOrHeight(0.5f);
    RectTransform& panel = Stretched(canvas.transform());

    for (const Rect safe : {Rect(44, 21, 1192, 678), Rect(0, 0, 1280, 690)}) {
        SCOPED_TRACE(safe.ToString());
        Screen::SetSafeArea(safe);
        // The area is read back from Screen, so the anchors and the expectation use the value the
        // engine reports.
        const Rect area = Screen::safeArea();
        const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
        panel.SetAnchorMin({area.x / w, area.y / h});
        panel.SetAnchorMax({area.xMax() / w, area.yMax() / h});
        EXPECT_TRUE(NearRect(RectTransformUtility::GetScreenRect(panel, nullptr), area, 1e-2f));
    }
}

// The camera is moved and turned so that a canvas merely placed on the world axes would fail.
// Projecting the canvas corners back through the camera must give the screen corners, with the
// plane distance of 10 as depth.
TEST(UiCanvasTest, CameraCanvasFillsTheCameraViewAtPlaneDistance) {
    UiWorld world;
    GameObject& eye = world.CreateObject("Eye");
    eye.transform().SetPosition({5, 1, -3});
    eye.transform().SetEulerAngles({0, 30, 0});
    Camera& camera = *eye.AddComponent<Camera>();
    Canvas& canvas = MakeCanvas(world);
    canvas.SetRenderMode(Canvas::RenderMode::ScreenSpaceCamera);
    canvas.SetWorldCamera(&camera);
    canvas.SetPlaneDistance(10);
    EXPECT_EQ(canvas.eventCamera(), &camera);
    EXPECT_FALSE(canvas.isScreenOverlay());

    Vector3 corners[4];
    canvas.rectTransform().GetWorldCorners(corners);
    EXPECT_TRUE(Near(camera.WorldToScreenPoint(corners[0]), {0, 0, 10}, 1e-2f));
    EXPECT_TRUE(Near(camera.WorldToScreenPoint(corners[2]), {800, 600, 10}, 1e-2f));

    // The box centre lies (100, 50) from the screen centre (400, 300), so at (500, 350). Half of
    // 200 x 100 to each side puts its lower left corner at (400, 300).
    RectTransform& box = MakeRect(canvas.transform(), "Box", {100, 50}, {200, 100});
    EXPECT_TRUE(NearRect(RectTransformUtility::GetScreenRect(box, &camera), {400, 300, 200, 100}, 1e-2f));
    Vector2 local;
    // Local points count from the box centre: (450, 320) - (500, 350) = (-50, -30). The next two
    // checks step one pixel to either side of the left edge at x = 400.
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(box, {450, 320}, &camera, local));
    EXPECT_TRUE(Near2(local, {-50, -30}, 1e-2f));
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(box, {401, 301}, &camera));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(box, {399, 301}, &camera));

    // The camera moves: the canvas follows in the next frame pass.
    eye.transform().SetPosition({0, 0, 0});
    eye.transform().SetEulerAngles({0, 0, 0});
    // The step runs the pass that places the canvas again. With the camera at the origin and
    // unturned, that is 10 units along +z.
    world.Step();
    EXPECT_TRUE(Near(canvas.transform().position(), {0, 0, 10}, 1e-3f));
}

// In world space the size delta is the canvas size and the screen has no say. With a scale of
// 0.01, 200 x 100 units become 2 x 1 in the world, so around (0, 2, 10) the corners are (-1, 1.5)
// and (1, 2.5).
TEST(UiCanvasTest, WorldSpaceCanvasUsesItsOwnTransformAndSize) {
    UiWorld world;
    Canvas& canvas = MakeCanvas(world);
    canvas.SetRenderMode(Canvas::RenderMode::WorldSpace);
    RectTransform& root = canvas.rectTransform();
    root.SetSizeDelta({200, 100});
    canvas.transform().SetPosition({0, 2, 10});
    canvas.transform().SetLocalScale({0.01f, 0.01f, 0.01f});
    EXPECT_TRUE(NearRect(root.rect(), {-100, -50, 200, 100}));
    EXPECT_FLOAT_EQ(canvas.scaleFactor(), 1);

    Vector3 corners[4];
    root.GetWorldCorners(corners);
    EXPECT_TRUE(Near(corners[0], {-1, 1.5f, 10}));
    EXPECT_TRUE(Near(corners[2], {1, 2.5f, 10}));
    Canvas::ForceUpdateCanvases();   // the pass leaves a world-space canvas where it is
    EXPECT_TRUE(Near(canvas.transform().position(), {0, 2, 10}));
}

// A nested canvas sorts with its root until it overrides sorting, and then it becomes its own
// sorting canvas. It counts in allCanvases either way, hence two.
TEST(UiCanvasTest, RootAndNestedCanvasesAndTheirSortingCanvas) {
    UiWorld world;
    Canvas& root = MakeCanvas(world, "Root", 3);
    GameObject& nestedObject = MakeRect(root.transform(), "Nested", {0, 0}, {10, 10}).gameObject();
    Canvas& nested = *nestedObject.AddComponent<Canvas>();
    EXPECT_TRUE(root.isRootCanvas());
    EXPECT_FALSE(nested.isRootCanvas());
    EXPECT_EQ(nested.rootCanvas(), &root);
    EXPECT_EQ(nested.sortingCanvas(), &root);
    nested.SetOverrideSorting(true);
    EXPECT_EQ(nested.sortingCanvas(), &nested);
    EXPECT_NE(nestedObject.GetComponent<GraphicRaycaster>(), nullptr);   // every canvas gets one
    EXPECT_EQ(Canvas::allCanvases().size(), 2u);
}

// Every canvas component is registered by name, so scene files can list it.
TEST(UiCanvasTest, EveryComponentIsRegisteredAndCanBeAdded) {
    World world;
    GameObject& object = world.CreateObject("Ui");
    for (const char* name : {"RectTransform", "Canvas", "CanvasScaler", "CanvasGroup", "GraphicRaycaster", "Image",
                             "Text", "SdfText", "Mask", "RectMask2D", "HorizontalLayoutGroup", "VerticalLayoutGroup",
                             "LayoutElement", "ContentSizeFitter", "EventSystem", "StandaloneInputModule", "BaseInput",
                             "Button", "InputField", "ScrollRect"}) {
        SCOPED_TRACE(name);
        const TypeInfo* type = TypeRegistry::Find(name);
        // An assertion rather than an expectation, because the type is dereferenced below. A
        // missing name therefore ends the test at once.
        ASSERT_NE(type, nullptr);
        // Each component goes on its own child, so the components already added cannot affect
        // whether the next one is accepted.
        GameObject& holder = world.CreateObject(name);
        holder.transform().SetParent(&object.transform());
        EXPECT_NE(holder.AddComponent(*type), nullptr);
    }
}

}  // namespace
}  // namespace kiln::test
