/*
 * Tints a swatch with the skin's colour from the game data and shows a frame object while the
 * button is selected.
 */
#include "game/ui/ClosetButton_Skin.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

#include "game/data/GameData.h"

void ClosetButton_Skin::Reflect(kiln::TypeBuilder<ClosetButton_Skin>& type) {
    type.Field("_imgSkin", &ClosetButton_Skin::_imgSkin).Field("_imgSelectedFrame", &ClosetButton_Skin::_imgSelectedFrame);
}

void ClosetButton_Skin::_pSkin(eSkin skin) {
    _skin = skin;
    kiln::Image* swatch = _imgSkin.Get();
    GameData* data = GameData::_pInstance();
    // Without a GameData instance the swatch keeps its present colour, although _skin already
    // holds the new value.
    if (swatch && data) swatch->SetColor(data->GetSkinData(skin)._color);
}

void ClosetButton_Skin::OnIsSelectedChanged() {
    if (kiln::Image* frame = _imgSelectedFrame.Get()) frame->gameObject().SetActive(_pIsSelected());
}
