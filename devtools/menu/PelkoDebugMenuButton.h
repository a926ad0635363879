#pragma once

#include "engine/core/math/Rect.h"

#include "presentation/dpad/DpadUI.h"

#include <functional>
#include <memory>
#include <string>

class PelkoDebugMenu;

/// One cell of a debug page's button grid: it runs an action or opens another
/// page when pressed. Made for one page (which takes an id for it at
/// construction) and normally owned by that page's button list; it keeps only
/// a plain pointer back to the page, so it must not outlive it.
///
/// The caption is fixed, or given by a caption function that replaces it on
/// every refresh: when the button's page is shown, when the button is added to
/// a showing page, and after each press.
class PelkoDebugMenuButton : public PelkoEngine::DpadUI::IElement {
public:
    using DGetText = std::function<std::string()>;
    using DOnPress = std::function<void()>;

    /// The debug menu takes no part in D-pad navigation; the nested kind is
    /// kept for completeness and nothing makes one.
    class DpadUINestedButton final : public PelkoEngine::DpadUI::IElement {
    public:
        DpadUINestedButton(PelkoDebugMenuButton& parentButton, const std::string& nestedButtonId);
        const std::string& _pButtonId() const { return _buttonId; }
        PelkoDebugMenu* _pMenu() const;
        void SetRect(kiln::Rect rect) { _rect = rect; }

        PelkoEngine::DpadUI::IScreen* _pScreen() const override;
        kiln::Rect _pRect() const override { return _rect; }
        int _pDepth() const override { return 0; }
        bool _pIsVisible() const override { return true; }
        void RefreshRect() override {}
        void OnGainedFocus() override {}
        void OnLostFocus() override {}

    private:
        PelkoDebugMenuButton* _parentButton;
        std::string _buttonId;
        kiln::Rect _rect;
    };

    explicit PelkoDebugMenuButton(PelkoDebugMenu& parentMenu);
    PelkoDebugMenuButton(PelkoDebugMenu& parentMenu, std::string buttonText, DOnPress onPress);
    PelkoDebugMenuButton(PelkoDebugMenu& parentMenu, DGetText getButtonText, DOnPress onPress);
    /// Opens `navigateToOnPress`; the caption is that page's name now.
    PelkoDebugMenuButton(PelkoDebugMenu& parentMenu, std::shared_ptr<PelkoDebugMenu> navigateToOnPress);
    ~PelkoDebugMenuButton() override = default;

    /// "<id> [<class name>]".
    virtual std::string ToString() const;

    PelkoDebugMenu* _pMenu() const { return _parentMenu; }
    const std::string& _pButtonId() const { return _buttonId; }
    void SetRect(kiln::Rect rect) { _buttonRect = rect; }

    PelkoEngine::DpadUI::IScreen* _pScreen() const override;
    kiln::Rect _pRect() const override { return _buttonRect; }
    int _pDepth() const override { return 0; }
    bool _pIsVisible() const override { return true; }
    void RefreshRect() override {}
    void OnGainedFocus() override {}
    void OnLostFocus() override {}

    /// Refreshes a function caption.
    virtual void OnShow();
    /// Draws the button at grid position `buttonIndex` of its page (GUI pass
    /// only): a captionless button, then the caption over it. A press runs
    /// the action, else opens the target page, then refreshes the caption.
    virtual void OnGUI(int buttonIndex);

    const std::string& _pButtonText() const { return _buttonText; }
    const std::shared_ptr<PelkoDebugMenu>& _pNavigateTo() const { return _navigateToOnPress; }
    /// What a press does (the GUI calls this; tests and tools may too).
    void Press();

protected:
    void RefreshButtonText();

    PelkoDebugMenu* _parentMenu;
    std::string _buttonId;
    std::string _buttonText;
    DGetText _getButtonText;
    DOnPress _onPress;
    std::shared_ptr<PelkoDebugMenu> _navigateToOnPress;
    kiln::Rect _buttonRect;
};
