#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventHandlers.h"

#include <string>

namespace kiln {
class Camera;
class SdfText;
}  // namespace kiln

namespace PelkoEngine {

/// Opens, or hands to a listener, the link under a click or tap inside the
/// rich text (SdfText with <link="id"> tags) on its object.
///
/// 1. OnPointerClick asks the text for the link under the pointer, seen
///    through _pCamera; none: nothing happens.
/// 2. HandleLink(id): with listeners on _OnHandleLink they get the id and
///    nothing else happens; otherwise the virtual OnHandleLink runs, which
///    by default opens the id as an address.
/// Only http and https addresses are opened (through
/// kiln::Application::OpenURL, never a shell); anything else is refused with
/// the error "[HyperlinkHandler] DefaultHandleLink: Refused link (only http
/// and https addresses are opened): <link>". Main thread only.
class HyperlinkHandler : public kiln::Behaviour, public kiln::IPointerClickHandler {
    KILN_COMPONENT(PelkoEngine::HyperlinkHandler, kiln::Behaviour);

public:
    static constexpr const char* LOG_TAG = "[HyperlinkHandler] ";

    HyperlinkHandler();
    ~HyperlinkHandler() override;

    /// Raised with the link id instead of opening it, while it has listeners.
    kiln::Event<const std::string&> _OnHandleLink;

    /// The rich text on this object, found on first use and kept; nullptr
    /// when there is none. A loan.
    kiln::SdfText* _pText();
    /// The screen facade's interface camera; nullptr when no screen facade is
    /// registered or it has none (overlay canvases). A loan.
    const kiln::Camera* _pCamera() const;

    void OnPointerClick(kiln::PointerEventData& eventData) override;
    void HandleLink(const std::string& link);

protected:
    virtual void OnHandleLink(const std::string& link);
    /// Opens `link` when it is an http or https address; refuses anything
    /// else (see above). True when it was opened.
    bool DefaultHandleLink(const std::string& link);

private:
    kiln::Ref<kiln::SdfText> _text;
};

}  // namespace PelkoEngine
