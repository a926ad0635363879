/*
 * Routes canvas input: one event system at a time drives its input module each frame, and the
 * module can ask it what lies under a pointer and which object is selected. Enabling and disabling
 * add and remove the system in a shared registry, from which current() picks the one to run.
 * RaycastAll gathers the raycasters' hits, gives each a sort key and returns them topmost first.
 * Selection changes send deselect and then select events, guarded against handlers that select
 * again or destroy the system.
 */
#include "engine/ui/EventSystem.h"

#include "engine/ui/BaseInputModule.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/StandaloneInputModule.h"
#include "engine/ui/detail/UiRegistry.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Debug.h"

#include <algorithm>

namespace kiln {

namespace {

// What decides the order of hits, fetched once per hit. Every part but the
// last is a property of the hit's sorting canvas, so the order is total.
struct HitKey {
    bool overlay = true;
    float cameraDepth = 0.0f;
    int sortingOrder = 0;
    float canvasDistance = 0.0f;   // from the camera along its view; 0 for overlays
    int canvasOrder = -1;
    int depth = 0;
};

HitKey KeyOf(const RaycastResult& hit) {
    HitKey key;
    key.sortingOrder = hit.sortingOrder;
    key.depth = hit.depth;
    const GraphicRaycaster* module = hit.module.Get();
    const Canvas* canvas = module ? module->canvas() : nullptr;
    // A hit whose raycaster or canvas is gone keeps the defaults, so it is ranked among the
    // overlays by its own sortingOrder and depth.
    if (!canvas) return key;
    const Canvas* sorting = canvas->sortingCanvas();
    key.overlay = canvas->isScreenOverlay();
    // Skipped for overlays: their camera depth and distance stay 0 and tie, which leaves
    // sortingOrder to decide first among them.
    if (const Camera* camera = canvas->eventCamera(); camera && !key.overlay) {
        key.cameraDepth = camera->depth();
        const Transform& eye = camera->transform();
        // Depth along the view, not straight-line distance: from an eye at the origin looking
        // along +z, a canvas at (3, 0, 10) is 10 away.
        key.canvasDistance = Vector3::Dot(sorting->transform().position() - eye.position(), eye.forward());
    }
    key.canvasOrder = detail::UiRegistry::Get().canvases.IndexOf(sorting);
    return key;
}

// True when a is on top of b.
bool Above(const HitKey& a, const HitKey& b) {
    if (a.overlay != b.overlay) return a.overlay;
    if (a.cameraDepth != b.cameraDepth) return a.cameraDepth > b.cameraDepth;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    if (a.canvasDistance != b.canvasDistance) return a.canvasDistance < b.canvasDistance;
    if (a.canvasOrder != b.canvasOrder) return a.canvasOrder > b.canvasOrder;
    return a.depth > b.depth;
}

}  // namespace

EventSystem::EventSystem() = default;
EventSystem::~EventSystem() = default;

void EventSystem::Reflect(TypeBuilder<EventSystem>& type) {
    type.Field("firstSelected", &EventSystem::_firstSelected).Field("pixelDragThreshold", &EventSystem::_pixelDragThreshold);
}

void EventSystem::Awake() {
    if (!GetComponent<BaseInputModule>()) gameObject().AddComponent<StandaloneInputModule>();
}

void EventSystem::OnEnable() { detail::UiRegistry::Get().eventSystems.Add(this); }

void EventSystem::OnDisable() {
    // Removed first, so current() no longer finds this system while its modules deactivate.
    detail::UiRegistry::Get().eventSystems.Remove(this);
    for (BaseInputModule* module : GetComponents<BaseInputModule>()) module->DeactivateModule();
}

void EventSystem::Start() {
    // Replaces a selection made before Start when a first object is set; otherwise that selection
    // stays.
    if (GameObject* first = _firstSelected.Get()) SetSelectedGameObject(first);
}

void EventSystem::Update() {
    if (current() != this) return;
    if (BaseInputModule* module = currentInputModule()) module->Process();
}

EventSystem* EventSystem::current() {
    const std::vector<EventSystem*> live = detail::UiRegistry::Get().eventSystems.Live();
    // Walks backwards because the most recently enabled system wins.
    for (auto it = live.rbegin(); it != live.rend(); ++it)
        if ((*it)->isActiveAndEnabled()) return *it;
    return nullptr;
}

GameObject* EventSystem::currentSelectedGameObject() const { return _selected.Get(); }
GameObject* EventSystem::firstSelectedGameObject() const { return _firstSelected.Get(); }
void EventSystem::SetFirstSelectedGameObject(GameObject* object) { _firstSelected = object; }
void EventSystem::SetPixelDragThreshold(int pixels) { _pixelDragThreshold = pixels < 0 ? 0 : pixels; }

void EventSystem::SetSelectedGameObject(GameObject* selected) {
    PointerEventData data;
    SetSelectedGameObject(selected, data);
}

void EventSystem::SetSelectedGameObject(GameObject* selected, PointerEventData& eventData) {
    if (_selecting) {
        Debug::LogError("EventSystem: SetSelectedGameObject called from inside OnSelect or OnDeselect; ignored", this);
        return;
    }
    // Selecting the same object again sends neither event.
    if (_selected.IsSame(selected)) return;
    _selecting = true;
    // Tells after each handler call whether this object still exists; members may be touched only
    // while it does.
    const Ref<EventSystem> self(this);
    if (GameObject* old = _selected.Get()) ExecuteEvents::Execute<IDeselectHandler>(*old, eventData, &IDeselectHandler::OnDeselect);
    if (!self) return;   // a handler destroyed the event system
    // Stored between the two events, so currentSelectedGameObject() still gives the old object in
    // OnDeselect and already the new one in OnSelect.
    _selected = selected;
    if (selected) ExecuteEvents::Execute<ISelectHandler>(*selected, eventData, &ISelectHandler::OnSelect);
    if (self) _selecting = false;
}

BaseInputModule* EventSystem::currentInputModule() const {
    for (BaseInputModule* module : GetComponents<BaseInputModule>())
        if (module->isActiveAndEnabled()) return module;
    return nullptr;
}

void EventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const {
    results.clear();
    detail::SyncAllCanvases();
    // Held to the end of the function, so it spans both the raycasts and the KeyOf calls.
    const detail::SyncSuppression synced;
    for (const GraphicRaycaster* raycaster : GraphicRaycaster::allRaycasters()) raycaster->Raycast(eventData, results);
    std::vector<std::pair<RaycastResult, HitKey>> keyed;
    keyed.reserve(results.size());
    for (const RaycastResult& hit : results) keyed.emplace_back(hit, KeyOf(hit));
    // Keys are built beforehand so that comparisons do not walk the hierarchy again; hits with
    // equal keys keep the order in which the raycasters reported them.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return Above(a.second, b.second); });
    results.clear();
    for (auto& [hit, key] : keyed) {
        hit.index = static_cast<int>(results.size());
        results.push_back(hit);
    }
}

bool EventSystem::IsPointerOverGameObject() const { return IsPointerOverGameObject(PointerEventData::kMouseLeftId); }

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    const BaseInputModule* module = currentInputModule();
    // Without an enabled module the answer is false for any pointer.
    return module && module->IsPointerOverGameObject(pointerId);
}

}  // namespace kiln
