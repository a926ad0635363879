#pragma once

#include "engine/ui/ICanvasRaycastFilter.h"

#include "engine/core/Behaviour.h"

namespace kiln {

class RectTransform;

/// Clips the elements below it to its own rectangle: children outside it
/// take no raycasts and (with the renderer) are not drawn. The mask uses the
/// shape of its element's rectangle; its own graphic is drawn only when
/// showMaskGraphic. A disabled mask clips nothing.
class Mask final : public Behaviour, public ICanvasRaycastFilter {
    KILN_COMPONENT(Mask, Behaviour);

public:
    Mask();
    ~Mask() override;

    bool showMaskGraphic() const { return _showMaskGraphic; }
    void SetShowMaskGraphic(bool value) { _showMaskGraphic = value; }

    RectTransform& rectTransform() const;
    /// Whether the screen point falls on the mask's rectangle.
    bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const override;

    static void Reflect(TypeBuilder<Mask>& type);

protected:
    void Awake() override;

private:
    bool _showMaskGraphic = true;
};

}  // namespace kiln
