/*
 * Describes the configuration asset and its nested records to the engine's reflection, then
 * answers questions about the loaded tables. OnEnable and Initialise both lead to Initialise2,
 * which derives the bot-name list from the text asset; the other tables are used as loaded.
 * Lookups return copies and fall back to a default record or a logged 0 instead of failing, so
 * callers get a usable value even for a bad level or id. Experience differences are summed through
 * GetPlayerLevelData, so its fallback for levels outside the table also shapes those sums.
 */
#include "game/data/GameData.h"

#include "engine/core/FieldCodec.h"
#include "engine/resources/TextAsset.h"
#include "engine/runtime/Debug.h"
#include "engine/ui/Sprite.h"
#include "foundation/collections/Extensions.h"
#include "foundation/extensions/ProjectExtensions.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>

namespace {

// The lambda runs once during static initialisation, so the nested record types are registered
// before main starts. The bool carries no information; Reflect mentions it just to mark it as
// used.
const bool kRecordsRegistered = [] {
    kiln::RegisterRecord<GameData::PlayerLevelData>("GameData.PlayerLevelData", [](auto& record) {
        record.Field("_hatToUnlock", &GameData::PlayerLevelData::_hatToUnlock)
            .Field("_skinToUnlock", &GameData::PlayerLevelData::_skinToUnlock)
            .Field("_xpToLevelUp", &GameData::PlayerLevelData::_xpToLevelUp);
    });
    kiln::RegisterRecord<GameData::HatData>("GameData.HatData", [](auto& record) {
        record.Field("_id", &GameData::HatData::_id).Field("_sprite", &GameData::HatData::_sprite);
    });
    kiln::RegisterRecord<GameData::SkinData>("GameData.SkinData", [](auto& record) {
        record.Field("_id", &GameData::SkinData::_id).Field("_color", &GameData::SkinData::_color);
    });
    kiln::RegisterRecord<GameData::TournamentData>("GameData.TournamentData", [](auto& record) {
        record.Field("_id", &GameData::TournamentData::_id)
            .Field("_name", &GameData::TournamentData::_name)
            .Field("_sprite", &GameData::TournamentData::_sprite)
            .Field("_levels", &GameData::TournamentData::_levels);
    });
    return true;
}();

// Round half to even in single precision, clamped before the int conversion.
int RoundShare(float share) {
    // Infinity and NaN must go first, because converting either to int is undefined.
    if (!std::isfinite(share)) return 0;
    // In the default rounding mode ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    const float rounded = std::nearbyint(share);
    if (rounded <= 0.0f) return 0;
    // Capping at half the int range means two capped shares still add up to a value that fits an
    // int.
    if (rounded >= static_cast<float>(std::numeric_limits<int>::max() / 2)) return std::numeric_limits<int>::max() / 2;
    return static_cast<int>(rounded);
}

}  // namespace

void GameData::Reflect(kiln::TypeBuilder<GameData>& type) {
    (void)kRecordsRegistered;
    type.Field("_namesTextAsset", &GameData::_namesTextAsset)
        .Field("_finishingPositionXPRewards", &GameData::_finishingPositionXPRewards)
        .Field("_xpRewardForNotFinishing", &GameData::_xpRewardForNotFinishing)
        .Field("_playerLevels", &GameData::_playerLevels)
        .Field("_hatData", &GameData::_hatData)
        .Field("_skinData", &GameData::_skinData)
        .Field("_defaultHats", &GameData::_defaultHats)
        .Field("_defaultSkins", &GameData::_defaultSkins)
        .Field("_playerLives", &GameData::_playerLives)
        .Field("_rewardVideoBonusMultiplier", &GameData::_rewardVideoBonusMultiplier)
        .Field("_lastChancePercentBonus", &GameData::_lastChancePercentBonus)
        .Field("_chanceOfNpcHat", &GameData::_chanceOfNpcHat)
        .Field("_numPlayersPerTournamentStage", &GameData::_numPlayersPerTournamentStage)
        .Field("_tournaments", &GameData::_tournaments)
        .Field("_tournamentNpcNoobs", &GameData::_tournamentNpcNoobs)
        .Field("_tournamentNpcNormal", &GameData::_tournamentNpcNormal)
        .Field("_tournamentNpcPros", &GameData::_tournamentNpcPros);
}

