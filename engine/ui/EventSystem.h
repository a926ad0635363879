#pragma once

#include "engine/ui/RaycastResult.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <vector>

namespace kiln {

class BaseInputModule;
class GameObject;
struct PointerEventData;

/// The hub of canvas events: which object is selected, the raycasts over
/// every canvas, and the frame's event processing.
///
/// Each frame, in its Update, the current event system (the one enabled
/// last) runs its input module (the first enabled BaseInputModule on its
/// object; a StandaloneInputModule is added in Awake when there is none).
/// Other event systems, and a disabled one, send nothing. Main thread only.
class EventSystem final : public Behaviour {
    KILN_COMPONENT(EventSystem, Behaviour);

public:
    EventSystem();
    ~EventSystem() override;

    /// The event system enabled last that is still enabled; nullptr when
    /// none. A loan for the current block.
    static EventSystem* current();

    GameObject* currentSelectedGameObject() const;
    /// Deselects the old object (OnDeselect) and selects the new one
    /// (OnSelect); nullptr clears. Ignored (with an error) when called from
    /// inside OnSelect / OnDeselect.
    void SetSelectedGameObject(GameObject* selected);
    void SetSelectedGameObject(GameObject* selected, PointerEventData& eventData);
    bool alreadySelecting() const { return _selecting; }
    /// Selected in Start when set.
    GameObject* firstSelectedGameObject() const;
    void SetFirstSelectedGameObject(GameObject* object);

    /// Pixels a pointer must move from its press before a drag begins; 10
    /// by default, at least 0.
    int pixelDragThreshold() const { return _pixelDragThreshold; }
    void SetPixelDragThreshold(int pixels);

    /// The module run in Update, or nullptr. A loan.
    BaseInputModule* currentInputModule() const;

    /// Every enabled GraphicRaycaster's hits at eventData.position, topmost
    /// first: overlays above camera and world canvases, a deeper camera above
    /// a shallower one, then higher sortingOrder first, then the sorting
    /// canvas nearer its camera, then the canvas enabled later, then (inside
    /// one sorting canvas) higher drawing depth first. `results` is cleared
    /// first and each index set.
    void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const;
    /// Whether the mouse (pointer -1) is over a canvas object.
    bool IsPointerOverGameObject() const;
    bool IsPointerOverGameObject(int pointerId) const;

    static void Reflect(TypeBuilder<EventSystem>& type);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    Ref<GameObject> _selected;
    Ref<GameObject> _firstSelected;
    int _pixelDragThreshold = 10;
    bool _selecting = false;
};

}  // namespace kiln
