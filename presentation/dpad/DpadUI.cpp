/*
 * Keeps a single focus among the elements of the screens now shown. Screen events edit two lists,
 * of active screens and active elements; each then re-checks the focus, after recomputing the
 * blocking depths if the screens or their layout changed. That order matters because the focus
 * check reads those depths. A screen blocks from OnShowScreen to OnExitScreenComplete, while its
 * elements take part only from OnShowScreenComplete to OnExitScreen. ChangeFocus reads the same
 * state, and every focus change ends in SetFocusElementInt.
 */
#include "presentation/dpad/DpadUI.h"

#include "engine/platform/Screen.h"
#include "engine/runtime/Debug.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace PelkoEngine {

namespace {

// Pi / 180, since std::cos takes radians while the angle limits are in degrees.
constexpr float kDegToRad = 0.017453292f;

// Appends at the end and leaves an existing entry in place. The resulting order matters: it
// decides the fallback focus and ties in ChangeFocus.
template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

}  // namespace

DpadUI::DpadUI(std::string name) : _instanceId(std::move(name)), _logTag("[DpadUI:" + _instanceId + "] ") {}

// The new focus is stored before any callback runs, so a callback that reads it sees the new
// element. The old side is told first, element before screen, then the new side, then the event.
// The old element is still called here, so it must be alive when it loses the focus.
void DpadUI::SetFocusElementInt(IElement* newFocus) {
    if (newFocus == _focusElem) return;
    IElement* oldFocus = std::exchange(_focusElem, newFocus);
    if (oldFocus) {
        oldFocus->OnLostFocus();
        if (IScreen* screen = oldFocus->_pScreen()) screen->OnElementLostFocus(oldFocus);
    }
    if (newFocus) {
        newFocus->OnGainedFocus();
        if (IScreen* screen = newFocus->_pScreen()) screen->OnElementGainedFocus(newFocus);
    }
    _pOnFocusElementChanged.Invoke(oldFocus, newFocus);
}

// Compares addresses only, so it can be asked about an element that has left the list without
// calling into it.
bool DpadUI::IsActive(const IElement* elem) const {
    return elem && std::find(_activeElements.begin(), _activeElements.end(), elem) != _activeElements.end();
}

void DpadUI::EnsureValidFocusElement(IElement* initFocus) {
    // A focus that is still valid stays, so a newly shown screen's initial element does not take
    // it over.
    if (IsActive(_focusElem) && IsElementTargetable(_focusElem, _focusElem->_pRect())) return;
    IElement* target = nullptr;
    if (IsActive(initFocus) && IsElementTargetable(initFocus, initFocus->_pRect())) {
        target = initFocus;
    } else {
        // Falls back to the first targetable element in activation order; if there is none, the
        // focus is cleared.
        for (IElement* elem : _activeElements) {
            if (IsElementTargetable(elem, elem->_pRect())) {
                target = elem;
                break;
            }
        }
    }
    SetFocusElementInt(target);
}

// Finds the frontmost depth that blocks, and the element depth that applies at that depth. For
// example, a screen at depth 1 blocking below element depth 4 gives (1, 4); a fully blocking
// screen at depth 2 then gives (2, none).
void DpadUI::RefreshBlockingDepth() {
    _blockingScreenDepth.reset();
    _blockingElementDepth.reset();
    for (const IScreen* screen : _activeScreens) {
        if (!screen) {
            kiln::Debug::LogError(_logTag + "Expected screen to have IScreen");
            continue;
        }
        const int depth = screen->_pDepth();
        if (screen->_pIsBlocking()) {
            if (!_blockingScreenDepth || depth > *_blockingScreenDepth) {
                _blockingScreenDepth = depth;
                // The element depth found so far belonged to a screen further back and means
                // nothing at the new depth.
                _blockingElementDepth.reset();
            }
            continue;
        }
        // A screen already behind the blocking depth cannot add a limit of its own.
        if (_blockingScreenDepth && depth < *_blockingScreenDepth) continue;
        int elementDepth = 0;
        if (!screen->GetBlockingElementDepth(elementDepth)) continue;
        // At equal screen depth the higher element depth wins, so the result does not depend on
        // list order.
        if (!_blockingScreenDepth || depth > *_blockingScreenDepth || !_blockingElementDepth ||
            elementDepth > *_blockingElementDepth) {
            _blockingScreenDepth = depth;
            _blockingElementDepth = elementDepth;
        }
    }
}

bool DpadUI::IsElementTargetable(const IElement* elem, const kiln::Rect& rect) const {
    if (!elem || !elem->_pIsVisible()) return false;
    const IScreen* screen = elem->_pScreen();
    // An element without a screen skips the depth tests and gets no scrolling allowance.
    if (screen && _blockingScreenDepth) {
        const int screenDepth = screen->_pDepth();
        if (screenDepth < *_blockingScreenDepth) return false;
        if (_blockingElementDepth && screenDepth == *_blockingScreenDepth && elem->_pDepth() < *_blockingElementDepth)
            return false;
    }
    const bool scrollsHorizontally = screen && screen->_pIsScrollingHorizontal();
    const bool scrollsVertically = screen && screen->_pIsScrollingVertical();
    const float width = static_cast<float>(kiln::Screen::width());
    const float height = static_cast<float>(kiln::Screen::height());
    // Strict comparisons: a rectangle that only touches the screen edge still counts as on screen.
    if ((rect.xMax() < 0.0f || rect.xMin() > width) && !scrollsHorizontally) return false;
    if (rect.yMax() >= 0.0f && rect.yMin() <= height) return true;
    return scrollsVertically;
}

