#pragma once

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Registration.h"
#include "engine/core/math/Rect.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector4.h"

namespace kiln {

class Texture2D;

/// A part of a texture shown by an Image: the rectangle of texture pixels,
/// the pivot inside it (normalised) and how many pixels make one canvas unit
/// at reference scale. Owned by the engine; hold it as Ref<Sprite>.
///
/// Sprite assets are files content/Resources/PATH.sprite.json, loaded with
/// Resources::Load<Sprite>("PATH") (or named as {"asset": "PATH"} in scene
/// files):
///     {"texture": {"asset": "UI/Atlas"}, "rect": [0, 0, 64, 64],
///      "pivot": [0.5, 0.5], "pixelsPerUnit": 100, "border": [8, 8, 8, 8]}
/// Every member but the texture may be left out; without a rect the sprite
/// covers the whole texture. A bad member, a missing texture or a
/// pixelsPerUnit <= 0 logs one error naming the file and member, and the
/// member keeps its default.
class Sprite final : public Object {
    KILN_COMPONENT(Sprite, Object);

public:
    Sprite();
    ~Sprite() override;

    /// A sprite over `rect` (texture pixels) of `texture`; the pivot is
    /// normalised (0.5, 0.5 = centre). A null texture is allowed (an untextured
    /// sprite of that size). A rect of negative size asserts and is made empty.
    static Sprite* Create(Texture2D* texture, Rect rect, Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f,
                          Vector4 border = {});

    Texture2D* texture() const;
    Rect rect() const { return _rect; }
    /// Normalised.
    Vector2 pivot() const { return _pivot; }
    float pixelsPerUnit() const { return _pixelsPerUnit; }
    /// Nine-slice borders in pixels: left, bottom, right, top.
    Vector4 border() const { return _border; }

    static void Reflect(TypeBuilder<Sprite>& type);

private:
    Ref<Texture2D> _texture;
    Rect _rect;
    Vector2 _pivot{0.5f, 0.5f};
    float _pixelsPerUnit = 100.0f;
    Vector4 _border{};
};

}  // namespace kiln
