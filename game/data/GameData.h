#pragma once

#include "game/data/GameEnums.h"

#include "engine/core/Ref.h"
#include "engine/core/math/Color.h"
#include "foundation/singletons/PelkoScriptableSingleton.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {
class Sprite;
class TextAsset;
}  // namespace kiln

/// The game's configuration asset "GameData" (content/Resources/GameData
/// .asset.json), reached through _pInstance(): tournaments and their stage
/// scenes, entrants per stage, hats, skins, player levels, experience
/// rewards, lives, bot skill weights and bot names. Nothing changes it at run
/// time except its own bot-name list. Main thread only.
///
/// The data must keep these invariants (the game relies on them):
/// _numPlayersPerTournamentStage has NUM_STAGES_PER_TOURNAMENT entries and
/// entry 0 is at least 1; each tournament lists one scene per stage; every
/// _xpToLevelUp is positive; _finishingPositionXPRewards is not empty.
/// ValidateInEditor reports the first two; the getters below stay safe when
/// the reward table is empty.
class GameData final : public PelkoScriptableSingleton<GameData> {
    KILN_COMPONENT(GameData, PelkoScriptableSingleton<GameData>);

public:
    static constexpr std::string_view LOG_TAG = "[GameData] ";
    static constexpr int NUM_STAGES_PER_TOURNAMENT = 5;
    /// Experience to go past the last authored level: ends any level-up loop.
    static constexpr std::int32_t XP_PAST_LAST_LEVEL = 9999999;

    static void Reflect(kiln::TypeBuilder<GameData>& type);

    /// Level i (zero-based): what reaching it unlocks (None for nothing) and
    /// the experience from level i to level i + 1.
    struct PlayerLevelData {
        eHat _hatToUnlock = eHat::None;
        eSkin _skinToUnlock = eSkin::None;
        std::int32_t _xpToLevelUp = 0;

        bool operator==(const PlayerLevelData& other) const = default;
        /// "PlayerLevelData [_hatToUnlock = Viking, _skinToUnlock = None, _xpToLevelUp = 100]"
        std::string ToString() const;
    };
    struct HatData {
        eHat _id = eHat::None;
        kiln::Ref<kiln::Sprite> _sprite;   // closet buttons and reward images
        bool operator==(const HatData& other) const { return _id == other._id && _sprite.IsSame(other._sprite); }
    };
    struct SkinData {
        eSkin _id = eSkin::None;
        kiln::Color _color{0.0f, 0.0f, 0.0f, 0.0f};   // body colour, RGBA
        bool operator==(const SkinData& other) const {
            return _id == other._id && _color.r == other._color.r && _color.g == other._color.g &&
                   _color.b == other._color.b && _color.a == other._color.a;
        }
    };
    struct TournamentData {
        eTournament _id = eTournament::WallDash;
        std::string _name;                  // display text
        kiln::Ref<kiln::Sprite> _sprite;    // tournament button
        std::vector<std::string> _levels;   // scene name per stage
        bool operator==(const TournamentData& other) const {
            return _id == other._id && _name == other._name && _sprite.IsSame(other._sprite) && _levels == other._levels;
        }
    };

    // Read access.
    const std::vector<std::string>& _pPlayerNames() const { return _playerNames; }
    const std::vector<TournamentData>& _pTournaments() const { return _tournaments; }
    const std::vector<SkinData>& _pSkinData() const { return _skinData; }
    const std::vector<HatData>& _pHatData() const { return _hatData; }
    const std::vector<PlayerLevelData>& _pPlayerLevels() const { return _playerLevels; }
    const std::vector<eHat>& _pDefaultHats() const { return _defaultHats; }
    const std::vector<eSkin>& _pDefaultSkins() const { return _defaultSkins; }
    int _pPlayerLives() const { return _playerLives; }
    int _pRewardVideoBonusMultiplier() const { return _rewardVideoBonusMultiplier; }
    int _pLastChancePercentBonus() const { return _lastChancePercentBonus; }
    int _pXpRewardForNotFinishing() const { return _xpRewardForNotFinishing; }
    const std::vector<int>& _pNumPlayersPerTournamentStage() const { return _numPlayersPerTournamentStage; }
    float _pChanceOfNpcHat() const { return _chanceOfNpcHat; }

    /// The record of `level`; {None, None, XP_PAST_LAST_LEVEL} for a level
    /// at or past the end of the table (and for a negative one).
    PlayerLevelData GetPlayerLevelData(int level) const;
    /// Experience from (levelFrom, xpFrom) to (levelTo, xpTo), experience
    /// counted within each level. A second point before the first logs
    /// "levelFrom must be <= levelTo" or "If levelFrom == levelTo then xpFrom
    /// must be <= xpTo" and gives 0. Clamped to the int range.
    int GetXpDiff(int levelFrom, int xpFrom, int levelTo, int xpTo) const;
    /// The reward of a zero-based finishing position; positions past the
    /// table get its last entry. 0 (with an error) for an empty table.
    int GetXPRewardForFinishingPosition(int finishingPosition) const;
    /// The first record with that id, else the all-zero record.
    HatData GetHatData(eHat id) const;
    SkinData GetSkinData(eSkin id) const;
    TournamentData GetTournamentData(eTournament id) const;
    /// A new shuffled list of bot skills for `count` bots, by the weights:
    /// round-half-even shares of Noob and Normal, the rest Pro. It may hold
    /// count + 1 entries when both shares round up; read the first count.
    /// Weights summing to 0 (or less) give count entries of Normal. A
    /// negative count gives an empty list.
    std::vector<eSkillLevel> GetNpcRandomSkillLevelDistribution(int count) const;

    /// Builds the bot-name list from _namesTextAsset: split on line feeds
    /// only, empty pieces dropped, a carriage return kept in the name. No
    /// text asset gives an empty list.
    void Initialise2();

    /// The editor's check of the asset: resizes the stage table and each
    /// tournament's scene list to NUM_STAGES_PER_TOURNAMENT (existing entries
    /// kept) and logs "Tournament \"<name>\": Stage <i>: Level \"<scene>\" is
    /// not in build!" for each listed scene missing from the build list.
    /// Nothing calls it at run time.
    void ValidateInEditor();

    // Asset-set fields, in declaration order.
    kiln::Ref<kiln::TextAsset> _namesTextAsset;
    std::vector<int> _finishingPositionXPRewards;
    int _xpRewardForNotFinishing = 0;
    std::vector<PlayerLevelData> _playerLevels;
    std::vector<HatData> _hatData;
    std::vector<SkinData> _skinData;
    std::vector<eHat> _defaultHats;
    std::vector<eSkin> _defaultSkins;   // the first is the default skin
    int _playerLives = 3;
    int _rewardVideoBonusMultiplier = 3;
    int _lastChancePercentBonus = 500;
    float _chanceOfNpcHat = 0.75f;
    /// Entry 0: entrants at the start; entry i + 1: places of stage i (0-3);
    /// entry 4 is also the entrant count of the final stage.
    std::vector<int> _numPlayersPerTournamentStage;
    std::vector<TournamentData> _tournaments;   // display order
    float _tournamentNpcNoobs = 0.0f;
    float _tournamentNpcNormal = 0.0f;
    float _tournamentNpcPros = 0.0f;

protected:
    void OnEnable() override;
    void Initialise() override;

private:
    bool _hasInitialised = false;
    std::vector<std::string> _playerNames;
};
