#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/ILayoutElement.h"

#include "engine/core/Ref.h"

namespace kiln {

class Sprite;

/// A graphic that shows a sprite (or a plain rectangle of its colour when it
/// has none), stretched, nine-sliced, tiled or partly filled. Its preferred
/// size is the sprite's size in canvas units (pixels / (pixelsPerUnit /
/// canvas referencePixelsPerUnit)); 0 without a sprite.
class Image final : public Graphic, public ILayoutElement {
    KILN_COMPONENT(Image, Graphic);

public:
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

    Image();
    ~Image() override;

    Sprite* sprite() const;
    /// Held as a Ref; nullptr shows a plain rectangle.
    void SetSprite(Sprite* sprite);
    Type type() const { return _type; }
    void SetType(Type type) { _type = type; SetVerticesDirty(); }
    /// 0..1 of the image shown when Filled; clamped.
    float fillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount);
    FillMethod fillMethod() const { return _fillMethod; }
    void SetFillMethod(FillMethod method) { _fillMethod = method; SetVerticesDirty(); }
    /// Which end or corner the fill starts from (per method, 0..3).
    int fillOrigin() const { return _fillOrigin; }
    void SetFillOrigin(int origin) { _fillOrigin = origin; SetVerticesDirty(); }
    bool fillClockwise() const { return _fillClockwise; }
    void SetFillClockwise(bool value) { _fillClockwise = value; SetVerticesDirty(); }
    bool preserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool value) { _preserveAspect = value; SetVerticesDirty(); }

    float preferredWidth() const override;
    float preferredHeight() const override;
    /// The element's size becomes the sprite's preferred size (no sprite: unchanged).
    void SetNativeSize() override;

    static void Reflect(TypeBuilder<Image>& type);

private:
    float PixelsPerUnit() const;

    Ref<Sprite> _sprite;
    Type _type = Type::Simple;
    float _fillAmount = 1.0f;
    FillMethod _fillMethod = FillMethod::Radial360;
    int _fillOrigin = 0;
    bool _fillClockwise = true;
    bool _preserveAspect = false;
};

}  // namespace kiln
