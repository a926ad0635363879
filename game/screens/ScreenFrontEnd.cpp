/*
 * Runs the front menu and its closet on top of PlayerData. Awake binds the button messages,
 * subscribes to unlock events and gives the closet buttons their records; a show then either
 * starts the first tournament or fills the menu from the profile. Closet clicks write the chosen
 * hat or skin to PlayerData, and one refresh function copies selection and lock state back onto
 * the buttons. Unlocks collect in _newHats and _newSkins, which decide what pulses, until the
 * matching tab is opened.
 */
#include "game/screens/ScreenFrontEnd.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Messages.h"
#include "engine/core/Transform.h"
#include "engine/runtime/EngineContext.h"
#include "engine/ui/InputField.h"

#include "foundation/singletons/Facades.h"
#include "game/analytics/ProjectAnalyticsFacade.h"
#include "game/data/GameData.h"
#include "game/profile/PlayerData.h"
#include "game/screens/ScreenOverlayLuckyDip.h"
#include "game/screens/StageLauncher.h"
#include "game/ui/ClosetButton_Hat.h"
#include "game/ui/ClosetButton_Skin.h"
#include "game/ui/Pulser.h"
#include "game/ui/ScreenText.h"
#include "game/ui/XPBar.h"
#include "presentation/screens/ScreenFacade.h"
#include "presentation/sound/SoundFacade.h"

#include <algorithm>

namespace {

const bool kModeRegistered = kiln::RegisterEnum<ScreenFrontEnd::eMode>("ScreenFrontEnd.eMode", {{"Main", 0}, {"Closet", 1}});
const bool kTabRegistered = kiln::RegisterEnum<ScreenFrontEnd::eClosetTab>("ScreenFrontEnd.eClosetTab", {{"Hats", 0}, {"Skins", 1}});

// The flag is kept outside the screen object, so a front end created again later in the run still
// finds it set.
bool& JumpedThisSession() {
    static kiln::ContextSlot<bool> jumped;
    return jumped.Get();
}

void SetActive(const kiln::Ref<kiln::Transform>& panel, bool active) {
    if (kiln::Transform* t = panel.Get()) t->gameObject().SetActive(active);
}

// Active below `panel` by the objects' own flags: during a template load the
// hierarchy flags are not settled yet when the screen wakes.
bool ActiveBelow(const kiln::Component& component, const kiln::Transform& panel) {
    // The walk begins at the component's own object and stops before `panel`, whose own flag is
    // not looked at, so buttons in a panel that is itself switched off still count.
    for (const kiln::Transform* t = &component.transform(); t && t != &panel; t = t->parent())
        if (!t->gameObject().activeSelf()) return false;
    return true;
}

template <class T>
bool Contains(const std::vector<T>& items, T item) {
    return std::find(items.begin(), items.end(), item) != items.end();
}

void PlayGui(ScreenBaseProject::eGuiSounds sound) { ScreenBaseProject::PlayGuiSound(sound, 0.0f); }

}  // namespace

void ScreenFrontEnd::Reflect(kiln::TypeBuilder<ScreenFrontEnd>& type) {
    (void)kModeRegistered;
    (void)kTabRegistered;
    type.Field("_txtName", &ScreenFrontEnd::_txtName)
        .Field("_xpBar", &ScreenFrontEnd::_xpBar)
        .Field("_transMode_Main", &ScreenFrontEnd::_transMode_Main)
        .Field("_transMode_Closet", &ScreenFrontEnd::_transMode_Closet)
        .Field("_transClosetPanelHats", &ScreenFrontEnd::_transClosetPanelHats)
        .Field("_transClosetPanelSkins", &ScreenFrontEnd::_transClosetPanelSkins)
        .Field("_closetButtonPulser", &ScreenFrontEnd::_closetButtonPulser);
}

bool ScreenFrontEnd::_pHasJumpedStraightIntoFirstTournamentThisSession() { return JumpedThisSession(); }

