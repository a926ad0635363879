#pragma once

#include "engine/core/Event.h"
#include "engine/core/math/Rect.h"
#include "engine/core/math/Vector2.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace PelkoEngine {

/// Moves one input focus between on-screen elements with directions (a
/// d-pad, arrow keys, a stick turned into directions): for a direction it
/// picks the element whose rectangle lies best that way from the focused
/// one. A plain object: its owner creates it, forwards the screen events and
/// the direction presses, and implements IScreen and IElement.
///
/// Screens and elements are held by address: they are the owner's objects,
/// and the owner reports a screen's exit (OnExitScreen, OnExitScreenComplete)
/// before it destroys the screen or its elements. Every call below runs the
/// element, screen and event callbacks synchronously. Main thread only.
///
/// An element is targetable when it is visible, not behind a blocking screen
/// (nor below the blocking element depth of the screen at the blocking
/// depth), and on screen: horizontally unless its screen scrolls
/// horizontally, vertically unless it scrolls vertically. The screen is
/// (0, 0) to (Screen::width, Screen::height) in pixels, the space of _pRect.
class DpadUI final {
public:
    class IElement;

    /// A screen the focus can walk; higher depth = in front.
    class IScreen {
    public:
        virtual ~IScreen() = default;
        virtual int _pElementCount() const = 0;
        /// i in [0, _pElementCount()).
        virtual IElement* GetElement(int i) const = 0;
        /// nullptr for none.
        virtual IElement* _pInitialFocusElement() const = 0;
        virtual int _pDepth() const = 0;
        /// Screens behind a blocking screen cannot take the focus.
        virtual bool _pIsBlocking() const = 0;
        /// Elements off screen along a scrolling axis stay targetable.
        virtual bool _pIsScrollingHorizontal() const = 0;
        virtual bool _pIsScrollingVertical() const = 0;
        /// True (with the depth) when the screen blocks its own elements
        /// below that element depth (a modal panel inside it).
        virtual bool GetBlockingElementDepth(int& outBlockingElementDepth) const = 0;
        virtual void OnElementGainedFocus(IElement* element) = 0;
        virtual void OnElementLostFocus(IElement* element) = 0;
    };

    /// A focusable element.
    class IElement {
    public:
        virtual ~IElement() = default;
        /// nullptr for none.
        virtual IScreen* _pScreen() const = 0;
        /// Screen pixels, y = 0 at the bottom, as last computed by RefreshRect.
        virtual kiln::Rect _pRect() const = 0;
        /// Within its screen; higher = in front.
        virtual int _pDepth() const = 0;
        virtual bool _pIsVisible() const = 0;
        virtual void RefreshRect() = 0;
        virtual void OnGainedFocus() = 0;
        virtual void OnLostFocus() = 0;
    };

    using DOnFocusElementChanged = std::function<void(IElement* oldFocusElement, IElement* newFocusElement)>;

    static constexpr float CLOSE_ANGLE_MAX_DEFAULT = 10.0f;   // degrees
    static constexpr float ALLOW_ANGLE_MAX_DEFAULT = 60.0f;   // degrees

    /// `name` appears in the log tag "[DpadUI:<name>] ".
    explicit DpadUI(std::string name);

    IElement* _pFocusElement() const { return _focusElem; }
    /// Moves the focus to `element` (nullptr: none) without any check.
    void _pFocusElement(IElement* element) { SetFocusElementInt(element); }
    int _pActiveScreenCount() const { return static_cast<int>(_activeScreens.size()); }

    /// Moves the focus one step towards `dir` (any length): among the
    /// targetable elements within 60 degrees of it, those within 10 degrees
    /// win over the rest, and the nearest wins among equals (the first found
    /// on a tie). No candidate: the focus stays. No focus: a warning.
    void ChangeFocus(kiln::Vector2 dir);

    void OnShowScreen(IScreen* screen);
    void OnShowScreenComplete(IScreen* screen);
    void OnExitScreen(IScreen* screen);
    void OnExitScreenComplete(IScreen* screen);
    /// With hasContentChanged, the elements of `newElements` are activated,
    /// or, without that list (nullptr), the screen's elements are taken
    /// again from it.
    void OnScreenLayoutChanged(IScreen* screen, bool hasContentChanged, const std::vector<IElement*>* newElements);

    /// Raised on every focus change with (old, new).
    kiln::Event<IElement*, IElement*> _pOnFocusElementChanged;

    /// The gap between two rectangles and its length. With no gap (they
    /// overlap or touch on both axes) the direction is the difference of the
    /// centres, not normalised, and the distance 0.
    struct LinkVector {
        kiln::Vector2 direction;
        float distance = 0.0f;
    };
    static LinkVector GetLinkVector(const kiln::Rect& from, const kiln::Rect& to);

private:
    void SetFocusElementInt(IElement* newFocus);
    void EnsureValidFocusElement(IElement* initFocus);
    void RefreshBlockingDepth();
    bool IsElementTargetable(const IElement* elem, const kiln::Rect& rect) const;
    bool IsActive(const IElement* elem) const;
    void ActivateElement(IElement* elem);
    void RemoveElementsOf(const IScreen* screen);
    void ActivateElementsOf(IScreen* screen);

    std::string _instanceId;
    std::string _logTag;
    std::vector<IScreen*> _activeScreens;
    std::vector<IElement*> _activeElements;
    IElement* _focusElem = nullptr;
    std::optional<int> _blockingScreenDepth;
    std::optional<int> _blockingElementDepth;
};

}  // namespace PelkoEngine
