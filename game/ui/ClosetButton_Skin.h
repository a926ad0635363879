#pragma once

#include "engine/core/Ref.h"

#include "game/data/GameEnums.h"
#include "game/ui/ClosetButton.h"

namespace kiln {
class Image;
}

/// A closet button for one skin: a swatch in the skin's colour (a skin
/// without a record shows transparent black) and a frame while worn.
///
/// Editor-set fields: `_imgSkin`, `_imgSelectedFrame`.
class ClosetButton_Skin final : public ClosetButton {
    KILN_COMPONENT(ClosetButton_Skin, ClosetButton);

public:
    static void Reflect(kiln::TypeBuilder<ClosetButton_Skin>& type);

    eSkin _pSkin() const { return _skin; }
    void _pSkin(eSkin skin);

protected:
    void OnIsSelectedChanged() override;

private:
    kiln::Ref<kiln::Image> _imgSkin;
    kiln::Ref<kiln::Image> _imgSelectedFrame;
    eSkin _skin = eSkin::None;
};