void ScreenFrontEnd::Awake() {
    ScreenBaseProject::Awake();
    kiln::Messages::Register(*this, "OnBtnPlay", &ScreenFrontEnd::OnBtnPlay);
    kiln::Messages::Register(*this, "OnBtnCloset", &ScreenFrontEnd::OnBtnCloset);
    kiln::Messages::Register(*this, "OnBtnClosetHatsTab", &ScreenFrontEnd::OnBtnClosetHatsTab);
    kiln::Messages::Register(*this, "OnBtnClosetSkinsTab", &ScreenFrontEnd::OnBtnClosetSkinsTab);
    kiln::Messages::Register(*this, "OnBtnClosetBack", &ScreenFrontEnd::OnBtnClosetBack);
    kiln::Messages::Register(*this, "OnBtnLuckyDip", &ScreenFrontEnd::OnBtnLuckyDip);
    // This list repeats the names registered above, so a handler added or renamed there must be
    // changed here too.
    ScreenText::CheckButtonsBound(*this, {"OnBtnPlay", "OnBtnCloset", "OnBtnClosetHatsTab", "OnBtnClosetSkinsTab",
                                          "OnBtnClosetBack", "OnBtnLuckyDip"});

    _subscriptions.push_back(PlayerData::_OnAnyItemLockedStatusChange->Subscribe([this] { UpdateClosetButtonsLockedAndSelectedStates(); }));
    CollectClosetButtons();
    // Unlocks are recorded for as long as this object lives, whether or not the screen is showing,
    // and are used up by _pClosetTab.
    _subscriptions.push_back(PlayerData::_OnHatUnlocked->Subscribe([this](eHat hat) { _newHats.push_back(hat); }));
    _subscriptions.push_back(PlayerData::_OnSkinUnlocked->Subscribe([this](eSkin skin) { _newSkins.push_back(skin); }));
    // Each edit goes straight to the profile. The listener captures nothing, so unlike the
    // subscriptions it does not depend on this object.
    if (kiln::InputField* field = _txtName.Get())
        field->onValueChanged().AddListener([](std::string name) { PlayerData::_pName(name); });
}

// Pairs the i-th usable button of a panel with the i-th record. With 3 hat records and 5 usable
// buttons, buttons 0 to 2 get a hat and a click subscription, while 3 and 4 are hidden but stay in
// the list. Without game data both counts are 0, so every collected button is hidden and `data` is
// never dereferenced. Call it once only: a second call would append the same buttons again, with
// indices continuing from the first.
void ScreenFrontEnd::CollectClosetButtons() {
    GameData* data = GameData::_pInstance();
    const std::size_t hatRecords = data ? data->_pHatData().size() : 0;
    const std::size_t skinRecords = data ? data->_pSkinData().size() : 0;
    auto onClicked = [this](ClosetButton& button) { OnClosetButtonClicked(button); };
    if (kiln::Transform* panel = _transClosetPanelHats.Get()) {
        for (ClosetButton_Hat* button : panel->gameObject().GetComponentsInChildren<ClosetButton_Hat>(true)) {
            // A button switched off in the template is passed over before an index is taken, so it
            // uses up no record.
            if (!ActiveBelow(*button, *panel)) continue;
            const std::size_t i = _closetHatButtons.size();
            _closetHatButtons.emplace_back(button);
            if (i >= hatRecords) {
                button->gameObject().SetActive(false);
                continue;
            }
            button->_pHat(data->_pHatData()[i]._id);
            _subscriptions.push_back(button->_OnClicked.Subscribe(onClicked));
        }
    }
    if (kiln::Transform* panel = _transClosetPanelSkins.Get()) {
        for (ClosetButton_Skin* button : panel->gameObject().GetComponentsInChildren<ClosetButton_Skin>(true)) {
            if (!ActiveBelow(*button, *panel)) continue;
            // The index comes from the skin list's own size, so skins count from 0 again.
            const std::size_t i = _closetSkinButtons.size();
            _closetSkinButtons.emplace_back(button);
            if (i >= skinRecords) {
                button->gameObject().SetActive(false);
                continue;
            }
            button->_pSkin(data->_pSkinData()[i]._id);
            _subscriptions.push_back(button->_OnClicked.Subscribe(onClicked));
        }
    }
}

void ScreenFrontEnd::Start() {
    ScreenBaseProject::Start();
    // Gives the buttons their state even when the first show goes straight to a tournament and
    // never reaches ShowMenu.
    UpdateClosetButtonsLockedAndSelectedStates();
}

