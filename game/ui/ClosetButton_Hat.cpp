/*
 * Shows one hat on a button and swaps the background with the selection. The background found in
 * the template is remembered as the normal one, so deselecting can put it back.
 */
#include "game/ui/ClosetButton_Hat.h"

#include "engine/core/FieldCodec.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

#include "game/data/GameData.h"

void ClosetButton_Hat::Reflect(kiln::TypeBuilder<ClosetButton_Hat>& type) {
    type.Field("_imgBg", &ClosetButton_Hat::_imgBg)
        .Field("_imgHat", &ClosetButton_Hat::_imgHat)
        .Field("_spriteBgSelected", &ClosetButton_Hat::_spriteBgSelected);
}

void ClosetButton_Hat::Awake() {
    // The base registers the click message and switches the pulser off, so leaving out this call
    // would lose both.
    ClosetButton::Awake();
    if (kiln::Image* bg = _imgBg.Get()) _spriteBgNormal = bg->sprite();
}

void ClosetButton_Hat::_pHat(eHat hat) {
    _hat = hat;
    if (hat == eHat::None) return;
    kiln::Image* image = _imgHat.Get();
    GameData* data = GameData::_pInstance();
    if (image && data) image->SetSprite(data->GetHatData(hat)._sprite.Get());
}

void ClosetButton_Hat::OnIsLockedChanged() {
    if (kiln::Image* image = _imgHat.Get()) image->SetColor(kiln::Color(1.0f, 1.0f, 1.0f, _pIsLocked() ? 0.5f : 1.0f));
}

void ClosetButton_Hat::OnIsSelectedChanged() {
    kiln::Image* bg = _imgBg.Get();
    if (!bg) return;
    // Covers a selection set before Awake: the normal sprite must be captured before the first
    // SetSprite replaces it.
    if (!_spriteBgNormal) _spriteBgNormal = bg->sprite();
    bg->SetSprite(_pIsSelected() ? _spriteBgSelected.Get() : _spriteBgNormal.Get());
}
