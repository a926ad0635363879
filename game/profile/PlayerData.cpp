/*
 * Keeps the player's profile in the preference store and turns experience into levels and unlocks.
 * Public calls pass through EnsureStarted, directly or by way of another member, before they touch
 * a stored value, so the first-play check and the default unlocks come first. Fixed values go
 * through short-lived wrapper objects, while hat, skin and tournament flags are written straight
 * to keys built from a prefix and a name. AwardXP drives the longest path: it stores experience
 * and level, then OnLeveledUp grants the rewards through the same unlock setters that raise the
 * events.
 */
#include "game/profile/PlayerData.h"

#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/EngineContext.h"
#include "foundation/collections/Extensions.h"
#include "foundation/prefs/PlayerPrefsValue.h"
#include "game/analytics/ProjectAnalyticsFacade.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace {

using PelkoEngine::PlayerPrefsValue;

// Binds one integer key to the store through a reader and a writer lambda; the reader passes the
// default on to GetInt for a key that is absent.
PlayerPrefsValue<int> IntValue(const char* key, int defaultValue) {
    return PlayerPrefsValue<int>(
        key, [](const std::string& k, const int& d) { return kiln::PlayerPrefs::GetInt(k, d); },
        [](const std::string& k, const int& v) { kiln::PlayerPrefs::SetInt(k, v); }, defaultValue);
}

// The emptiness check has to stay, since front() on an empty list is undefined behaviour. No game
// data and an empty list both end in the fallback.
eSkin DefaultSkin() {
    const GameData* data = GameData::_pInstance();
    if (data && !data->_pDefaultSkins().empty()) return data->_pDefaultSkins().front();
    return PlayerData::FALLBACK_DEFAULT_SKIN;
}

PlayerPrefsValue<std::string> NameValue() {
    return PlayerPrefsValue<std::string>(
        PlayerData::PLAYER_PREFS_KEY__NAME,
        [](const std::string& k, const std::string& d) { return kiln::PlayerPrefs::GetString(k, d); },
        [](const std::string& k, const std::string& v) { kiln::PlayerPrefs::SetString(k, v); },
        std::string(PlayerData::DEFAULT_PLAYER_NAME));
}

// The default skin is asked anew each time, so it follows the game data.
PlayerPrefsValue<int> SkinValue() {
    return PlayerPrefsValue<int>(
        PlayerData::PLAYER_PREFS_KEY__SKIN, [](const std::string& k, const int& d) { return kiln::PlayerPrefs::GetInt(k, d); },
        [](const std::string& k, const int& v) { kiln::PlayerPrefs::SetInt(k, v); },
        PlayerPrefsValue<int>::DGetDefaultValue([] { return static_cast<int>(DefaultSkin()); }));
}

// Values are made afresh for each access, so every read goes to the store and
// no cached value outlives a write by someone else (a debug page clearing it).
PlayerPrefsValue<int> XpValue() { return IntValue(PlayerData::PLAYER_PREFS_KEY__XP, 0); }
PlayerPrefsValue<int> LevelValue() { return IntValue(PlayerData::PLAYER_PREFS_KEY__PLAYER_LEVEL, 0); }
// Hat and skin choices are saved as the enumerator's number but unlock flags under its name, so
// renumbering eHat changes what an old profile wears and leaves its unlocks alone.
PlayerPrefsValue<int> HatValue() { return IntValue(PlayerData::PLAYER_PREFS_KEY__HAT, static_cast<int>(eHat::None)); }
PlayerPrefsValue<int> LevelsCompletedValue() { return IntValue(PlayerData::PLAYER_PREFS_KEY__NUM_LEVELS_EVER_COMPLETED, 0); }
PlayerPrefsValue<int> HasPlayedBeforeValue() { return IntValue(PlayerData::PLAYER_PREFS_KEY__HAS_PLAYED_BEFORE, 0); }

// Lives in memory only. The lasting trace of an earlier run is the HasPlayedBefore key, from which
// isFirstPlay is worked out at start-up.
struct RunState {
    bool started = false;
    bool isFirstPlay = false;
};