// Goes through GameEnums::NameOf, so a hat or skin value without a registered name is printed as
// its number.
std::string GameData::PlayerLevelData::ToString() const {
    return "PlayerLevelData [_hatToUnlock = " + GameEnums::NameOf(_hatToUnlock) +
           ", _skinToUnlock = " + GameEnums::NameOf(_skinToUnlock) + ", _xpToLevelUp = " + std::to_string(_xpToLevelUp) +
           "]";
}

// Rebuilds the names on each enable, whereas Initialise skips the work once it has been done.
// Whichever of the two runs first fills the list.
void GameData::OnEnable() { Initialise2(); }

void GameData::Initialise() {
    PelkoScriptableSingleton::Initialise();
    if (!_hasInitialised) Initialise2();
}

void GameData::Initialise2() {
    // Clearing first keeps a repeated run from listing the names twice.
    _playerNames.clear();
    if (const kiln::TextAsset* names = _namesTextAsset.Get()) {
        const std::string& text = names->text();
        std::size_t start = 0;
        // The loop ends because start moves one past the end after the last piece. For "Al\n\nBo"
        // (size 6) the pieces are 0-2, the empty 3-3, which is dropped, and 4-6; start then
        // becomes 7. A trailing line feed likewise yields one empty piece that is dropped.
        while (start <= text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            if (end > start) _playerNames.push_back(text.substr(start, end - start));
            start = end + 1;
        }
    }
    // Set even when there is no text asset, so Initialise does not try again and the list stays
    // empty until the next enable.
    _hasInitialised = true;
}

GameData::PlayerLevelData GameData::GetPlayerLevelData(int level) const {
    if (level < 0 || level >= static_cast<int>(_playerLevels.size()))
        return PlayerLevelData{eHat::None, eSkin::None, XP_PAST_LAST_LEVEL};
    return _playerLevels[static_cast<std::size_t>(level)];
}

