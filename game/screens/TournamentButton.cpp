/*
 * Shows the state of one tournament and turns a click into an event that carries the entry itself.
 * Setting the tournament fills in name and icon and applies the lock and cup looks from
 * PlayerData; OnEnable applies those two again, so progress made while the entry was inactive
 * appears when it returns. AnimateIn holds the opening pose until its routine plays the clip,
 * while Update rocks the full cup by the clock and the list index.
 */
#include "game/screens/TournamentButton.h"

#include "engine/anim/Animation.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Messages.h"
#include "engine/core/Transform.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

#include "game/data/GameData.h"
#include "game/profile/PlayerData.h"
#include "game/ui/UiAnimation.h"

#include <cmath>

void TournamentButton::Reflect(kiln::TypeBuilder<TournamentButton>& type) {
    type.Field("_animShow", &TournamentButton::_animShow)
        .Field("_txtLabel", &TournamentButton::_txtLabel)
        .Field("_imgIcon", &TournamentButton::_imgIcon)
        .Field("_imgPadlock", &TournamentButton::_imgPadlock)
        .Field("_imgBg", &TournamentButton::_imgBg)
        .Field("_bgSprites", &TournamentButton::_bgSprites)
        .Field("_button", &TournamentButton::_button)
        .Field("_cupIconEmpty", &TournamentButton::_cupIconEmpty)
        .Field("_cupIconFull", &TournamentButton::_cupIconFull);
}

void TournamentButton::Awake() { kiln::Messages::Register(*this, "OnClicked", &TournamentButton::OnClicked); }

kiln::Button* TournamentButton::_pButton() const { return _button.Get(); }

void TournamentButton::_pTournament(eTournament tournament) {
    _tournament = tournament;
    _hasTournament = true;
    if (GameData* data = GameData::_pInstance()) {
        const GameData::TournamentData record = data->GetTournamentData(tournament);
        if (kiln::Text* label = _txtLabel.Get()) label->SetText(record._name);
        if (kiln::Image* icon = _imgIcon.Get()) icon->SetSprite(record._sprite.Get());
    }
    _pIsUnlocked(PlayerData::IsTournamentUnlocked(tournament));
    _pIsCompleted(PlayerData::IsTournamentCompleted(tournament));
}

void TournamentButton::_pIsUnlocked(bool unlocked) {
    const kiln::Color tint = unlocked ? kiln::Color::white() : kiln::Color(0.35f, 0.35f, 0.35f, 1.0f);
    if (kiln::Image* icon = _imgIcon.Get()) icon->SetEnabled(unlocked);
    if (kiln::Image* padlock = _imgPadlock.Get()) padlock->SetEnabled(!unlocked);
    if (kiln::Button* button = _button.Get()) button->SetInteractable(unlocked);
    if (kiln::Text* label = _txtLabel.Get()) label->SetColor(tint);
    if (kiln::Image* bg = _imgBg.Get()) bg->SetColor(tint);
}

void TournamentButton::_pIsCompleted(bool completed) {
    if (kiln::Image* empty = _cupIconEmpty.Get()) empty->gameObject().SetActive(!completed);
    if (kiln::Image* full = _cupIconFull.Get()) full->gameObject().SetActive(completed);
}

void TournamentButton::_pListIndex(int index) {
    // Stored even when there are no background sprites, because Update also uses it to offset the
    // wobble.
    _listIndex = index;
    if (_bgSprites.empty()) return;
    const int count = static_cast<int>(_bgSprites.size());
    // The second modulo brings negative indexes into range, since the C++ remainder keeps the
    // sign. With 3 sprites, index 4 gives slot 1, and index -1 gives -1, then 2.
    const int slot = ((index % count) + count) % count;
    if (kiln::Image* bg = _imgBg.Get()) bg->SetSprite(_bgSprites[static_cast<std::size_t>(slot)].Get());
}

void TournamentButton::AnimateIn(float delay) {
    kiln::Animation* anim = _animShow.Get();
    if (!UiAnimation::HasClip(anim)) return;
    // Playing, sampling and stopping at the start puts the entry into the clip's first pose, so it
    // does not stand there in its finished look during the delay. An inactive entry gets only this
    // pose, as no routine is started for it.
    anim->Rewind();
    anim->Play();
    anim->Sample();
    anim->Stop();
    if (isActiveAndEnabled()) StartRoutine(PlayShowAfter(delay));
}

kiln::Routine TournamentButton::PlayShowAfter(float delay) {
    co_await kiln::WaitSeconds{delay};
    // Fetched again after the wait, because the animation may have been destroyed in the meantime.
    if (kiln::Animation* anim = _animShow.Get(); UiAnimation::HasClip(anim)) anim->Play();
}

void TournamentButton::OnEnable() {
    // An entry can be enabled before its tournament is set; _tournament then holds only its
    // default, whose progress must not be shown.
    if (!_hasTournament) return;
    _pIsUnlocked(PlayerData::IsTournamentUnlocked(_tournament));
    _pIsCompleted(PlayerData::IsTournamentCompleted(_tournament));
}

void TournamentButton::Update() {
    kiln::Image* full = _cupIconFull.Get();
    if (!full) return;
    constexpr float kTwoPi = 6.28318530718f;
    // Each index moves the entry 0.25 s further along the 4 s wave. Entry 0 reaches -15 degrees at
    // 1 s and +15 at 3 s; entry 4 reads the wave 1 s ahead and so is at -15 when the clock is 0.
    const float t = kiln::Time::time() + CUP_ICON_WOBBLE_OFFSET_SECONDS_PER_LIST_INDEX * static_cast<float>(_listIndex);
    const float angle = -CUP_ICON_WOBBLE_MAGNITUDE_DEGREES * std::sin(kTwoPi * CUP_ICON_WOBBLE_FREQ * t);
    full->transform().SetLocalEulerAngles(kiln::Vector3(0.0f, 0.0f, angle));
}

void TournamentButton::OnClicked() { _OnClicked.Invoke(*this); }
