/*
 * Checks what the handler does with a tap on a link inside a rich text: hand it to a listener if
 * there is one, otherwise open it if it is a web address and log an error if not. The fixture
 * builds the text on a canvas and swaps the application's address opener for one that records into
 * a list. One test drives the whole input path through an event system; the others call the
 * handler's click method or HandleLink directly.
 */
#include "presentation/widgets/HyperlinkHandler.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/platform/Screen.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "engine/test/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/SdfText.h"
#include "engine/ui/TextLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using PelkoEngine::HyperlinkHandler;

// A rich text with two links on an overlay canvas; opened addresses are recorded.
class HyperlinkHandlerTest : public ::testing::Test {
protected:
    HyperlinkHandlerTest() {
        kiln::Screen::SetResolution(800, 600);
        // The opener captures the fixture and answers true, so an opened address ends up in the
        // list and no browser is started.
        kiln::Application::SetUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        kiln::GameObject& canvas = world.CreateObject("Canvas");
        canvas.AddComponent<kiln::Canvas>();
        kiln::GameObject& object = world.CreateObject("Terms");
        object.transform().SetParent(&canvas.transform(), false);
        kiln::RectTransform::Ensure(object).SetSizeDelta({700, 200});
        text = object.AddComponent<kiln::SdfText>();
        // The first link's id is a full web address and the second's is a bare word, which gives
        // the tests one link that may be opened and one that is refused.
        text->SetText(R"(Read the <link="https://example.com/help">Help</link> or <link="help">more</link>)");
        handler = object.AddComponent<HyperlinkHandler>();
        // Forces the canvas update now, because PointOnLink reads the text's layout and some tests
        // ask for it without stepping a frame.
        kiln::Canvas::ForceUpdateCanvases();
    }

    // The screen point at the middle of the first character of link `index`.
    kiln::Vector2 PointOnLink(int index) const {
        const kiln::TextLayout& layout = text->layout();
        const auto link = static_cast<std::size_t>(index);
        // Both the link index and the glyph index it leads to are checked, so a text that was not
        // laid out gives a test failure instead of a read past the end of a list.
        if (link >= layout.links.size() || std::size_t(layout.links[link].firstGlyph) >= layout.glyphs.size()) {
            ADD_FAILURE() << "the text has no link " << index;
            // Far outside the 800 by 600 screen, so a click there cannot hit a link by accident.
            return {-1000, -1000};
        }
        const kiln::TextLayout::Glyph& glyph = layout.glyphs[static_cast<std::size_t>(layout.links[link].firstGlyph)];
        const kiln::Vector2 local = glyph.cell.center();
        const kiln::Vector3 world = text->transform().TransformPoint({local.x, local.y, 0});
        // The point goes from the glyph's own space to the world and then to the screen; the
        // camera is null because the canvas is an overlay.
        return kiln::RectTransformUtility::WorldToScreenPoint(nullptr, world);
    }

    void Click(kiln::Vector2 position) {
        kiln::PointerEventData eventData;
        eventData.position = position;
        handler->OnPointerClick(eventData);
    }

    kiln::test::World world;
    kiln::test::LogCapture log;
    kiln::Ref<kiln::SdfText> text;
    kiln::Ref<HyperlinkHandler> handler;
    std::vector<std::string> opened;
};

TEST_F(HyperlinkHandlerTest, ATapOnAWebLinkOpensIt) {
    world.CreateObject("EventSystem").AddComponent<kiln::EventSystem>();
    world.Step(1);
    world.input().SetMousePosition(PointOnLink(0));
    // Press and release fall in separate frames, so the event system sees the button go down and
    // come up over the same link.
    world.input().PressMouse(0);
    world.Step(1);
    world.input().ReleaseMouse(0);
    world.Step(1);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/help"}));
    EXPECT_EQ(handler->_pCamera(), nullptr) << "no screen facade: no camera";
}

TEST_F(HyperlinkHandlerTest, AListenerTakesTheLinkInsteadOfOpeningIt) {
    std::vector<std::string> handled;
    kiln::Subscription listen = handler->_OnHandleLink.Subscribe([&](const std::string& id) { handled.push_back(id); });
    Click(PointOnLink(1));
    Click(PointOnLink(0));
    // The ids arrive as written in the text, in click order, and the listener also gets the one
    // that is not a web address.
    EXPECT_EQ(handled, (std::vector<std::string>{"help", "https://example.com/help"}));
    EXPECT_TRUE(opened.empty());
}

TEST_F(HyperlinkHandlerTest, OnlyWebAddressesAreOpened) {
    Click(PointOnLink(1));
    EXPECT_EQ(log.Count(kiln::LogType::Error,
                        "[HyperlinkHandler] DefaultHandleLink: Refused link (only http and https addresses are opened): help"),
              1);
    // The third entry shows that starting with the letters "http" is not enough: the scheme has to
    // match as a whole.
    const char* refused[] = {"file:///etc/passwd", "javascript:alert(1)", "httpx://example.com", "; rm -rf ~"};
    for (const char* link : refused) {
        SCOPED_TRACE(link);
        handler->HandleLink(link);
    }
    // One refusal from the click above plus four from the loop.
    EXPECT_EQ(log.Count(kiln::LogType::Error, "Refused link"), 5);
    // The scheme is matched without regard to case, and the address is passed on unchanged.
    handler->HandleLink("HTTP://example.com/upper");
    EXPECT_EQ(opened, (std::vector<std::string>{"HTTP://example.com/upper"}));
}

TEST_F(HyperlinkHandlerTest, AClickOffEveryLinkDoesNothing) {
    Click(PointOnLink(0) - kiln::Vector2(60, 0));   // on "Read the"
    Click({5, 5});                                  // outside the text
    EXPECT_TRUE(opened.empty());
}

}  // namespace
