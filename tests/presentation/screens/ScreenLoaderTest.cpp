/*
 * Runs the screen loader against prefab templates read from test data, and checks how the facade
 * places the screens it makes from them. MakeLoader fills a loader's list before the first frame,
 * and stepping the world then drives the job one entry at a time. Other tests call the facade's
 * LoadScreenPrefab directly, or leave the facade out. The canvases are put into the facade's
 * fields through reflection, so they have to be set before the loading that needs them.
 */
#include "engine/core/FieldCodec.h"
#include "engine/core/Transform.h"
#include "engine/scene/Prefab.h"
#include "engine/test/World.h"
#include "engine/ui/Canvas.h"

#include "foundation/init/InitialisationFacade.h"
#include "presentation/screens/ScreenFacade.h"
#include "presentation/screens/ScreenFlow.h"
#include "presentation/screens/ScreenLoader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/presentation/screens/ScreenTestSupport.h"

namespace {

using screentest::ReadScreenData;
using screentest::ScreenWorld;

// One name serves as the data file's name, the last part of the asset path and the prefab's own
// name, so a template called "Menu" needs a file called Menu.prefab.json.
kiln::Prefab* LoadTemplate(const std::string& name) {
    return kiln::Prefab::CreateFromText(ReadScreenData(name + ".prefab.json"), "screens/" + name + ".prefab.json", name);
}

// An object reference in the JSON form that Reflection::SetField takes for a reference field: the
// target's instance id under "instance".
kiln::Json InstanceRef(const kiln::Object& object) { return kiln::Json{{"instance", object.GetInstanceID()}}; }

class ScreenLoaderTest : public ::testing::Test {
protected:
    // The list is filled after AddComponent but before any world step, which is early enough
    // because the job starts in the first frame. The order of the templates matters: it is the
    // order of loading, and it decides which marked screen is shown.
    ScreenLoader& MakeLoader(const std::vector<std::pair<std::string, bool>>& templates) {
        kiln::GameObject& go = w.world.CreateObject("ScreenLoader");
        auto* loader = go.AddComponent<ScreenLoader>();
        for (const auto& [name, show] : templates) {
            ScreenLoaderInfo info(LoadTemplate(name));
            info.immediatelyShowOnLoad = show;
            loader->screensToLoad.push_back(info);
        }
        loader->screensToLoad.emplace_back();  // an entry without a template is skipped
        return *loader;
    }
    kiln::Canvas& MakeCanvas(const std::string& name) { return *w.world.CreateObject(name).AddComponent<kiln::Canvas>(); }

