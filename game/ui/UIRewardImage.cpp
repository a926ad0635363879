/*
 * Shows a reward as either a hat sprite or a tinted skin swatch. Both setters store their value
 * and run Refresh, which works out the picture from both fields together, so the order in which
 * they are set does not change the result.
 */
#include "game/ui/UIRewardImage.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

#include "game/data/GameData.h"

void UIRewardImage::Reflect(kiln::TypeBuilder<UIRewardImage>& type) {
    type.Field("_imgHat", &UIRewardImage::_imgHat)
        .Field("_transSkin", &UIRewardImage::_transSkin)
        .Field("_imgSkinColor", &UIRewardImage::_imgSkinColor)
        .Field("_hat", &UIRewardImage::_hat)
        .Field("_skin", &UIRewardImage::_skin);
}

void UIRewardImage::_pHat(eHat hat) {
    _hat = hat;
    Refresh();
}

void UIRewardImage::_pSkin(eSkin skin) {
    _skin = skin;
    Refresh();
}

void UIRewardImage::Refresh() {
    kiln::Image* hatImage = _imgHat.Get();
    kiln::Transform* skinPicture = _transSkin.Get();
    const bool showHat = _hat != eHat::None;
    // Depends on showHat, so at most one picture is on: with a hat and a skin both set, showHat is
    // true and showSkin false.
    const bool showSkin = !showHat && _skin != eSkin::None;
    if (hatImage) {
        hatImage->gameObject().SetActive(showHat);
        if (showHat) {
            GameData* data = GameData::_pInstance();
            // Without GameData the sprite is cleared, so the picture of an earlier reward does not
            // stay up.
            hatImage->SetSprite(data ? data->GetHatData(_hat)._sprite.Get() : nullptr);
            hatImage->SetColor(kiln::Color::white());
        }
    }
    if (skinPicture) skinPicture->gameObject().SetActive(showSkin);
    // The swatch is a reference of its own, so it is tinted even when _transSkin is unset.
    if (showSkin)
        if (kiln::Image* swatch = _imgSkinColor.Get())
            if (GameData* data = GameData::_pInstance()) swatch->SetColor(data->GetSkinData(_skin)._color);
}
