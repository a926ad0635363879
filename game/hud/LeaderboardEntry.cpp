/*
 * Presents one racer through optional labels and images, and switches the row between shown and
 * hidden. SetShowing compares the request with the remembered state, drops a pending start, then
 * toggles the object or plays a clip, going through PlayAfter when there is a delay. The state
 * changes at the request and not when the clip ends, so _pIsShowing tells where the row is
 * heading.
 */
#include "game/hud/LeaderboardEntry.h"

#include "engine/anim/Animation.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextGraphic.h"

#include "game/character/Character.h"

#include <string>

void LeaderboardEntry::Reflect(kiln::TypeBuilder<LeaderboardEntry>& type) {
    type.Field("_txtPosition", &LeaderboardEntry::_txtPosition);
    type.Field("_txtName", &LeaderboardEntry::_txtName);
    type.Field("_imgBackground", &LeaderboardEntry::_imgBackground);
    type.Field("_imgPlayerHighlight", &LeaderboardEntry::_imgPlayerHighlight);
    type.Field("_animation", &LeaderboardEntry::_animation);
}

void LeaderboardEntry::_pPosition(std::int32_t position) {
    // The stored position starts at the lowest int32 value, so a first write of any other number
    // reaches the label.
    if (position == _position) return;
    _position = position;
    if (kiln::TextGraphic* label = _txtPosition.Get()) label->SetText("#" + std::to_string(position));
}

Character* LeaderboardEntry::_pCharacter() const { return _character.Get(); }

void LeaderboardEntry::_pCharacter(Character* character) {
    _character = character;
    // A null character clears the reference but leaves the old name, colour and highlight in
    // place, so the caller has to hide the row.
    if (!character) return;
    if (kiln::TextGraphic* name = _txtName.Get()) name->SetText(character->_pName());
    if (kiln::Image* background = _imgBackground.Get()) background->SetColor(character->_pColor());
    if (kiln::Image* highlight = _imgPlayerHighlight.Get())
        highlight->gameObject().SetActive(character->_pType() == eCharacterType::Player);
}

void LeaderboardEntry::SetShowing(bool showing, bool animate, float delay) {
    if (_isShowing == showing) return;
    _isShowing = showing;
    // A delayed show still waiting must not play over the hide that follows it.
    StopRoutine(_delayedPlay);
    _delayedPlay = {};

    kiln::Animation* animation = _animation.Get();
    if (!animate || !animation) {
        gameObject().SetActive(showing);
        return;
    }
    // Turned on for a hide as well, so that the hide clip has an active object to play on.
    gameObject().SetActive(true);
    const char* clip = showing ? ANIM_NAME__SHOW : ANIM_NAME__HIDE;
    animation->Stop(showing ? ANIM_NAME__HIDE : ANIM_NAME__SHOW);
    if (delay == 0.0f) {
        animation->Play(clip);
        return;
    }
    // Take the clip's first pose now, so the row does not flash its old pose while it waits.
    animation->Stop(clip);
    animation->Rewind(clip);
    animation->Play(clip);
    animation->Sample();
    animation->Stop(clip);
    _delayedPlay = StartRoutine(PlayAfter(delay, clip));
}

// The animation is looked up after the wait, as it may be gone by then. The clip pointer is held
// across the wait, so it must point to lasting text, as the two name constants do.
kiln::Routine LeaderboardEntry::PlayAfter(float delay, const char* clip) {
    co_await kiln::WaitSeconds{delay};
    if (kiln::Animation* animation = _animation.Get()) animation->Play(clip);
}
