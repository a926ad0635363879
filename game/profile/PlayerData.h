#pragma once

#include "engine/runtime/EngineContext.h"
#include "engine/core/Event.h"
#include "game/data/GameData.h"
#include "game/data/GameEnums.h"

#include <string>
#include <string_view>

/// The saved player profile. It has no instance: every value lives in the
/// preference store under its own key, read on each access and written at
/// once on each change (through PelkoEngine::PlayerPrefsValue for the fixed
/// keys, made afresh per access so nothing is cached; directly for the
/// per-item flags). The store persists itself; nothing here flushes it.
/// Main thread only.
///
/// Start-up runs once per run, on the first use of any member:
///   1. no "HasPlayedBefore" flag: it is written as 1 and _pIsFirstPlay set;
///   2. every hat of GameData::_defaultHats, then every skin of
///      _defaultSkins, is unlocked (so defaults added later reach old
///      profiles).
/// Stored values are not validated: a stored hat or skin number outside its
/// enumeration comes back unchanged. Events without listeners are skipped.
/// The run state (start-up done, first-play flag, events) is reset between
/// test worlds.
class PlayerData final {
public:
    PlayerData() = delete;

    static constexpr std::string_view LOG_TAG = "[PlayerData] ";
    static constexpr const char* PLAYER_PREFS_KEY__NAME = "PlayerName";
    static constexpr const char* PLAYER_PREFS_KEY__XP = "PlayerXp";
    static constexpr const char* PLAYER_PREFS_KEY__PLAYER_LEVEL = "PlayerLevel";
    static constexpr const char* PLAYER_PREFS_KEY__HAT = "PlayerHat";
    static constexpr const char* PLAYER_PREFS_KEY__SKIN = "PlayerSkin";
    static constexpr const char* PLAYER_PREFS_KEY__NUM_LEVELS_EVER_COMPLETED = "cpglit";
    static constexpr const char* PLAYER_PREFS_KEY__HAT_UNLOCKED_PREFIX = "HatUnlocked_";
    static constexpr const char* PLAYER_PREFS_KEY__SKIN_UNLOCKED_PREFIX = "SkinUnlocked_";
    static constexpr const char* PLAYER_PREFS_KEY__TOURNAMENT_COMPLETE_PREFIX = "TournamentComplete_";
    static constexpr const char* PLAYER_PREFS_KEY__HAS_PLAYED_BEFORE = "HasPlayedBefore";
    static constexpr const char* DEFAULT_PLAYER_NAME = "Player";
    /// The skin of a profile when the game data lists no default skin.
    static constexpr eSkin FALLBACK_DEFAULT_SKIN = eSkin::Blue;

    // Stored values. Setters of name, hat and skin raise their event after
    // the write (also when the value did not change).
    static std::string _pName();
    static void _pName(const std::string& value);
    /// Experience within the current level.
    static int _pXp();
    static void _pXp(int value);
    /// Zero-based.
    static int _pPlayerLevel();
    static void _pPlayerLevel(int value);
    static eHat _pHat();
    static void _pHat(eHat value);
    /// Absent: the first default skin of the game data, else Blue.
    static eSkin _pSkin();
    static void _pSkin(eSkin value);
    /// Stages the player ever qualified from.
    static int _pNumLevelsEverCompleted();
    static void _pNumLevelsEverCompleted(int value);
    static GameData::PlayerLevelData _pCurrentPlayerLevelData();
    /// This run's start-up found no "HasPlayedBefore" flag.
    static bool _pIsFirstPlay();
    static void _pIsFirstPlay(bool value);

    /// Adds experience, then while it reaches the current level's need:
    /// takes the need off, raises the level by one and runs OnLeveledUp.
    /// Past the last authored level the need is GameData::XP_PAST_LAST_LEVEL.
    /// A negative award lowers the experience (maybe below 0), never the level.
    static void AwardXP(int xp);
    /// One level gained: ProjectAnalyticsFacade::OnLevelUp(levelTo) first,
    /// then the new level's skin and then its hat are unlocked (None skipped).
    static void OnLeveledUp(int levelFrom, int levelTo);

    static bool IsHatUnlocked(eHat hat);
    /// Always writes the flag; on a change raises _OnAnyItemLockedStatusChange
    /// and then, when unlocked, _OnHatUnlocked(hat).
    static void SetHatUnlocked(eHat hat, bool unlocked);
    /// Every GameData::_hatData record's hat is unlocked (None counts too).
    static bool AreAllHatsUnlocked();
    /// A random hat of the game data other than None, among the locked ones
    /// unless includeUnlocked; None when there is no candidate.
    static eHat GetRandomHat(bool includeUnlocked);
    static bool IsSkinUnlocked(eSkin skin);
    static void SetSkinUnlocked(eSkin skin, bool unlocked);
    static bool AreAllSkinsUnlocked();
    static eSkin GetRandomSkin(bool includeUnlocked);
    static bool IsTournamentCompleted(eTournament tournament);
    static void SetTournamentCompleted(eTournament tournament, bool completed);
    /// Every tournament is open.
    static bool IsTournamentUnlocked(eTournament tournament);

    /// Deletes the profile's own keys (every fixed key and every hat, skin and
    /// tournament flag); other keys of the store stay.
    static void Clear();
    /// Unlocks every eHat and every eSkin member, None included.
    static void UnlockAll();
    /// "<color=green><b>PlayerData -</b></color> <message>" to the log.
    static void Log(const std::string& message);

    static inline kiln::ContextStatic<kiln::Event<>> _OnNameChanged;   // listeners belong to the run
    static inline kiln::ContextStatic<kiln::Event<>> _OnHatChanged;   // listeners belong to the run
    static inline kiln::ContextStatic<kiln::Event<>> _OnSkinChanged;   // listeners belong to the run
    static inline kiln::ContextStatic<kiln::Event<eHat>> _OnHatUnlocked;   // listeners belong to the run
    static inline kiln::ContextStatic<kiln::Event<eSkin>> _OnSkinUnlocked;   // listeners belong to the run
    static inline kiln::ContextStatic<kiln::Event<>> _OnAnyItemLockedStatusChange;   // listeners belong to the run

private:
    static void EnsureStarted();
};
