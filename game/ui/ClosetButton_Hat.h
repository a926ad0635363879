#pragma once

#include "engine/core/Ref.h"

#include "game/data/GameEnums.h"
#include "game/ui/ClosetButton.h"

namespace kiln {
class Image;
class Sprite;
}  // namespace kiln

/// A closet button for one hat: the hat's sprite from the game data (None
/// keeps the sprite the template shows), half transparent while locked, and
/// the selected background while worn.
///
/// Editor-set fields: `_imgBg`, `_imgHat`, `_spriteBgSelected`; `_spriteBgNormal`
/// is taken from `_imgBg` at creation.
class ClosetButton_Hat final : public ClosetButton {
    KILN_COMPONENT(ClosetButton_Hat, ClosetButton);

public:
    static void Reflect(kiln::TypeBuilder<ClosetButton_Hat>& type);

    eHat _pHat() const { return _hat; }
    void _pHat(eHat hat);

protected:
    void Awake() override;
    void OnIsSelectedChanged() override;
    void OnIsLockedChanged() override;

private:
    kiln::Ref<kiln::Image> _imgBg;
    kiln::Ref<kiln::Image> _imgHat;
    kiln::Ref<kiln::Sprite> _spriteBgSelected;
    kiln::Ref<kiln::Sprite> _spriteBgNormal;
    eHat _hat = eHat::None;
};
