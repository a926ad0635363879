/*
 * Turns polled input into UI events on each Process call. The selected object is served first,
 * then the touches, or the mouse when there are none. A pointer's state lives in a
 * PointerEventData record in _pointers, which carries the press, drag, hover and click count from
 * one call to the next. For each pointer the record is updated and given its raycast hit before
 * presses, releases, moves and drags are worked out from it. Handlers can destroy objects along
 * the way, so event targets are held as Ref and resolved again when needed.
 */
#include "engine/ui/StandaloneInputModule.h"

#include "engine/ui/BaseInput.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ExecuteEvents.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/runtime/Time.h"

#include <algorithm>
#include <vector>

namespace kiln {

namespace {

// Finds the nearest shared ancestor, which may be a or b itself: for a panel and a button inside
// it, the panel. Null when they share none.
GameObject* CommonRoot(GameObject* a, GameObject* b) {
    if (!a || !b) return nullptr;
    for (GameObject* x = a; x; x = x->ParentObject())
        for (GameObject* y = b; y; y = y->ParentObject())
            if (x == y) return x;
    return nullptr;
}

// Resolves the target only at the moment of sending, so one that is null or was destroyed by an
// earlier handler gets nothing.
template <class H>
void Send(const Ref<GameObject>& target, PointerEventData& data, void (H::*fn)(PointerEventData&)) {
    if (GameObject* go = target.Get()) ExecuteEvents::Execute<H>(*go, data, fn);
}

// Measured from the press position, not from the last frame, and compared squared to spare the
// root: with a threshold of 10, a move of (6, 8) gives 36 + 64 = 100 and starts the drag.
bool ShouldStartDrag(const PointerEventData& p, float threshold) {
    return !p.useDragThreshold || (p.pressPosition - p.position).sqrMagnitude() >= threshold * threshold;
}

}  // namespace

StandaloneInputModule::StandaloneInputModule() = default;
StandaloneInputModule::~StandaloneInputModule() = default;

void StandaloneInputModule::Process() {
    EventSystem* system = eventSystem();
    if (!system || !isActiveAndEnabled()) return;
    const Ref<StandaloneInputModule> self(this);
    ProcessSelected(*system);
    // The selected object's handlers have just run and may have destroyed this module or disabled
    // the event system, so both are checked before input() is used.
    if (!self || !system->isActiveAndEnabled()) return;
    BaseInput* in = input();
    // Any touch keeps the mouse out for this call, so the two are not processed together.
    if (in && in->touchCount() > 0) ProcessTouches(*system);
    else if (in && in->mousePresent()) ProcessMouse(*system);
}

// Reads the hover target left by the last processing instead of casting a new ray. An ended touch
// has no record and gives false.
bool StandaloneInputModule::IsPointerOverGameObject(int pointerId) const {
    const PointerEventData* data = GetPointerData(pointerId);
    return data && data->pointerEnter;
}

void StandaloneInputModule::DeactivateModule() { _pointers.clear(); }

const PointerEventData* StandaloneInputModule::GetPointerData(int pointerId) const {
    auto it = _pointers.find(pointerId);
    return it == _pointers.end() ? nullptr : &it->second;
}

void StandaloneInputModule::ProcessSelected(EventSystem& system) {
    // Remembered across the update handler: if that handler changes the selection, the text still
    // goes to this object; if it destroys the object, the text is dropped.
    const Ref<GameObject> selected = system.currentSelectedGameObject();
    if (!selected) return;
    PointerEventData data;
    Send<IUpdateSelectedHandler>(selected, data, &IUpdateSelectedHandler::OnUpdateSelected);
    BaseInput* in = input();
    const std::string text = in ? in->inputString() : std::string();
    if (text.empty()) return;
    if (GameObject* go = selected.Get()) {
        // OnTextInput takes a string instead of PointerEventData, so Send cannot deliver it and
        // the handler is looked up by hand.
        ExecuteEvents::detail::ExecuteOn(*go, [&](Component& c) {
            auto* handler = dynamic_cast<ITextInputHandler*>(&c);
            if (!handler) return false;
            handler->OnTextInput(text);
            return true;
        });
    }
}

// Returns the pointer's lasting record, made on first use, with this frame's position and movement
// filled in.
PointerEventData& StandaloneInputModule::PointerFor(int pointerId, Vector2 position, bool resetDelta) {
    auto [it, created] = _pointers.try_emplace(pointerId);
    PointerEventData& data = it->second;
    if (created) {
        data.pointerId = pointerId;
        data.position = position;
    }
    data.Reset();
    // Must come before position is overwritten. Going from (100, 50) to (104, 47) gives (4, -3); a
    // new record gives zero, so appearing somewhere does not count as movement.
    data.delta = resetDelta || created ? Vector2::zero() : position - data.position;
    data.position = position;
    data.scrollDelta = Vector2::zero();
    return data;
}

void StandaloneInputModule::Raycast(const EventSystem& system, PointerEventData& pointer) const {
    std::vector<RaycastResult> hits;
    system.RaycastAll(pointer, hits);
    // The first hit is the target, so the order RaycastAll returns decides. A miss clears the
    // result, or the previous target would linger.
    if (hits.empty()) pointer.pointerCurrentRaycast.Clear();
    else pointer.pointerCurrentRaycast = hits.front();
}

void StandaloneInputModule::ProcessTouches(EventSystem& system) {
    BaseInput* in = input();
    const Ref<StandaloneInputModule> self(this);
    const int count = in->touchCount();
    // Copied before any handler runs, so the loop does not go back to the input object.
    std::vector<Touch> touches;
    for (int i = 0; i < count; ++i) touches.push_back(in->GetTouch(i));
    for (const Touch& touch : touches) {
        if (!self) return;
        const bool pressed = touch.phase == TouchPhase::Began;
        const bool released = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
        PointerEventData& pointer = PointerFor(touch.fingerId, touch.position, pressed);
        pointer.button = 0;
        Raycast(system, pointer);
        if (pressed) Press(system, pointer);
        if (released) {
            // Move and drag are skipped after the erase because pointer refers to the erased
            // record.
            Release(pointer, true);
            _pointers.erase(touch.fingerId);
            continue;
        }
        ProcessMove(pointer);
        ProcessDrag(system, pointer);
    }
}

void StandaloneInputModule::ProcessMouse(EventSystem& system) {
    BaseInput* in = input();
    const Ref<StandaloneInputModule> self(this);
    const Vector2 position = in->mousePosition();
    // Filled in the left button's pass, which is never skipped and comes first; the other buttons
    // reuse it instead of casting again.
    RaycastResult hit;
    for (int button = 0; button < 3; ++button) {
        if (!self) return;
        // Each button has its own record, counting down from kMouseLeftId: button 2 uses
        // kMouseLeftId - 2.
        const int id = PointerEventData::kMouseLeftId - button;
        const bool down = in->GetMouseButtonDown(button);
        const bool up = in->GetMouseButtonUp(button);
        // Right and middle only exist once used.
        if (button > 0 && !down && !up && !in->GetMouseButton(button) && !_pointers.count(id)) continue;
        PointerEventData& pointer = PointerFor(id, position, false);
        pointer.button = button;
        if (button == 0) {
            pointer.scrollDelta = in->mouseScrollDelta();
            Raycast(system, pointer);
            hit = pointer.pointerCurrentRaycast;
        } else {
            pointer.pointerCurrentRaycast = hit;
        }
        // Press comes before release, so a button that went down and up within one frame still
        // makes a full click.
        if (down) Press(system, pointer);
        if (up) Release(pointer, false);
        // Hover tracking and the wheel follow the left button's record; the other buttons touch
        // hover only inside Press and Release.
        if (button == 0) ProcessMove(pointer);
        ProcessDrag(system, pointer);
        if (button == 0 && pointer.IsScrolling()) {
            if (GameObject* over = pointer.pointerCurrentRaycast.gameObject.Get())
                ExecuteEvents::ExecuteHierarchy<IScrollHandler>(*over, pointer, &IScrollHandler::OnScroll);
        }
    }
}

void StandaloneInputModule::DeselectIfSelectionChanged(EventSystem& system, GameObject* currentOver, PointerEventData& pointer) {
    GameObject* selectHandler = currentOver ? ExecuteEvents::GetEventHandler<ISelectHandler>(*currentOver) : nullptr;
    // Pressing something whose select handler is already selected keeps the selection; pressing
    // anything else, or empty space, clears it. Selecting the new object is left to its own
    // handlers.
    if (system.currentSelectedGameObject() != selectHandler) system.SetSelectedGameObject(nullptr, pointer);
}

void StandaloneInputModule::Press(EventSystem& system, PointerEventData& pointer) {
    const Ref<GameObject> over = pointer.pointerCurrentRaycast.gameObject;
    pointer.eligibleForClick = true;
    pointer.delta = Vector2::zero();
    pointer.dragging = false;
    pointer.useDragThreshold = true;
    pointer.pressPosition = pointer.position;
    pointer.pointerPressRaycast = pointer.pointerCurrentRaycast;
    // Before the pointer-down event, so that a control selecting itself in OnPointerDown is not
    // deselected again.
    DeselectIfSelectionChanged(system, over.Get(), pointer);
    if (!pointer.pointerEnter.IsSame(over)) HandleEnterExit(pointer, over.Get());

    Ref<GameObject> pressed;
    if (GameObject* go = over.Get()) {
        pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(*go, pointer, &IPointerDownHandler::OnPointerDown);
        // With no taker for the pointer-down, the click handler becomes the press target, so
        // objects that only handle clicks still get them.
        if (!pressed) {
            if (GameObject* target = over.Get()) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(*target);
        }
    }
    const float now = Time::unscaledTime();
    // The time restarts at each press, so a run of quick presses on one object counts 1, 2, 3 and
    // so on. Another object or a longer pause starts again at 1.
    if (pressed && pressed.IsSame(pointer.lastPress) && now - pointer.clickTime < kDoubleClickSeconds) ++pointer.clickCount;
    else pointer.clickCount = 1;
    pointer.clickTime = now;
    pointer.pointerPress = pressed;
    pointer.rawPointerPress = over;
    pointer.pointerDrag = nullptr;
    if (GameObject* go = over.Get()) pointer.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(*go);
    // useDragThreshold was set to true earlier, so a handler can turn it off here and have its
    // drag begin with the first movement.
    Send<IInitializePotentialDragHandler>(pointer.pointerDrag, pointer, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
}

// Sends the up event first, then either a click or a drop, then the end of the drag. A click needs
// the object now under the pointer to lead to the same handler that was pressed: pressing A and
// releasing over B gives A its up event but no click.
void StandaloneInputModule::Release(PointerEventData& pointer, bool isTouch) {
    const Ref<GameObject> over = pointer.pointerCurrentRaycast.gameObject;
    Send<IPointerUpHandler>(pointer.pointerPress, pointer, &IPointerUpHandler::OnPointerUp);
    GameObject* clickHandler = over ? ExecuteEvents::GetEventHandler<IPointerClickHandler>(*over.Get()) : nullptr;
    if (pointer.pointerPress && pointer.pointerPress.IsSame(clickHandler) && pointer.eligibleForClick)
        Send<IPointerClickHandler>(pointer.pointerPress, pointer, &IPointerClickHandler::OnPointerClick);
    else if (pointer.pointerDrag && pointer.dragging && over)
        ExecuteEvents::ExecuteHierarchy<IDropHandler>(*over.Get(), pointer, &IDropHandler::OnDrop);
    pointer.eligibleForClick = false;
    // Kept for the click count in Press. It is null if a drag took over the press, so the next
    // press counts as 1.
    pointer.lastPress = pointer.pointerPress;
    pointer.pointerPress = nullptr;
    pointer.rawPointerPress = nullptr;
    // Comes after the drop and before dragging is cleared, so both handlers still see the drag as
    // running.
    if (pointer.pointerDrag && pointer.dragging) Send<IEndDragHandler>(pointer.pointerDrag, pointer, &IEndDragHandler::OnEndDrag);
    pointer.dragging = false;
    pointer.pointerDrag = nullptr;
    if (isTouch) {
        // A lifted finger hovers over nothing, so all it had entered gets its exit.
        HandleEnterExit(pointer, nullptr);
    } else if (!pointer.pointerEnter.IsSame(over)) {
        // What the press kept from seeing the pointer now gets its enter.
        HandleEnterExit(pointer, nullptr);
        HandleEnterExit(pointer, over.Get());
    }
}

void StandaloneInputModule::ProcessMove(PointerEventData& pointer) {
    HandleEnterExit(pointer, pointer.pointerCurrentRaycast.gameObject.Get());
}

void StandaloneInputModule::ProcessDrag(const EventSystem& system, PointerEventData& pointer) {
    if (!pointer.IsPointerMoving() || !pointer.pointerDrag) return;
    if (!pointer.dragging && ShouldStartDrag(pointer, static_cast<float>(system.pixelDragThreshold()))) {
        // The begin handler still sees dragging as false; the first OnDrag follows in this same
        // call.
        Send<IBeginDragHandler>(pointer.pointerDrag, pointer, &IBeginDragHandler::OnBeginDrag);
        pointer.dragging = true;
    }
    if (!pointer.dragging) return;
    // A drag on a different object than the pressed one ends the press: it gets its up event and
    // can no longer be clicked. When both are the same object the press stays, and a release over
    // it can still click.
    if (!pointer.pointerPress.IsSame(pointer.pointerDrag)) {
        Send<IPointerUpHandler>(pointer.pointerPress, pointer, &IPointerUpHandler::OnPointerUp);
        pointer.eligibleForClick = false;
        pointer.pointerPress = nullptr;
        pointer.rawPointerPress = nullptr;
    }
    Send<IDragHandler>(pointer.pointerDrag, pointer, &IDragHandler::OnDrag);
}

// Moves the hover from pointerEnter to newEnter, sending exits and enters only below their common
// ancestor. From Panel/A/Icon to Panel/B, Icon and then A get an exit and B gets an enter, while
// Panel hears nothing.
void StandaloneInputModule::HandleEnterExit(PointerEventData& pointer, GameObject* newEnter) {
    // pointerEnter also reads as null once its object is destroyed. The hovered list still holds
    // the surviving ancestors, so they get their exits here.
    if (!newEnter || !pointer.pointerEnter) {
        // Taken out first, so the pointer's list is already empty while the exit handlers run.
        const std::vector<Ref<GameObject>> hovered = std::move(pointer.hovered);
        pointer.hovered.clear();
        for (const Ref<GameObject>& h : hovered) Send<IPointerExitHandler>(h, pointer, &IPointerExitHandler::OnPointerExit);
        if (!newEnter) {
            pointer.pointerEnter = nullptr;
            return;
        }
    }
    if (pointer.pointerEnter.IsSame(newEnter)) return;
    // Held as a Ref because the exit handlers below may destroy the new object before it is
    // entered.
    const Ref<GameObject> target = newEnter;
    GameObject* common = CommonRoot(pointer.pointerEnter.Get(), newEnter);
    const Ref<GameObject> commonRef = common;
    for (GameObject* go = pointer.pointerEnter.Get(); go && go != common; go = go->ParentObject()) {
        const Ref<GameObject> leaving = go;
        std::erase_if(pointer.hovered, [&](const Ref<GameObject>& h) { return h.IsSame(leaving); });
        Send<IPointerExitHandler>(leaving, pointer, &IPointerExitHandler::OnPointerExit);
        if (!leaving) break;   // a handler destroyed it
    }
    pointer.pointerEnter = target;
    // Entered from the new object up to (not including) the common ancestor.
    std::vector<Ref<GameObject>> entering;
    // The whole chain is gathered before the first enter is sent, so a handler that moves or
    // destroys objects cannot alter the walk. Without a common ancestor it runs up to the root.
    for (GameObject* go = target.Get(); go && !commonRef.IsSame(go); go = go->ParentObject()) entering.emplace_back(go);
    for (const Ref<GameObject>& e : entering) {
        Send<IPointerEnterHandler>(e, pointer, &IPointerEnterHandler::OnPointerEnter);
        pointer.hovered.push_back(e);
    }
}

}  // namespace kiln
