#pragma once

#include "engine/ui/ICanvasRaycastFilter.h"

#include "engine/core/Behaviour.h"
#include "engine/core/math/Vector4.h"

namespace kiln {

class RectTransform;

/// A rectangular clip without a graphic: the elements below it outside its
/// rectangle (less padding) take no raycasts and are not drawn. A disabled
/// one clips nothing.
class RectMask2D final : public Behaviour, public ICanvasRaycastFilter {
    KILN_COMPONENT(RectMask2D, Behaviour);

public:
    RectMask2D();
    ~RectMask2D() override;

    /// Insets from the left, bottom, right and top edges (x, y, z, w), canvas units.
    Vector4 padding() const { return _padding; }
    void SetPadding(Vector4 padding) { _padding = padding; }

    RectTransform& rectTransform() const;
    bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const override;

    static void Reflect(TypeBuilder<RectMask2D>& type);

protected:
    void Awake() override;

private:
    Vector4 _padding{};
};

}  // namespace kiln
