#pragma once

#include <string>

namespace kiln {

struct PointerEventData;

/// The interfaces a component implements to take canvas events. The input
/// module sends each to the topmost raycast hit, or the nearest ancestor
/// that handles it (ExecuteEvents). Only components that are enabled on
/// active objects receive events. A handler may change the hierarchy or
/// destroy objects; an exception it throws is logged and the others still run.
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    /// Sent to the object that took the down, wherever the pointer is released.
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    /// Sent on release over the object that took the press, unless a drag began.
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    /// Sent at press time to the drag handler found under the pointer.
    virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    /// Sent once the pointer moved beyond the drag threshold from the press.
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    /// Sent each frame the pointer moves while dragging.
    virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};
class IDropHandler {
public:
    virtual ~IDropHandler() = default;
    /// Sent to the object under the pointer when a drag ends there.
    virtual void OnDrop(PointerEventData& eventData) = 0;
};
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& eventData) = 0;
};
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect(PointerEventData& eventData) = 0;
};
class IDeselectHandler {
public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect(PointerEventData& eventData) = 0;
};
class IUpdateSelectedHandler {
public:
    virtual ~IUpdateSelectedHandler() = default;
    /// Sent each frame to the selected object, before pointer events.
    virtual void OnUpdateSelected(PointerEventData& eventData) = 0;
};
class ITextInputHandler {
public:
    virtual ~ITextInputHandler() = default;
    /// Text typed this frame (UTF-8; '\b' backspace, '\n' return), sent to
    /// the selected object when not empty, after OnUpdateSelected.
    virtual void OnTextInput(const std::string& utf8) = 0;
};

}  // namespace kiln
