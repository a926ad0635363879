/*
 * Turns a click on rich text into a link id and decides who acts on it. OnPointerClick finds the
 * id, HandleLink gives it to the event's listeners or, without any, to the virtual OnHandleLink,
 * and the default path checks the scheme before the address reaches the platform.
 */
#include "presentation/widgets/HyperlinkHandler.h"

#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/SdfText.h"

#include "foundation/singletons/Facades.h"
#include "presentation/screens/ScreenFacade.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace PelkoEngine {

namespace {

// The size test must come first: std::equal reads as many characters of text as prefix has, so a
// shorter text would be read past its end.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               // std::tolower is undefined for negative values other than EOF, which a plain char
               // can hold for non-ASCII bytes, hence the casts.
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

bool IsWebAddress(std::string_view link) {
    return StartsWithNoCase(link, "http://") || StartsWithNoCase(link, "https://");
}

}  // namespace

HyperlinkHandler::HyperlinkHandler() = default;
HyperlinkHandler::~HyperlinkHandler() = default;

kiln::SdfText* HyperlinkHandler::_pText() {
    if (!_text) _text = GetComponent<kiln::SdfText>();
    return _text.Get();
}

const kiln::Camera* HyperlinkHandler::_pCamera() const {
    const kiln::Ref<ScreenFacade> facade = Facades<ScreenFacade>::Instance();
    if (const ScreenFacade* screens = facade.Get()) return screens->_pMainUICamera();
    return nullptr;
}

void HyperlinkHandler::OnPointerClick(kiln::PointerEventData& eventData) {
    const kiln::SdfText* text = _pText();
    if (!text) return;
    const int index = text->FindIntersectingLink(eventData.position, _pCamera());
    const std::vector<kiln::SdfText::LinkInfo>& links = text->linkInfo();
    // A negative index means no link was hit; the upper bound keeps the lookup inside the table.
    if (index < 0 || index >= static_cast<int>(links.size())) return;
    // A copy: a listener may change the text, which rebuilds the link table.
    const std::string id = links[static_cast<std::size_t>(index)].id;
    HandleLink(id);
}

void HyperlinkHandler::HandleLink(const std::string& link) {
    // Listeners replace the default, so with one attached the scheme check below does not run and
    // the listener receives the id as written.
    if (!_OnHandleLink.IsEmpty()) {
        _OnHandleLink.Invoke(link);
        return;
    }
    OnHandleLink(link);
}

void HyperlinkHandler::OnHandleLink(const std::string& link) { DefaultHandleLink(link); }

bool HyperlinkHandler::DefaultHandleLink(const std::string& link) {
    if (!IsWebAddress(link)) {
        // The logged link is cut to 200 characters, so a long id cannot flood the log.
        kiln::Debug::LogError(std::string(LOG_TAG) +
                                  "DefaultHandleLink: Refused link (only http and https addresses are opened): " +
                                  link.substr(0, 200),
                              this);
        return false;
    }
    return kiln::Application::OpenURL(link);
}

}  // namespace PelkoEngine