RunState& State() {
    static kiln::ContextSlot<RunState> state;
    return state.Get();
}


// The name is part of the saved key, so a changed result of GameEnums::NameOf leaves the old flag
// behind and the hat reads as locked.
std::string HatKey(eHat hat) { return PlayerData::PLAYER_PREFS_KEY__HAT_UNLOCKED_PREFIX + GameEnums::NameOf(hat); }
std::string SkinKey(eSkin skin) { return PlayerData::PLAYER_PREFS_KEY__SKIN_UNLOCKED_PREFIX + GameEnums::NameOf(skin); }
std::string TournamentKey(eTournament tournament) {
    return PlayerData::PLAYER_PREFS_KEY__TOURNAMENT_COMPLETE_PREFIX + GameEnums::NameOf(tournament);
}

// An absent key reads as 0, meaning locked or not completed; any other number counts as set.
bool IsFlagSet(const std::string& key) { return kiln::PlayerPrefs::GetInt(key, 0) != 0; }

// Every member of a registered enumeration with values 0..last.
template <class E>
std::vector<E> Members(E last) {
    std::vector<E> members;
    for (int v = 0; v <= static_cast<int>(last); ++v) members.push_back(static_cast<E>(v));
    return members;
}

// Collects the eligible ids, shuffles them and takes the first. An id listed in two records is
// collected twice and so holds two places in the draw.
template <class Id, class Record>
Id PickRandom(const std::vector<Record>& records, bool includeUnlocked, bool (*isUnlocked)(Id)) {
    std::vector<Id> candidates;
    for (const Record& record : records) {
        // None is the answer for an empty draw, so it must not be a candidate itself.
        if (record._id == Id::None) continue;
        if (!includeUnlocked && isUnlocked(record._id)) continue;
        candidates.push_back(record._id);
    }
    if (candidates.empty()) return Id::None;
    Extensions::Shuffle(candidates);
    return candidates.front();
}

}  // namespace

// Runs its body once per run and returns at once afterwards, which is why the other members can
// call it freely, even from inside start-up.
void PlayerData::EnsureStarted() {
    RunState& state = State();
    if (state.started) return;
    state.started = true;   // first, so the unlocks below do not start again
    PlayerPrefsValue<int> hasPlayedBefore = HasPlayedBeforeValue();
    if (hasPlayedBefore._pValue() == 0) {
        hasPlayedBefore._pValue(1);
        state.isFirstPlay = true;
    }
    const GameData* data = GameData::_pInstance();
    // Start-up is not tried again, so the game data must be there at the first use of the profile
    // for its defaults to be unlocked in this run.
    if (!data) return;
    // For a default the profile already has, this rewrites the flag silently. A newly added one
    // raises its unlock events from here, in the middle of whichever call came first.
    for (eHat hat : data->_pDefaultHats()) SetHatUnlocked(hat, true);
    for (eSkin skin : data->_pDefaultSkins()) SetSkinUnlocked(skin, true);
}

std::string PlayerData::_pName() {
    EnsureStarted();
    return NameValue()._pValue();
}
void PlayerData::_pName(const std::string& value) {
    EnsureStarted();
    NameValue()._pValue(value);
    // Comes after the write, so a listener that reads _pName() gets the new name.
    _OnNameChanged->Invoke();
}

int PlayerData::_pXp() {
    EnsureStarted();
    return XpValue()._pValue();
}
void PlayerData::_pXp(int value) {
    EnsureStarted();
    XpValue()._pValue(value);
}

int PlayerData::_pPlayerLevel() {
    EnsureStarted();
    return LevelValue()._pValue();
}
void PlayerData::_pPlayerLevel(int value) {
    EnsureStarted();
    LevelValue()._pValue(value);
}

eHat PlayerData::_pHat() {
    EnsureStarted();
    return static_cast<eHat>(HatValue()._pValue());
}
void PlayerData::_pHat(eHat value) {
    EnsureStarted();
    HatValue()._pValue(static_cast<int>(value));
    _OnHatChanged->Invoke();
}

