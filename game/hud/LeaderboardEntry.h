#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/runtime/Routine.h"

#include <cstdint>
#include <limits>

namespace kiln {
class Animation;
class Image;
class TextGraphic;
}  // namespace kiln

class Character;

/// One row of the race leaderboard: "#" and the position, the racer's name on
/// a background in the racer's colour, and a highlight for the player.
///  - _pPosition: a write that changes the value rewrites the position label;
///    the same value again rewrites nothing;
///  - _pCharacter: writing a live character shows its name and colour and
///    shows the highlight exactly for the player;
///  - SetShowing: a row asked for the state it is in does nothing (a shown
///    row does not restart its animation). Otherwise, without animate or
///    without `_animation`, the object is (de)activated; with both, the
///    object is activated and the matching clip plays
///    ("Results_ScoreBoardEntrantShow" / "...Hide") after stopping the other.
///    With a delay the row takes the clip's first pose at once and the clip
///    starts after `delay` seconds of game time. A later change of state
///    cancels a delayed start that has not played yet.
///
/// Editor-set fields: `_txtPosition`, `_txtName`, `_imgBackground`,
/// `_imgPlayerHighlight`, `_animation` (each may be unset). Main thread only.
class LeaderboardEntry final : public kiln::Behaviour {
    KILN_COMPONENT(LeaderboardEntry, kiln::Behaviour);

public:
    static constexpr const char* ANIM_NAME__SHOW = "Results_ScoreBoardEntrantShow";
    static constexpr const char* ANIM_NAME__HIDE = "Results_ScoreBoardEntrantHide";

    static void Reflect(kiln::TypeBuilder<LeaderboardEntry>& type);

    std::int32_t _pPosition() const { return _position; }
    void _pPosition(std::int32_t position);
    /// The character shown, or nullptr. A loan.
    Character* _pCharacter() const;
    void _pCharacter(Character* character);
    bool _pIsShowing() const { return _isShowing; }

    void SetShowing(bool showing, bool animate, float delay);

private:
    kiln::Routine PlayAfter(float delay, const char* clip);

    kiln::Ref<kiln::TextGraphic> _txtPosition;
    kiln::Ref<kiln::TextGraphic> _txtName;
    kiln::Ref<kiln::Image> _imgBackground;
    kiln::Ref<kiln::Image> _imgPlayerHighlight;
    kiln::Ref<kiln::Animation> _animation;
    bool _isShowing = true;
    std::int32_t _position = std::numeric_limits<std::int32_t>::min();
    kiln::Ref<Character> _character;
    kiln::RoutineHandle _delayedPlay;
};