void ScreenFrontEnd::OnDestroy() {
    // Several callbacks capture this, so they have to be gone before the object is.
    _subscriptions.clear();
    ScreenBaseProject::OnDestroy();
}

void ScreenFrontEnd::OnShowScreen() {
    // The base show step is left out on purpose: the screen fade is not reset on a later show.
    if (PlayerData::_pIsFirstPlay() && !JumpedThisSession()) {
        // Set before the attempt, so a stage that fails to start is not tried again on a later
        // show.
        JumpedThisSession() = true;
        // On success ShowMenu is skipped, so the menu music is not started and _pOnShowScreen is
        // not invoked here.
        if (StageLauncher::StartTournamentAndPlay(FIRST_PLAY_TOURNAMENT)) return;
    }
    ShowMenu();
}

void ScreenFrontEnd::ShowMenu() {
    // OnShowScreen leaves out the base step, so the event is raised here.
    _pOnShowScreen.Invoke();
    if (XPBar* bar = _xpBar.Get()) {
        bar->ResetAnimations();
        // A stored level or experience of -5 is shown as 0.
        bar->_pPlayerLevel(std::max(PlayerData::_pPlayerLevel(), 0));
        bar->_pXp(std::max(PlayerData::_pXp(), 0));
    }
    if (kiln::InputField* field = _txtName.Get()) {
        const std::string name = PlayerData::_pName();
        // Filling the field without notifying keeps the listener added in Awake from writing the
        // name back to the profile. With an empty stored name the field keeps its present text.
        if (!name.empty()) field->SetTextWithoutNotify(name);
    }
    if (SoundFacade* sound = SoundFacade::_pInstance()) sound->PlayMusic("FRONTEND", 0.0f, false);
    // Each show of the menu returns to the main panel, even if the closet was open when the screen
    // was left.
    _pMode(eMode::Main);
    if (Pulser* pulser = _closetButtonPulser.Get()) pulser->SetEnabled(!_newHats.empty() || !_newSkins.empty());
    UpdateClosetButtonsLockedAndSelectedStates();
}

void ScreenFrontEnd::_pMode(eMode mode) {
    _mode = mode;
    SetActive(_transMode_Main, mode == eMode::Main);
    SetActive(_transMode_Closet, mode == eMode::Closet);
}

// Brings the chosen panel forward, marks its newly unlocked items as pulsing and then forgets
// them. The other tab's list is left alone, so its items still count as new.
void ScreenFrontEnd::_pClosetTab(eClosetTab tab) {
    _closetTab = tab;
    kiln::Transform* hats = _transClosetPanelHats.Get();
    kiln::Transform* skins = _transClosetPanelSkins.Get();
    if (hats && skins) {
        // Neither panel is switched off; the chosen one is given the higher of the two sibling
        // indices so that it lies over the other. With hats at 2 and skins at 5, choosing hats
        // moves them to 5. This relies on both panels having the same parent.
        const int top = std::max(hats->GetSiblingIndex(), skins->GetSiblingIndex());
        (tab == eClosetTab::Skins ? skins : hats)->SetSiblingIndex(top);
    }
    if (tab == eClosetTab::Skins) {
        for (const kiln::Ref<ClosetButton_Skin>& ref : _closetSkinButtons)
            if (ClosetButton_Skin* button = ref.Get()) button->_pIsPulsing(Contains(_newSkins, button->_pSkin()));
        // Emptied only after the buttons are marked. Opening the same tab again finds the list
        // empty and so stops the pulsing.
        _newSkins.clear();
    } else {
        for (const kiln::Ref<ClosetButton_Hat>& ref : _closetHatButtons)
            if (ClosetButton_Hat* button = ref.Get()) button->_pIsPulsing(Contains(_newHats, button->_pHat()));
        _newHats.clear();
    }
}

void ScreenFrontEnd::OnBtnPlay() {
    PlayGui(eGuiSounds::GUI_ACCEPT);
    if (ScreenFacade* facade = Facades<ScreenFacade>::Instance().Get()) facade->ShowScreen("ScreenTournamentSelect", false, true);
}