eSkin PlayerData::_pSkin() {
    EnsureStarted();
    return static_cast<eSkin>(SkinValue()._pValue());
}
void PlayerData::_pSkin(eSkin value) {
    EnsureStarted();
    SkinValue()._pValue(static_cast<int>(value));
    _OnSkinChanged->Invoke();
}

int PlayerData::_pNumLevelsEverCompleted() {
    EnsureStarted();
    return LevelsCompletedValue()._pValue();
}
void PlayerData::_pNumLevelsEverCompleted(int value) {
    EnsureStarted();
    LevelsCompletedValue()._pValue(value);
}

GameData::PlayerLevelData PlayerData::_pCurrentPlayerLevelData() {
    const int level = _pPlayerLevel();
    const GameData* data = GameData::_pInstance();
    if (!data) return GameData::PlayerLevelData{eHat::None, eSkin::None, GameData::XP_PAST_LAST_LEVEL};
    return data->GetPlayerLevelData(level);
}

bool PlayerData::_pIsFirstPlay() {
    EnsureStarted();
    // Start-up is what sets this flag, so reading it without EnsureStarted could report false on a
    // real first play.
    return State().isFirstPlay;
}
void PlayerData::_pIsFirstPlay(bool value) {
    EnsureStarted();
    // Start-up has already run by now, so it cannot overwrite the value set here later.
    State().isFirstPlay = value;
}

