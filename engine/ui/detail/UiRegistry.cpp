/*
 * Runs the canvas pass and walks canvas hierarchies for layout and drawing order. RunCanvasPass
 * invokes the willRenderCanvases listeners, picks the root canvases, syncs their chains, lays them
 * out one axis at a time and finally syncs their subtrees. The lists of enabled objects and the
 * flag against re-entry live in the UiRegistry of the current context. ForEachDrawnGraphic is a
 * separate walk that numbers graphics in hierarchy order.
 */
#include "engine/ui/detail/UiRegistry.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/Transform.h"
#include "engine/render/FrameRenderer.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/runtime/EngineContext.h"

namespace kiln::detail {

namespace {


// Fitters run before the groups of the same object, and a parent before its children, so each
// child is laid out after its parent has been processed for this axis.
void LayoutObject(GameObject& object, int axis) {
    if (!object.activeInHierarchy()) return;
    for (ContentSizeFitter* fitter : object.GetComponents<ContentSizeFitter>())
        if (fitter->isActiveAndEnabled()) fitter->SetLayoutAxis(axis);
    for (LayoutGroup* group : object.GetComponents<LayoutGroup>())
        if (group->isActiveAndEnabled()) group->SetLayoutAxis(axis);
    Transform& t = object.transform();
    for (int i = 0; i < t.childCount(); ++i) LayoutObject(t.GetChild(i)->gameObject(), axis);
}

// Top down, so that a disabled canvas hides its subtree without each graphic
// looking up its canvases.
void VisitDrawn(GameObject& object, const Canvas& sorting, const Canvas* nearest, int& depth,
                const std::function<void(Graphic&, int, const Canvas&)>& visit) {
    if (!object.activeInHierarchy()) return;
    if (const Canvas* own = object.GetComponent<Canvas>()) {
        // The canvas the walk started from is exempt, otherwise one that overrides sorting could
        // never visit its own graphics.
        if (own != &sorting && own->overrideSorting()) return;   // sorts on its own
        if (!own->enabled()) return;
        nearest = own;
    }
    const TypeInfo& graphicType = Graphic::StaticType();
    for (Component* c : object.components()) {
        if (!nearest || !c->GetType().IsA(graphicType)) continue;   // the registry: cheaper than dynamic_cast
        auto* graphic = static_cast<Graphic*>(c);
        // Disabled graphics use up no depth: with the middle one of three disabled, the others get
        // 0 and 1. The counter is shared by reference across the whole walk, so parents come
        // before their children and earlier siblings before later ones.
        if (graphic->enabled()) visit(*graphic, depth++, *nearest);
    }
    Transform& t = object.transform();
    for (int i = 0; i < t.childCount(); ++i) VisitDrawn(t.GetChild(i)->gameObject(), sorting, nearest, depth, visit);
}

// Headless with no draw record, a canvas is read only by hit tests: those of
// an enabled event system through an enabled raycaster under the canvas.
bool HitTestable(const Canvas& root, const std::vector<GraphicRaycaster*>& raycasters) {
    for (const GraphicRaycaster* raycaster : raycasters) {
        const Canvas* own = raycaster->canvas();
        if (own && own->rootCanvas() == &root) return true;
    }
    return false;
}

}  // namespace

// The slot yields the registry of the current engine context, so fetch it through here instead of
// keeping the reference across contexts.
UiRegistry& UiRegistry::Get() {
    static ContextSlot<UiRegistry> registry;
    return registry.Get();
}

void RunCanvasPass(bool everyCanvas) {
    UiRegistry& registry = UiRegistry::Get();
    if (!KILN_ASSERT(!registry.inCanvasPass, "do not force a canvas update from inside the canvas pass")) return;
    registry.inCanvasPass = true;
    // Clears the flag however the function is left, including by an exception from a listener or a
    // layout.
    struct PassEnd {
        ~PassEnd() { UiRegistry::Get().inCanvasPass = false; }
    } passEnd;

    // Runs before the canvases are collected, so canvases that listeners enable or disable are
    // taken into account in this same pass.
    Canvas::willRenderCanvases().Invoke();
    const bool onlyHitTested = !everyCanvas && !FrameRenderer::rendersAnything();
    std::vector<GraphicRaycaster*> raycasters;
    // With no event system the list stays empty, HitTestable then refuses every root, and no
    // canvas is laid out.
    if (onlyHitTested && !registry.eventSystems.Live().empty()) {
        for (GraphicRaycaster* raycaster : registry.raycasters.Live())
            if (raycaster->isActiveAndEnabled()) raycasters.push_back(raycaster);
    }
    // Held as Ref rather than raw pointers, because code run during the pass may destroy a canvas;
    // each loop below skips the ones that are gone.
    std::vector<Ref<RectTransform>> roots;
    for (Canvas* canvas : registry.canvases.Live()) {
        if (!canvas->isRootCanvas()) continue;
        if (onlyHitTested && !HitTestable(*canvas, raycasters)) continue;
        roots.emplace_back(&canvas->rectTransform());
    }
    for (const Ref<RectTransform>& root : roots)
        if (RectTransform* rt = root.Get()) rt->SyncChain();
    // The axis is the outer loop: every root finishes axis 0 before any starts axis 1.
    for (int axis = 0; axis < 2; ++axis)
        for (const Ref<RectTransform>& root : roots)
            if (RectTransform* rt = root.Get()) LayoutSubtree(*rt, axis);
    for (const Ref<RectTransform>& root : roots)
        if (RectTransform* rt = root.Get()) rt->SyncSubtree();
}

// Syncs only; it runs no layout and invokes no listeners.
void SyncAllCanvases() {
    for (Canvas* canvas : UiRegistry::Get().canvases.Live())
        if (canvas->isRootCanvas()) canvas->rectTransform().SyncSubtree();
}

void LayoutSubtree(RectTransform& root, int axis) { LayoutObject(root.gameObject(), axis); }

void ForEachDrawnGraphic(const Canvas& sortingCanvas,
                         const std::function<void(Graphic&, int, const Canvas&)>& visit) {
    // The walk below starts at this canvas and cannot see its ancestors, so a disabled canvas
    // higher up is caught here.
    for (const Canvas* c = &sortingCanvas; c; c = c->parentCanvas())
        if (!c->enabled()) return;
    int depth = 0;
    VisitDrawn(sortingCanvas.gameObject(), sortingCanvas, nullptr, depth, visit);
}

}  // namespace kiln::detail
