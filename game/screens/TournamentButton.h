#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/runtime/Routine.h"

#include "game/data/GameEnums.h"

#include <cstdint>
#include <vector>

namespace kiln {
class Animation;
class Button;
class Image;
class Sprite;
class Text;
}  // namespace kiln

/// One entry of tournament select: the tournament's name and icon, a padlock
/// and grey colours while locked (then it cannot be pressed), an empty or a
/// full cup by completion, the full cup rocking ±15 degrees every 4 seconds,
/// each entry a quarter second behind the one before. The click in the
/// template sends "OnClicked", which raises _OnClicked with the entry.
///
/// Editor-set fields: `_animShow`, `_txtLabel`, `_imgIcon`, `_imgPadlock`,
/// `_imgBg`, `_bgSprites`, `_button`, `_cupIconEmpty`, `_cupIconFull`.
class TournamentButton final : public kiln::Behaviour {
    KILN_COMPONENT(TournamentButton, kiln::Behaviour);

public:
    static constexpr float CUP_ICON_WOBBLE_FREQ = 0.25f;
    static constexpr float CUP_ICON_WOBBLE_MAGNITUDE_DEGREES = 15.0f;
    static constexpr float CUP_ICON_WOBBLE_OFFSET_SECONDS_PER_LIST_INDEX = 0.25f;

    static void Reflect(kiln::TypeBuilder<TournamentButton>& type);

    kiln::Event<TournamentButton&> _OnClicked;

    eTournament _pTournament() const { return _tournament; }
    void _pTournament(eTournament tournament);
    void _pIsUnlocked(bool unlocked);
    void _pIsCompleted(bool completed);
    int _pListIndex() const { return _listIndex; }
    void _pListIndex(int index);
    kiln::Button* _pButton() const;

    void AnimateIn(float delay);
    void OnClicked();

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    kiln::Routine PlayShowAfter(float delay);

    kiln::Ref<kiln::Animation> _animShow;
    kiln::Ref<kiln::Text> _txtLabel;
    kiln::Ref<kiln::Image> _imgIcon;
    kiln::Ref<kiln::Image> _imgPadlock;
    kiln::Ref<kiln::Image> _imgBg;
    std::vector<kiln::Ref<kiln::Sprite>> _bgSprites;
    kiln::Ref<kiln::Button> _button;
    kiln::Ref<kiln::Image> _cupIconEmpty;
    kiln::Ref<kiln::Image> _cupIconFull;
    eTournament _tournament = eTournament::WallDash;
    std::int32_t _listIndex = 0;
    bool _hasTournament = false;
};
