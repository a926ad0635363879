#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"

#include "game/data/GameEnums.h"
#include "game/screens/ScreenBaseProject.h"

#include <cstdint>
#include <vector>

namespace kiln {
class InputField;
class Transform;
}  // namespace kiln
class ClosetButton;
class ClosetButton_Hat;
class ClosetButton_Skin;
class Pulser;
class XPBar;

/// The main menu, "ScreenFrontEnd": the player's name (editable), level and
/// experience bar, a closet of hats and skins, the lucky dip and the play
/// button to tournament select. On a new profile's first play in a run the
/// show starts the tournament Ballmageddon at once instead (once per run);
/// when that stage cannot be played the error is logged and the menu shows.
///
/// Closet buttons take the game data's hat and skin records in order
/// (surplus buttons hidden). Stored values that make no sense (an unknown
/// hat, negative experience) are shown as their nearest sensible value and
/// never written back, so nothing the player did not change is overwritten.
/// Main thread only.
///
/// Button handlers (bound in the template): OnBtnPlay, OnBtnCloset,
/// OnBtnClosetHatsTab, OnBtnClosetSkinsTab, OnBtnClosetBack, OnBtnLuckyDip.
class ScreenFrontEnd final : public ScreenBaseProject {
    KILN_COMPONENT(ScreenFrontEnd, ScreenBaseProject);

public:
    enum class eMode : std::int32_t { Main = 0, Closet = 1 };
    enum class eClosetTab : std::int32_t { Hats = 0, Skins = 1 };
    static constexpr eTournament FIRST_PLAY_TOURNAMENT = eTournament::Ballmageddon;

    static void Reflect(kiln::TypeBuilder<ScreenFrontEnd>& type);

    static bool _pHasJumpedStraightIntoFirstTournamentThisSession();

    eMode _pMode() const { return _mode; }
    void _pMode(eMode mode);
    eClosetTab _pClosetTab() const { return _closetTab; }
    void _pClosetTab(eClosetTab tab);
    const std::vector<eHat>& _pNewHats() const { return _newHats; }
    const std::vector<eSkin>& _pNewSkins() const { return _newSkins; }
    const std::vector<kiln::Ref<ClosetButton_Hat>>& _pClosetHatButtons() const { return _closetHatButtons; }
    const std::vector<kiln::Ref<ClosetButton_Skin>>& _pClosetSkinButtons() const { return _closetSkinButtons; }

    void OnBtnPlay();
    void OnBtnCloset();
    void OnBtnClosetHatsTab();
    void OnBtnClosetSkinsTab();
    void OnBtnClosetBack();
    void OnBtnLuckyDip();
    void OnClosetButtonClicked(ClosetButton& button);
    void UpdateClosetButtonsLockedAndSelectedStates();

protected:
    void Awake() override;
    void Start() override;
    void OnShowScreen() override;
    void OnDestroy() override;

private:
    void CollectClosetButtons();
    void ShowMenu();

    kiln::Ref<kiln::InputField> _txtName;
    kiln::Ref<XPBar> _xpBar;
    kiln::Ref<kiln::Transform> _transMode_Main;
    kiln::Ref<kiln::Transform> _transMode_Closet;
    kiln::Ref<kiln::Transform> _transClosetPanelHats;
    kiln::Ref<kiln::Transform> _transClosetPanelSkins;
    kiln::Ref<Pulser> _closetButtonPulser;
    std::vector<kiln::Ref<ClosetButton_Hat>> _closetHatButtons;
    std::vector<kiln::Ref<ClosetButton_Skin>> _closetSkinButtons;
    std::vector<eHat> _newHats;
    std::vector<eSkin> _newSkins;
    eMode _mode = eMode::Main;
    eClosetTab _closetTab = eClosetTab::Hats;
    std::vector<kiln::Subscription> _subscriptions;
};
