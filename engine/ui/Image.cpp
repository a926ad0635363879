/*
 * Holds a sprite with its fill settings and derives the element's preferred size from it. Setters
 * mark the geometry dirty only on a real change. PixelsPerUnit links sprite and canvas resolution,
 * and both the preferred sizes and SetNativeSize build on it.
 */
#include "engine/ui/Image.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/detail/UiRegistration.h"

#include "engine/core/FieldCodec.h"

namespace kiln {

Image::Image() = default;
Image::~Image() = default;

void Image::Reflect(TypeBuilder<Image>& type) {
    type.Field("sprite", &Image::_sprite)
        .Field("type", &Image::_type)
        .Field("fillAmount", &Image::_fillAmount)
        .Field("fillMethod", &Image::_fillMethod)
        .Field("fillOrigin", &Image::_fillOrigin)
        .Field("fillClockwise", &Image::_fillClockwise)
        .Field("preserveAspect", &Image::_preserveAspect);
}

Sprite* Image::sprite() const { return _sprite.Get(); }

void Image::SetSprite(Sprite* sprite) {
    if (_sprite.IsSame(sprite)) return;
    _sprite = sprite;
    SetVerticesDirty();
}

void Image::SetFillAmount(float amount) {
    // Clamping precedes the comparison, so going from 1 to 1.3 changes nothing.
    const float clamped = Mathf::Clamp01(amount);
    if (clamped == _fillAmount) return;
    _fillAmount = clamped;
    SetVerticesDirty();
}

// Sprite pixels per canvas unit. A sprite at 200 on a canvas with reference 100 gives 2, so 300
// pixels span 150 units. Without a sprite or a positive reference the ratio is 1.
float Image::PixelsPerUnit() const {
    const Sprite* s = _sprite.Get();
    const Canvas* c = canvas();
    const float reference = c ? c->referencePixelsPerUnit() : 100.0f;
    return s && reference > 0.0f ? s->pixelsPerUnit() / reference : 1.0f;
}

float Image::preferredWidth() const {
    const Sprite* s = _sprite.Get();
    // Without a sprite the answer is zero, which layout treats as a real size, unlike a negative
    // value.
    return s ? s->rect().width / PixelsPerUnit() : 0.0f;
}

float Image::preferredHeight() const {
    const Sprite* s = _sprite.Get();
    return s ? s->rect().height / PixelsPerUnit() : 0.0f;
}

void Image::SetNativeSize() {
    if (!_sprite) return;
    RectTransform& rect = rectTransform();
    // Joining the anchors at one point first lets the size delta stand for the whole size.
    rect.SetAnchorMax(rect.anchorMin());
    rect.SetSizeDelta(Vector2(preferredWidth(), preferredHeight()));
}

void detail::RegisterImage() {
    RegisterEnum<Image::Type>("Image.Type", {{"Simple", 0}, {"Sliced", 1}, {"Tiled", 2}, {"Filled", 3}});
    RegisterEnum<Image::FillMethod>("Image.FillMethod",
                                    {{"Horizontal", 0}, {"Vertical", 1}, {"Radial90", 2}, {"Radial180", 3}, {"Radial360", 4}});
}

}  // namespace kiln
