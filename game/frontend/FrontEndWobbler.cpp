/*
 * Stands and dresses the player's character in the front end. Start first creates the copy, then
 * runs Dress, which applies the profile's colour and hat, subscribes to their changes and times
 * the face. The colour and hat setters reach both the created character and the parts placed under
 * this object, so either setup works. The subscriptions and the copy last until OnDestroy.
 */
#include "game/frontend/FrontEndWobbler.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prefab.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Renderer.h"

#include "game/character/Character.h"
#include "game/character/CharacterFace.h"
#include "game/character/CharacterHatBehaviour.h"
#include "game/data/GameData.h"
#include "game/profile/PlayerData.h"

void FrontEndWobbler::Reflect(kiln::TypeBuilder<FrontEndWobbler>& type) {
    type.Field("_renderer", &FrontEndWobbler::_renderer)
        .Field("_face", &FrontEndWobbler::_face)
        .Field("_characterPrefab", &FrontEndWobbler::_characterPrefab);
}

Character* FrontEndWobbler::_pCharacter() const { return _character.Get(); }

void FrontEndWobbler::StandCharacter() {
    const kiln::Prefab* prefab = _characterPrefab.Get();
    // A character that already stands is kept, so a second call adds no second copy.
    if (!prefab || _character) return;
    kiln::GameObject* object = kiln::Instantiate(*prefab);
    Character* character = object ? object->GetComponent<Character>() : nullptr;
    if (!character) {
        // A template without a Character is of no use here, so its new object is destroyed and not
        // left in the scene.
        if (object) kiln::Destroy(object);
        return;
    }
    _character = character;
    if (kiln::Behaviour* input = character->_pInput()) input->SetEnabled(false);
    if (kiln::Behaviour* marker = character->_pOverHeadMarker()) marker->gameObject().SetActive(false);
    character->_pIsKinematic(true);
    character->_pPenguinPhysicsEnabled(false);
    character->Teleport(transform().position());
    character->transform().SetRotation(transform().rotation());
    // A face set in the editor wins. Otherwise the first one found on the copy is taken.
    if (!_face)
        for (CharacterFace* face : object->GetComponentsInChildren<CharacterFace>(false)) {
            _face = face;
            break;
        }
}

kiln::Color FrontEndWobbler::PlayerSkinColour() {
    GameData* data = GameData::_pInstance();
    // White stands in while there is no game data to look the skin up in.
    return data ? data->GetSkinData(PlayerData::_pSkin())._color : kiln::Color::white();
}

void FrontEndWobbler::_pColor(kiln::Color color) {
    _color = color;
    if (Character* character = _character.Get()) character->_pColor(color);
    if (kiln::Renderer* renderer = _renderer.Get()) {
        kiln::MaterialPropertyBlock block;
        block.SetColor("_Color", color);
        renderer->SetPropertyBlock(block);
    }
}

void FrontEndWobbler::_pHat(eHat hat) {
    _hat = hat;
    if (Character* character = _character.Get()) character->_pHat(hat);
    // Hats that don't match are switched off, so a hat with no matching behaviour leaves them all
    // hidden.
    for (const kiln::Ref<CharacterHatBehaviour>& ref : _hatBehaviours)
        if (CharacterHatBehaviour* behaviour = ref.Get()) behaviour->gameObject().SetActive(behaviour->_pHat() == hat);
}

void FrontEndWobbler::Start() {
    // Has to come before Dress, which needs the character and its face to be in place.
    StandCharacter();
    StartRoutine(Dress());
}

void FrontEndWobbler::OnDestroy() {
    // Both callbacks capture `this`, so they are dropped before the object goes away.
    _skinChanged.Reset();
    _hatChanged.Reset();
    // The copy was created without being attached to this object, so it is destroyed explicitly.
    if (Character* character = _character.Get()) kiln::Destroy(&character->gameObject());
    _character = {};
}

kiln::Routine FrontEndWobbler::Dress() {
    _hatBehaviours.clear();
    for (CharacterHatBehaviour* behaviour : gameObject().GetComponentsInChildren<CharacterHatBehaviour>(true))
        _hatBehaviours.emplace_back(behaviour);
    // The current value is applied directly, and the subscription then handles later changes. The
    // hat below follows the same order.
    _pColor(PlayerSkinColour());
    _skinChanged = PlayerData::_OnSkinChanged->Subscribe([this] { _pColor(PlayerSkinColour()); });
    _pHat(PlayerData::_pHat());
    _hatChanged = PlayerData::_OnHatChanged->Subscribe([this] { _pHat(PlayerData::_pHat()); });
    // Without a face there is nothing to time; colour and hat are already done by now.
    if (!_face) co_return;
    if (CharacterFace* face = _face.Get()) face->_pExpression(CharacterFace::eExpression::Blank);
    co_await kiln::WaitSeconds{2.5f};
    // Fetched again because the face may have gone during the wait.
    if (CharacterFace* face = _face.Get()) face->_pExpression(CharacterFace::eExpression::Happy);
}
