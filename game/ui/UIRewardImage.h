#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include "game/data/GameEnums.h"

namespace kiln {
class Image;
class Transform;
}  // namespace kiln

/// The picture of one reward: a hat (its sprite from the game data) or a skin
/// (a swatch tinted with the skin's colour). A hat wins over a skin when both
/// are set; with both None nothing shows. Used by the lucky dip, the unlock
/// panel of the results and the experience bar. Every widget may be unset.
///
/// Editor-set fields: `_imgHat`, `_transSkin`, `_imgSkinColor`.
class UIRewardImage final : public kiln::Behaviour {
    KILN_COMPONENT(UIRewardImage, kiln::Behaviour);

public:
    static void Reflect(kiln::TypeBuilder<UIRewardImage>& type);

    eHat _pHat() const { return _hat; }
    void _pHat(eHat hat);
    eSkin _pSkin() const { return _skin; }
    void _pSkin(eSkin skin);

private:
    void Refresh();

    kiln::Ref<kiln::Image> _imgHat;
    kiln::Ref<kiln::Transform> _transSkin;
    kiln::Ref<kiln::Image> _imgSkinColor;
    eHat _hat = eHat::None;
    eSkin _skin = eSkin::None;
};
