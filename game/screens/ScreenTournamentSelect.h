#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"

#include "game/screens/ScreenBaseProject.h"

#include <vector>

namespace kiln {
class Animation;
class LayoutGroup;
class ScrollRect;
}  // namespace kiln
class TournamentButton;

/// "ScreenTournamentSelect": one entry per tournament of the game data, made
/// from two alternating templates at creation. Choosing an entry starts its
/// tournament and loads the first stage (a stage that cannot be played is
/// logged and the screen stays); back returns to the front end. Entries pop
/// in one after another at each show. Main thread only.
///
/// Editor-set fields: `_buttonPrototype1`, `_buttonPrototype2`,
/// `_buttonsScrollRect`, `_buttonsContainer`, `_animShowScreen`.
/// Button handler (bound in the template): OnBackClicked.
class ScreenTournamentSelect final : public ScreenBaseProject {
    KILN_COMPONENT(ScreenTournamentSelect, ScreenBaseProject);

public:
    static void Reflect(kiln::TypeBuilder<ScreenTournamentSelect>& type);

    const std::vector<kiln::Ref<TournamentButton>>& _pTournamentButtons() const { return _tournamentButtons; }

    void TournamentButton_OnClicked(TournamentButton& button);
    void OnBackClicked();

protected:
    void Awake() override;
    void OnShowScreen() override;
    void OnDeviceBackButtonPressed(bool& isHandled) override;

private:
    kiln::Ref<TournamentButton> _buttonPrototype1;
    kiln::Ref<TournamentButton> _buttonPrototype2;
    kiln::Ref<kiln::ScrollRect> _buttonsScrollRect;
    kiln::Ref<kiln::LayoutGroup> _buttonsContainer;
    kiln::Ref<kiln::Animation> _animShowScreen;
    std::vector<kiln::Ref<TournamentButton>> _tournamentButtons;
    std::vector<kiln::Subscription> _subscriptions;
    bool _isStarting = false;
};