void ScreenFrontEnd::OnBtnCloset() {
    PlayGui(eGuiSounds::GUI_FORWARDS);
    _pMode(eMode::Closet);
    _pClosetTab(eClosetTab::Hats);
    // Switched off even if new skins are still unseen, since only the hats tab has been opened;
    // ShowMenu switches it on again if _newSkins still holds any at the next show.
    if (Pulser* pulser = _closetButtonPulser.Get()) pulser->SetEnabled(false);
    ProjectAnalyticsFacade::OnGoToCloset();
}

void ScreenFrontEnd::OnBtnClosetHatsTab() {
    PlayGui(eGuiSounds::GUI_ACCEPT);
    _pClosetTab(eClosetTab::Hats);
}

void ScreenFrontEnd::OnBtnClosetSkinsTab() {
    PlayGui(eGuiSounds::GUI_ACCEPT);
    _pClosetTab(eClosetTab::Skins);
}

void ScreenFrontEnd::OnBtnClosetBack() {
    PlayGui(eGuiSounds::GUI_BACKWARDS);
    _pMode(eMode::Main);
}

// Also reached from a click on a locked hat. The popup needs both the facade and the overlay, but
// the sound request and the analytics call are made either way.
void ScreenFrontEnd::OnBtnLuckyDip() {
    PlayGui(eGuiSounds::GUI_FORWARDS);
    ScreenFacade* facade = Facades<ScreenFacade>::Instance().Get();
    if (facade && ScreenOverlayLuckyDip::_pInstance()) facade->ShowPopupOverlay(ScreenOverlayLuckyDip::_pInstance(), {}, {});
    ProjectAnalyticsFacade::OnGoToLuckyDip();
}

void ScreenFrontEnd::OnClosetButtonClicked(ClosetButton& button) {
    auto* hatButton = dynamic_cast<ClosetButton_Hat*>(&button);
    auto* skinButton = dynamic_cast<ClosetButton_Skin*>(&button);
    if (button._pIsLocked()) {
        // A locked hat leads to the lucky dip, while a click on a locked skin does nothing.
        if (hatButton) OnBtnLuckyDip();
        return;
    }
    button._pIsPulsing(false);
    if (hatButton) {
        const eHat worn = PlayerData::_pHat();
        // Clicking the hat being worn takes it off, giving None. Skins have no such toggle:
        // clicking the current skin leaves it on.
        const eHat hat = hatButton->_pHat() == worn ? eHat::None : hatButton->_pHat();
        // These are equal only when the button's own hat is None and None is already worn; then
        // nothing is stored or reported.
        if (hat != worn) {
            PlayerData::_pHat(hat);
            ProjectAnalyticsFacade::OnUserChangedHat(hat);
        }
    } else if (skinButton && skinButton->_pSkin() != PlayerData::_pSkin()) {
        PlayerData::_pSkin(skinButton->_pSkin());
        ProjectAnalyticsFacade::OnUserChangedSkin(skinButton->_pSkin());
    }
    // Needed because the subscription made in Awake listens for lock changes, not for a change of
    // the worn hat or skin.
    UpdateClosetButtonsLockedAndSelectedStates();
}

// Derives both flags afresh from the profile, so it can be called at any time and any number of
// times. A stored hat that no button carries simply leaves every hat button unselected.
void ScreenFrontEnd::UpdateClosetButtonsLockedAndSelectedStates() {
    const eHat hat = PlayerData::_pHat();
    const eSkin skin = PlayerData::_pSkin();
    for (const kiln::Ref<ClosetButton_Hat>& ref : _closetHatButtons)
        if (ClosetButton_Hat* button = ref.Get()) {
            button->_pIsSelected(button->_pHat() == hat);
            button->_pIsLocked(!PlayerData::IsHatUnlocked(button->_pHat()));
        }
    for (const kiln::Ref<ClosetButton_Skin>& ref : _closetSkinButtons)
        if (ClosetButton_Skin* button = ref.Get()) {
            button->_pIsSelected(button->_pSkin() == skin);
            button->_pIsLocked(!PlayerData::IsSkinUnlocked(button->_pSkin()));
        }
}