// Several levels can be gained in one award. With 80 held, needs of 100 and then 150, and an award
// of 200, the total 280 drops to 180 and then to 30, two levels higher.
void PlayerData::AwardXP(int xp) {
    EnsureStarted();
    // Summed in a wider type because adding to an int near its limit would be undefined overflow;
    // the clamp then brings the total back into int range.
    const long long total = static_cast<long long>(_pXp()) + xp;
    _pXp(static_cast<int>(std::clamp<long long>(total, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
    for (;;) {
        // Looked up again each round, since the level has just changed and the next one may need a
        // different amount.
        const int need = _pCurrentPlayerLevelData()._xpToLevelUp;
        // A need of 0 or less from bad data would level up for ever.
        if (need <= 0 || _pXp() < need) break;
        // Both the remainder and the new level are stored before OnLeveledUp runs, so unlock
        // listeners see a consistent profile.
        _pXp(_pXp() - need);
        const int levelFrom = _pPlayerLevel();
        _pPlayerLevel(levelFrom + 1);
        OnLeveledUp(levelFrom, levelFrom + 1);
    }
}

void PlayerData::OnLeveledUp(int levelFrom, int levelTo) {
    (void)levelFrom;
    ProjectAnalyticsFacade::OnLevelUp(levelTo);
    const GameData* data = GameData::_pInstance();
    if (!data) return;
    // Rewards come from the record of the level reached, whereas AwardXP takes the need from the
    // record of the level being left.
    const GameData::PlayerLevelData level = data->GetPlayerLevelData(levelTo);
    if (level._skinToUnlock != eSkin::None) SetSkinUnlocked(level._skinToUnlock, true);
    if (level._hatToUnlock != eHat::None) SetHatUnlocked(level._hatToUnlock, true);
}

bool PlayerData::IsHatUnlocked(eHat hat) {
    EnsureStarted();
    return IsFlagSet(HatKey(hat));
}

void PlayerData::SetHatUnlocked(eHat hat, bool unlocked) {
    EnsureStarted();
    // Has to be read before the write, or the comparison below would never find a change.
    const bool was = IsHatUnlocked(hat);
    kiln::PlayerPrefs::SetInt(HatKey(hat), unlocked ? 1 : 0);
    // Repeating an unlock is therefore silent, which lets start-up and UnlockAll run over items
    // already owned.
    if (was == unlocked) return;
    _OnAnyItemLockedStatusChange->Invoke();
    if (unlocked) _OnHatUnlocked->Invoke(hat);
}

// Stops at the first locked hat. An empty hat list, like absent game data, gives true.
bool PlayerData::AreAllHatsUnlocked() {
    const GameData* data = GameData::_pInstance();
    if (!data) return true;
    for (const GameData::HatData& hat : data->_pHatData())
        if (!IsHatUnlocked(hat._id)) return false;
    return true;
}

eHat PlayerData::GetRandomHat(bool includeUnlocked) {
    EnsureStarted();
    const GameData* data = GameData::_pInstance();
    if (!data) return eHat::None;
    // The unlock test is passed as a function pointer, so hats and skins share one picking
    // routine.
    return PickRandom<eHat>(data->_pHatData(), includeUnlocked, &PlayerData::IsHatUnlocked);
}

bool PlayerData::IsSkinUnlocked(eSkin skin) {
    EnsureStarted();
    return IsFlagSet(SkinKey(skin));
}

// Works as SetHatUnlocked does, with the skin's own key and event.
void PlayerData::SetSkinUnlocked(eSkin skin, bool unlocked) {
    EnsureStarted();
    const bool was = IsSkinUnlocked(skin);
    kiln::PlayerPrefs::SetInt(SkinKey(skin), unlocked ? 1 : 0);
    if (was == unlocked) return;
    _OnAnyItemLockedStatusChange->Invoke();
    if (unlocked) _OnSkinUnlocked->Invoke(skin);
}

bool PlayerData::AreAllSkinsUnlocked() {
    const GameData* data = GameData::_pInstance();
    if (!data) return true;
    for (const GameData::SkinData& skin : data->_pSkinData())
        if (!IsSkinUnlocked(skin._id)) return false;
    return true;
}

eSkin PlayerData::GetRandomSkin(bool includeUnlocked) {
    EnsureStarted();
    const GameData* data = GameData::_pInstance();
    if (!data) return eSkin::None;
    return PickRandom<eSkin>(data->_pSkinData(), includeUnlocked, &PlayerData::IsSkinUnlocked);
}

bool PlayerData::IsTournamentCompleted(eTournament tournament) {
    EnsureStarted();
    return IsFlagSet(TournamentKey(tournament));
}

void PlayerData::SetTournamentCompleted(eTournament tournament, bool completed) {
    EnsureStarted();
    // Raises no event, unlike the hat and skin setters, so interested code has to ask again.
    kiln::PlayerPrefs::SetInt(TournamentKey(tournament), completed ? 1 : 0);
}

bool PlayerData::IsTournamentUnlocked(eTournament) { return true; }

void PlayerData::Clear() {
    // Start-up must be over before the deletions; otherwise a later first use would write some of
    // these keys back in the same run.
    EnsureStarted();
    NameValue().Delete();
    XpValue().Delete();
    LevelValue().Delete();
    HatValue().Delete();
    SkinValue().Delete();
    LevelsCompletedValue().Delete();
    HasPlayedBeforeValue().Delete();
    // The bound must be the last enumerator: a hat added after VisorCap is skipped here and in
    // UnlockAll until both bounds move. The flags are deleted directly, so no lock event is
    // raised.
    for (eHat hat : Members(eHat::VisorCap)) kiln::PlayerPrefs::DeleteKey(HatKey(hat));
    for (eSkin skin : Members(eSkin::Blue)) kiln::PlayerPrefs::DeleteKey(SkinKey(skin));
    for (eTournament t : Members(eTournament::HoleyPoley)) kiln::PlayerPrefs::DeleteKey(TournamentKey(t));
}

// Goes through the setters, so each item that was still locked raises its events, one after
// another.
void PlayerData::UnlockAll() {
    for (eHat hat : Members(eHat::VisorCap)) SetHatUnlocked(hat, true);
    for (eSkin skin : Members(eSkin::Blue)) SetSkinUnlocked(skin, true);
}

void PlayerData::Log(const std::string& message) {
    kiln::Debug::Log("<color=green><b>PlayerData -</b></color> " + message);
}