    // The facade is made by the first call to w.Facade(), so a test that never calls it runs
    // without one.
    ScreenWorld w;
};

TEST_F(ScreenLoaderTest, CreatesOneScreenPerFrameThenShowsTheFirstMarkedOne) {
    ScreenFacade& facade = w.Facade();
    kiln::Canvas& mainCanvas = MakeCanvas("MainCanvas");
    ASSERT_TRUE(kiln::Reflection::SetField(facade, "_kguiMainCanvas", InstanceRef(mainCanvas)));
    ScreenLoader& loader = MakeLoader({{"Title", false}, {"Menu", true}, {"Popup", true}});
    int registrations = 0;
    kiln::Subscription onRegister = ScreenFacade::_pOnRegisterScreen().Subscribe([&](ScreenBase&) { ++registrations; });
    kiln::test::LogCapture log;  // the popup asks for a secondary canvas this facade lacks

    // The job starts in the first frame: one template per frame, one entry
    // without a template, then the frame that ends the batch.
    const std::vector<const char*> names = {"Title", "Menu", "Popup"};
    // After frame n the first n names can be found: after frame 2, Title and Menu exist and Popup
    // does not. Frame 4 goes to the entry without a template.
    for (int frame = 1; frame <= 4; ++frame) {
        w.world.Step(1);
        SCOPED_TRACE(frame);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(facade.FindScreen(names[static_cast<std::size_t>(i)]) != nullptr, i < frame);
        // The loop stops at frame 4, so this expects an unfinished job each time; the step after
        // the loop is the fifth frame, which finishes it.
        EXPECT_EQ(loader._pInitialisationState() == InitialisationState::FINISHED, frame == 5);
    }
    w.world.Step(1);
    EXPECT_EQ(loader._pInitialisationState(), InitialisationState::FINISHED);
    EXPECT_TRUE(InitialisationFacade::_pInstance()->_pHasFinished());
    EXPECT_EQ(registrations, 3);
    // Popup alone asks for the secondary canvas, so one error is logged for the three screens.
    EXPECT_EQ(log.Count(kiln::LogType::Error, "[ScreenFacade] No secondary canvas"), 1);

    ScreenBase* title = facade.FindScreen("Title");
    ScreenBase* menu = facade.FindScreen("Menu");
    ScreenBase* popup = facade.FindScreen("Popup");
    ASSERT_TRUE(title && menu && popup);
    // Menu and Popup are both marked to show, and the earlier one in the list wins. Popup is
    // loaded and registered but stays inactive, just like the unmarked Title.
    EXPECT_EQ(facade._pCurrentScreen(), menu);
    EXPECT_TRUE(menu->gameObject().activeSelf());
    EXPECT_FALSE(title->gameObject().activeSelf());
    EXPECT_FALSE(popup->gameObject().activeSelf());
    EXPECT_EQ(menu->gameObject().name(), "Menu");  // no "(Clone)"
    EXPECT_TRUE(menu->transform().IsChildOf(mainCanvas.transform()));
    // Ordered by depth once the batch ended.
    EXPECT_LT(menu->transform().GetSiblingIndex(), title->transform().GetSiblingIndex());
    // Finding a child of the template shows that the whole hierarchy was built, not just the root
    // with its screen.
    EXPECT_NE(menu->transform().Find("Heading"), nullptr);
}

// A screen that asks for the secondary canvas falls back to the main one, with an error, while the
// facade has no secondary canvas. Once that field is set, a second load of the same template goes
// where it asks.
TEST_F(ScreenLoaderTest, LoadedScreensGoUnderTheCanvasTheyAskFor) {
    ScreenFacade& facade = w.Facade();
    kiln::Canvas& mainCanvas = MakeCanvas("MainCanvas");
    ASSERT_TRUE(kiln::Reflection::SetField(facade, "_kguiMainCanvas", InstanceRef(mainCanvas)));
    w.Begin();

    {
        // The inner scope ends this capture before the one further down starts, so each counts its
        // own messages.
        kiln::test::LogCapture log;
        ScreenBase* popup = facade.LoadScreenPrefab(*LoadTemplate("Popup"));
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(log.Count(kiln::LogType::Error, "[ScreenFacade] No secondary canvas"), 1);
        EXPECT_TRUE(popup->transform().IsChildOf(mainCanvas.transform()));
        EXPECT_FALSE(popup->gameObject().activeSelf());
    }
    kiln::Canvas& secondary = MakeCanvas("SecondaryCanvas");
    ASSERT_TRUE(kiln::Reflection::SetField(facade, "_secondaryCanvas", InstanceRef(secondary)));
    ScreenBase* popup = facade.LoadScreenPrefab(*LoadTemplate("Popup"));
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->transform().IsChildOf(secondary.transform()));

    // A live screen serves as a template too; a template without a screen is refused.
    ScreenBase* copy = facade.LoadScreenPrefab(*popup);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, popup);
    // The copy keeps the plain name, as a screen made from a prefab does.
    EXPECT_EQ(copy->gameObject().name(), "Popup");
    kiln::test::LogCapture log;
    kiln::GameObject& plain = w.world.CreateObject("Plain");
    EXPECT_EQ(facade.LoadScreenPrefab(plain), nullptr);
    EXPECT_EQ(log.Count(kiln::LogType::Error, "[ScreenFacade] LoadScreenPrefab: No ScreenBase on the root of Plain"), 1);
}

// A missing facade used to stop start-up for good; now it is reported and the
// job finishes.
TEST_F(ScreenLoaderTest, MissingScreenFacadeIsLoggedAndTheJobFinishes) {
    // Nothing here calls w.Facade(), so the world has no screen facade when the job looks for one.
    ScreenLoader& loader = MakeLoader({{"Title", true}});
    kiln::test::LogCapture log;
    w.world.Step(2);
    EXPECT_EQ(log.Count(kiln::LogType::Error, "[ScreenLoader] Screen Facade not found!"), 1);
    // The loader has to reach FINISHED even though it failed, since the initialisation facade's
    // own finished state is expected along with it.
    EXPECT_EQ(loader._pInitialisationState(), InitialisationState::FINISHED);
    EXPECT_TRUE(InitialisationFacade::_pInstance()->_pHasFinished());
}

}  // namespace
