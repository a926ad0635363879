#pragma once

#include "engine/core/Ref.h"

#include <functional>
#include <vector>

namespace kiln {
class Canvas;
class EventSystem;
class Graphic;
class GraphicRaycaster;
class RectTransform;
}  // namespace kiln

namespace kiln::detail {

/// Handles in the order their objects were enabled; enabling again moves one
/// to the end. Destroyed entries are skipped and dropped lazily.
template <class T>
class EnabledList {
public:
    void Add(T* item) {
        Remove(item);
        _items.emplace_back(item);
    }
    void Remove(const T* item) {
        std::erase_if(_items, [item](const Ref<T>& r) { return r.IsSame(item) || !r; });
    }
    std::vector<T*> Live() const {
        std::vector<T*> live;
        for (const Ref<T>& r : _items)
            if (T* item = r.Get()) live.push_back(item);
        return live;
    }
    /// Position among the live entries, -1 when not listed.
    int IndexOf(const T* item) const {
        int index = 0;
        for (const Ref<T>& r : _items) {
            if (!r) continue;
            if (r.IsSame(item)) return index;
            ++index;
        }
        return -1;
    }
    void Clear() { _items.clear(); }

private:
    std::vector<Ref<T>> _items;
};

/// The canvas module's shared state: enabled canvases, raycasters and event
/// systems, and the per-frame canvas pass (registered with the engine's
/// Render phase). Reset with every test world.
struct UiRegistry {
    EnabledList<Canvas> canvases;
    EnabledList<GraphicRaycaster> raycasters;
    EnabledList<EventSystem> eventSystems;
    bool inCanvasPass = false;
    /// Set while a raycaster walks a canvas it has just synced: the
    /// geometry queries of its graphics then skip RectTransform::SyncChain.
    bool syncSuppressed = false;

    static UiRegistry& Get();
};

/// Suppresses RectTransform::SyncChain while it lives (see syncSuppressed).
class SyncSuppression {
public:
    SyncSuppression() : _previous(UiRegistry::Get().syncSuppressed) { UiRegistry::Get().syncSuppressed = true; }
    ~SyncSuppression() { UiRegistry::Get().syncSuppressed = _previous; }
    SyncSuppression(const SyncSuppression&) = delete;
    SyncSuppression& operator=(const SyncSuppression&) = delete;

private:
    bool _previous;
};

/// Writes the Transforms of every enabled root canvas and everything below
/// it (the geometry raycasts read).
void SyncAllCanvases();

/// The frame pass of Canvas (see Canvas.h). The frame loop's pass
/// (everyCanvas false) skips, when nothing is drawn or recorded
/// (FrameRenderer::rendersAnything), the root canvases no enabled event
/// system can hit test; ForceUpdateCanvases lays out every canvas.
void RunCanvasPass(bool everyCanvas);
/// Fitters then layout groups on one axis, top down from `root` (active
/// objects only).
void LayoutSubtree(RectTransform& root, int axis);
/// Calls visit(graphic, depth, nearestCanvas) for every drawn graphic that
/// sorts in `sortingCanvas`, in drawing order (depth 0, 1, ...).
void ForEachDrawnGraphic(const Canvas& sortingCanvas,
                         const std::function<void(Graphic&, int, const Canvas&)>& visit);

}  // namespace kiln::detail