int GameData::GetXpDiff(int levelFrom, int xpFrom, int levelTo, int xpTo) const {
    if (levelTo < levelFrom) {
        kiln::Debug::LogError("levelFrom must be <= levelTo", this);
        return 0;
    }
    if (levelFrom == levelTo && xpTo < xpFrom) {
        kiln::Debug::LogError("If levelFrom == levelTo then xpFrom must be <= xpTo", this);
        return 0;
    }
    // Drops what was already earned in the first level, adds what is earned in the last and then
    // the full cost of each level between. With costs of 100 and 150, going from (0, 30) to (2,
    // 20) gives -30 + 20 + 100 + 150 = 240. The sum is 64-bit so that it can pass the int range
    // before the final clamp.
    long long diff = -static_cast<long long>(xpFrom) + xpTo;
    for (int level = levelFrom; level < levelTo; ++level) {
        diff += GetPlayerLevelData(level)._xpToLevelUp;
        // Each level past the table adds XP_PAST_LAST_LEVEL, so the limit is reached after about
        // 215 of them instead of looping up to a huge levelTo. Stopping early is right because
        // costs are positive, so the sum cannot come back down.
        if (diff > std::numeric_limits<int>::max()) break;   // a huge range past the table
    }
    return static_cast<int>(std::clamp<long long>(diff, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int GameData::GetXPRewardForFinishingPosition(int finishingPosition) const {
    if (_finishingPositionXPRewards.empty()) {
        kiln::Debug::LogError(std::string(LOG_TAG) + "GetXPRewardForFinishingPosition: " + name() +
                                  ": _finishingPositionXPRewards is empty; reward 0",
                              this);
        return 0;
    }
    // Relies on the empty check above: with no entries last would be -1 and the clamp range would
    // be reversed. With three rewards, position 7 reads entry 2 and position -1 reads entry 0.
    const int last = static_cast<int>(_finishingPositionXPRewards.size()) - 1;
    return _finishingPositionXPRewards[static_cast<std::size_t>(std::clamp(finishingPosition, 0, last))];
}

// Scans in table order, so the earlier of two records with the same id wins.
GameData::HatData GameData::GetHatData(eHat id) const {
    for (const HatData& hat : _hatData)
        if (hat._id == id) return hat;
    return HatData{};
}

GameData::SkinData GameData::GetSkinData(eSkin id) const {
    for (const SkinData& skin : _skinData)
        if (skin._id == id) return skin;
    return SkinData{};
}

GameData::TournamentData GameData::GetTournamentData(eTournament id) const {
    for (const TournamentData& tournament : _tournaments)
        if (tournament._id == id) return tournament;
    // The default record carries the id WallDash, a real tournament, so a miss cannot be told from
    // the id; its empty _levels shows it.
    return TournamentData{};
}

std::vector<eSkillLevel> GameData::GetNpcRandomSkillLevelDistribution(int count) const {
    std::vector<eSkillLevel> skills;
    if (count <= 0) return skills;
    const float sum = _tournamentNpcNoobs + _tournamentNpcNormal + _tournamentNpcPros;
    // Written as a negated comparison so that a NaN sum also takes this branch.
    if (!(sum > 0.0f) || !std::isfinite(sum)) {
        // No usable weights: an even field rather than a division by zero.
        skills.assign(static_cast<std::size_t>(count), eSkillLevel::Normal);
        return skills;
    }
    // Weights are relative and need not add up to 1. Weights 2, 1, 1 with a count of 10 give 5
    // Noob, 2 Normal (2.5 rounds to even) and the remaining 3 Pro.
    const int noobs = RoundShare(_tournamentNpcNoobs / sum * static_cast<float>(count));
    const int normals = RoundShare(_tournamentNpcNormal / sum * static_cast<float>(count));
    skills.insert(skills.end(), static_cast<std::size_t>(noobs), eSkillLevel::Noob);
    skills.insert(skills.end(), static_cast<std::size_t>(normals), eSkillLevel::Normal);
    // Goes negative when both shares round up: weights 1, 1, 0 with a count of 3 give 2 + 2 and a
    // rest of -1, so no Pro is added and the list holds 4 entries.
    const long long pros = static_cast<long long>(count) - noobs - normals;
    if (pros > 0) skills.insert(skills.end(), static_cast<std::size_t>(pros), eSkillLevel::Pro);
    // The entries were added in blocks by skill, so without the shuffle a caller reading from the
    // front would meet the Noobs first.
    Extensions::Shuffle(skills);
    return skills;
}

void GameData::ValidateInEditor() {
    _numPlayersPerTournamentStage = ProjectExtensions::SetLength(_numPlayersPerTournamentStage, NUM_STAGES_PER_TOURNAMENT);
    for (TournamentData& tournament : _tournaments) {
        // Must precede the stage loop, which indexes up to NUM_STAGES_PER_TOURNAMENT - 1 without
        // checking the size.
        tournament._levels = ProjectExtensions::SetLength(tournament._levels, NUM_STAGES_PER_TOURNAMENT);
        for (int stage = 0; stage < NUM_STAGES_PER_TOURNAMENT; ++stage) {
            const std::string& scene = tournament._levels[static_cast<std::size_t>(stage)];
            if (ProjectExtensions::IsSceneInBuild(scene)) continue;
            kiln::Debug::LogError("Tournament \"" + tournament._name + "\": Stage " + std::to_string(stage) +
                                      ": Level \"" + scene + "\" is not in build!",
                                  this);
        }
    }
}