// Each axis contributes the signed space between facing edges, or nothing where the ranges
// overlap. From x 0..100 to x 130..200 is +30, and the reverse is -30. Gaps of 30 and 40 give
// distance 50 and direction (0.6, 0.8).
DpadUI::LinkVector DpadUI::GetLinkVector(const kiln::Rect& from, const kiln::Rect& to) {
    kiln::Vector2 gap;
    if (from.xMax() < to.xMin()) gap.x = to.xMin() - from.xMax();
    else if (from.xMin() > to.xMax()) gap.x = to.xMax() - from.xMin();
    if (from.yMax() < to.yMin()) gap.y = to.yMin() - from.yMax();
    else if (from.yMin() > to.yMax()) gap.y = to.yMax() - from.yMin();
    const float distance = gap.magnitude();
    if (distance > 0.0f) return {kiln::Vector2(gap.x / distance, gap.y / distance), distance};
    return {to.center() - from.center(), 0.0f};
}

void DpadUI::ChangeFocus(kiln::Vector2 dir) {
    if (!_focusElem) {
        kiln::Debug::LogWarning(_logTag + "Cannot change focus because no current focus");
        return;
    }
    const kiln::Vector2 wanted = dir.normalized();
    // The cosine falls as the angle grows, so a larger dot product means better aligned: about
    // 0.985 at 10 degrees and 0.5 at 60.
    const float close = std::cos(CLOSE_ANGLE_MAX_DEFAULT * kDegToRad);
    const float allow = std::cos(ALLOW_ANGLE_MAX_DEFAULT * kDegToRad);
    const kiln::Rect from = _focusElem->_pRect();

    IElement* best = nullptr;
    bool bestIsClose = false;
    float bestDistance = 0.0f;
    for (IElement* elem : _activeElements) {
        if (elem == _focusElem) continue;
        const kiln::Rect rect = elem->_pRect();
        if (!IsElementTargetable(elem, rect)) continue;
        const LinkVector link = GetLinkVector(from, rect);
        const float d = kiln::Vector2::Dot(link.direction, wanted);
        if (d < allow) continue;
        const bool isClose = d >= close;
        // Once a close candidate is held, distance no longer helps the others.
        if (bestIsClose && !isClose) continue;
        // The first close candidate replaces a wider one at any distance: one 200 pixels straight
        // ahead beats one 20 pixels away at 45 degrees. Within the same class only a strictly
        // shorter distance replaces, so the first found keeps a tie.
        if (!best || (isClose && !bestIsClose) || link.distance < bestDistance) {
            best = elem;
            bestIsClose = isClose;
            bestDistance = link.distance;
        }
    }
    if (best) SetFocusElementInt(best);
}

// The rectangle is refreshed even for an element already listed, so the focus check that follows
// sees its current position.
void DpadUI::ActivateElement(IElement* elem) {
    if (!elem) return;
    AddOnce(_activeElements, elem);
    elem->RefreshRect();
}

// Asks each listed element for its screen, so all of them must still exist when this runs.
void DpadUI::RemoveElementsOf(const IScreen* screen) {
    std::erase_if(_activeElements, [screen](const IElement* elem) { return elem->_pScreen() == screen; });
}

void DpadUI::ActivateElementsOf(IScreen* screen) {
    const int count = screen->_pElementCount();
    for (int i = 0; i < count; ++i) ActivateElement(screen->GetElement(i));
}

// The screen's elements are not active yet, so if it blocks everything else the focus stays empty
// until OnShowScreenComplete.
void DpadUI::OnShowScreen(IScreen* screen) {
    AddOnce(_activeScreens, screen);
    RefreshBlockingDepth();
    EnsureValidFocusElement(nullptr);
}

void DpadUI::OnShowScreenComplete(IScreen* screen) {
    if (!screen) return;
    ActivateElementsOf(screen);
    EnsureValidFocusElement(screen->_pInitialFocusElement());
}

// The screen stays in the active list and goes on blocking while it exits; only its elements
// leave.
void DpadUI::OnExitScreen(IScreen* screen) {
    RemoveElementsOf(screen);
    EnsureValidFocusElement(nullptr);
}

// Now the screens behind may become targetable again, and an empty focus can land on one of their
// elements.
void DpadUI::OnExitScreenComplete(IScreen* screen) {
    std::erase(_activeScreens, screen);
    RefreshBlockingDepth();
    EnsureValidFocusElement(nullptr);
}

void DpadUI::OnScreenLayoutChanged(IScreen* screen, bool hasContentChanged, const std::vector<IElement*>* newElements) {
    if (!screen) return;
    if (hasContentChanged) {
        if (newElements) {
            // A given list only adds; elements of the screen that are already active stay.
            for (IElement* elem : *newElements) ActivateElement(elem);
        } else {
            RemoveElementsOf(screen);
            ActivateElementsOf(screen);
        }
    }
    // A copy: RefreshRect is the owner's code and may report further changes.
    const std::vector<IElement*> elements = _activeElements;
    for (IElement* elem : elements)
        if (elem->_pScreen() == screen) elem->RefreshRect();
    // Runs even without a content change, since depths, blocking and visibility are read afresh
    // from the owner's objects.
    RefreshBlockingDepth();
    EnsureValidFocusElement(nullptr);
}

}  // namespace PelkoEngine
