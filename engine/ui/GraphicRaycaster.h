#pragma once

#include "engine/ui/RaycastResult.h"

#include "engine/core/Behaviour.h"

#include <vector>

namespace kiln {

class Camera;
class Canvas;
struct PointerEventData;

/// Finds the graphics of its canvas (the Canvas on its object) under a
/// screen point. Targets: enabled Graphics with raycastTarget that are drawn
/// (see Graphic) and whose nearest canvas is this one, whose rectangle holds
/// the point and whose Raycast passes (canvas groups, masks). A canvas adds
/// one when it has none.
class GraphicRaycaster final : public Behaviour {
    KILN_COMPONENT(GraphicRaycaster, Behaviour);

public:
    enum class BlockingObjects { None = 0, TwoD = 1, ThreeD = 2, All = 3 };

    GraphicRaycaster();
    ~GraphicRaycaster() override;

    /// Skips graphics that face away from the event camera; true by default.
    bool ignoreReversedGraphics() const { return _ignoreReversedGraphics; }
    void SetIgnoreReversedGraphics(bool value) { _ignoreReversedGraphics = value; }
    /// What in the scene stops canvas hits of a canvas seen through a
    /// camera: with ThreeD or All, graphics at or beyond the nearest physics
    /// collider on the ray (the camera's culling mask, triggers by the
    /// physics default, up to the far clip plane) are not hit. TwoD blocks
    /// nothing: the engine has no 2D physics. Overlay canvases are never
    /// blocked. None by default.
    BlockingObjects blockingObjects() const { return _blockingObjects; }
    void SetBlockingObjects(BlockingObjects value) { _blockingObjects = value; }

    /// The canvas on this object, or nullptr. A loan.
    Canvas* canvas() const;
    /// The canvas' event camera (nullptr for overlays). A loan.
    Camera* eventCamera() const;

    /// Appends this canvas' hits at eventData.position, topmost first (index
    /// not set). Nothing when disabled or the canvas is not drawn, when the
    /// point is outside the screen or the camera's pixel rectangle, or for a
    /// world-space canvas with no camera (neither worldCamera nor a main one).
    void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) const;

    /// Enabled raycasters on active objects, in the order they were enabled. A loan.
    static std::vector<GraphicRaycaster*> allRaycasters();

    static void Reflect(TypeBuilder<GraphicRaycaster>& type);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool _ignoreReversedGraphics = true;
    BlockingObjects _blockingObjects = BlockingObjects::None;
};

}  // namespace kiln
