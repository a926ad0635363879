#pragma once

#include "engine/ui/BaseInputModule.h"
#include "engine/ui/PointerEventData.h"

#include <map>

namespace kiln {

class EventSystem;
class GameObject;

/// The input module for touches and the mouse. One Process, in this order:
///  1. the selected object gets OnUpdateSelected, then the text typed this
///     frame (ITextInputHandler) when there is any;
///  2. with touches: each touch in order is a pointer (id = finger id); with
///     none and a mouse present, the mouse is the pointer: the left button
///     is the first touch (id -1), right and middle follow (-2, -3);
///  3. per pointer: a raycast (EventSystem::RaycastAll, the topmost hit);
///     press and release; enter and exit; drag; the mouse's scroll.
/// Press: enter/exit move to the hit; a selection that the hit does not
/// handle is cleared; OnPointerDown bubbles from the hit to the first
/// handler, which becomes pointerPress (else the first click handler does);
/// the first drag handler becomes pointerDrag and gets
/// OnInitializePotentialDrag. Release: OnPointerUp to pointerPress; click to
/// it when the click handler under the pointer is that same object and no
/// drag began; OnDrop to the hit when dragging; OnEndDrag. Drag: once the
/// pointer is more than EventSystem::pixelDragThreshold() pixels from the
/// press (or at once without useDragThreshold), OnBeginDrag, which also
/// ends the click (OnPointerUp to a press target that is not the drag
/// target); then OnDrag on every frame the pointer moves. Clicks within
/// 0.3 s (unscaled) on one object count up clickCount.
class StandaloneInputModule final : public BaseInputModule {
    KILN_COMPONENT(StandaloneInputModule, BaseInputModule);

public:
    static constexpr float kDoubleClickSeconds = 0.3f;

    StandaloneInputModule();
    ~StandaloneInputModule() override;

    void Process() override;
    bool IsPointerOverGameObject(int pointerId) const override;
    void DeactivateModule() override;
    /// The pointer's data from the last Process, or nullptr. A loan.
    const PointerEventData* GetPointerData(int pointerId) const;

private:
    void ProcessSelected(EventSystem& system);
    void ProcessTouches(EventSystem& system);
    void ProcessMouse(EventSystem& system);
    /// The pointer's data, made on first use; position and delta updated.
    PointerEventData& PointerFor(int pointerId, Vector2 position, bool resetDelta);
    void Raycast(const EventSystem& system, PointerEventData& pointer) const;
    void Press(EventSystem& system, PointerEventData& pointer);
    /// `isTouch`: a lifted finger also leaves what it was over.
    void Release(PointerEventData& pointer, bool isTouch);
    void ProcessMove(PointerEventData& pointer);
    void ProcessDrag(const EventSystem& system, PointerEventData& pointer);
    void HandleEnterExit(PointerEventData& pointer, GameObject* newEnter);
    void DeselectIfSelectionChanged(EventSystem& system, GameObject* currentOver, PointerEventData& pointer);

    std::map<int, PointerEventData> _pointers;   // by pointer id, so the order is fixed
};

}  // namespace kiln
