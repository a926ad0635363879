/*
 * Builds the field of a tournament, then keeps two levels of bookkeeping as entrants qualify or
 * drop out: lists for the whole tournament and lists for each stage. Construction loads the data,
 * draws the bots, swaps the player into one slot, creates the stages and starts the first one.
 * After that, EliminateEntrant and QualifyEntrant update the tournament's lists and pass the
 * result to the current stage. Starting a stage copies the remaining entrants into its racing
 * list, so after AdvanceStage or SkipToFinalStage a separate StartStage call is needed.
 */
#include "game/tournament/Tournament.h"

#include "engine/core/FieldCodec.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Random.h"
#include "foundation/collections/CollectionExtensions.h"
#include "foundation/extensions/ProjectExtensions.h"
#include "game/profile/PlayerData.h"

#include <algorithm>

namespace {

// Here rather than beside the enumeration: this file is always linked.
const bool kCharacterTypeRegistered = kiln::RegisterEnum<eCharacterType>("eCharacterType", {{"Player", 0}, {"AI", 1}});

// Compares the pointers, so two bots that drew the same name still count as different entrants.
bool Holds(const EntrantList& list, const std::shared_ptr<Entrant>& entrant) {
    return std::find(list.begin(), list.end(), entrant) != list.end();
}

// Erases the first match only, which is enough because the callers keep an entrant from entering a
// list twice. An absent entrant is no error.
void RemoveFrom(EntrantList& list, const std::shared_ptr<Entrant>& entrant) {
    const auto found = std::find(list.begin(), list.end(), entrant);
    if (found != list.end()) list.erase(found);
}

bool IsPlayer(const std::shared_ptr<Entrant>& entrant) { return entrant->_characterType == eCharacterType::Player; }

}  // namespace

// ---- Stage -------------------------------------------------------------------

Tournament::Stage::Stage(Tournament& tournament, int index) : _tournament(&tournament), _index(index) {
    const GameData* data = GameData::_pInstance();
    const std::vector<int> noTable;
    const std::vector<int>& table = data ? data->_pNumPlayersPerTournamentStage() : noTable;
    // The final has one winner whatever the table says. With five stages that is index 4, since 4
    // + 1 == 5.
    const bool isFinal = index + 1 == GameData::NUM_STAGES_PER_TOURNAMENT;
    if (isFinal) {
        _numQualifyingPlaces = 1;
    } else if (index + 1 < static_cast<int>(table.size())) {
        // The places of a stage are the field size of the next one: with a table beginning 30, 20,
        // stage 0 has 20 places.
        _numQualifyingPlaces = table[static_cast<std::size_t>(index + 1)];
    } else {
        kiln::Debug::LogError(std::string(LOG_TAG) + "Stage: GameData _numPlayersPerTournamentStage has no entry " +
                              std::to_string(index + 1) + "; stage " + std::to_string(index) + " gets 1 place");
        _numQualifyingPlaces = 1;
    }
    // Reads the tournament's data during construction, so `_data` has to be filled before the
    // stages are created.
    const std::vector<std::string>& levels = tournament._data._levels;
    if (index < static_cast<int>(levels.size())) {
        _sceneName = levels[static_cast<std::size_t>(index)];
    } else {
        kiln::Debug::LogError(std::string(LOG_TAG) + "Stage: tournament \"" + tournament._data._name +
                              "\" has no scene for stage " + std::to_string(index));
    }
}

// Takes a copy, so later changes to the remaining list reach this stage only through its own
// eliminate and qualify calls.
void Tournament::Stage::Start() { _entrantsStillRacing = _tournament->_entrantsRemaining; }

int Tournament::Stage::_pNumQualifyingPlacesAvailable() const {
    // More entrants may qualify than there are places: 3 places with 4 taken gives 0, not -1.
    return std::max(0, _numQualifyingPlaces - _pNumQualifyingPlacesTaken());
}

void Tournament::Stage::EliminateEntrant(const std::shared_ptr<Entrant>& entrant) {
    // The early return prevents a duplicate entry. An entrant who had qualified here is moved
    // across, so a result can still be reversed.
    if (Holds(_entrantsEliminated, entrant)) return;
    RemoveFrom(_entrantsStillRacing, entrant);
    RemoveFrom(_entrantsQualified, entrant);
    _entrantsEliminated.push_back(entrant);
    if (IsPlayer(entrant)) _didPlayerQualify = false;
}

void Tournament::Stage::QualifyEntrant(const std::shared_ptr<Entrant>& entrant) {
    if (Holds(_entrantsQualified, entrant)) return;
    RemoveFrom(_entrantsStillRacing, entrant);
    RemoveFrom(_entrantsEliminated, entrant);
    _entrantsQualified.push_back(entrant);
    if (IsPlayer(entrant)) _didPlayerQualify = true;
}

// ---- Tournament --------------------------------------------------------------

Tournament::Tournament(eTournament id) : _id(id) {
    (void)kCharacterTypeRegistered;
    const GameData* data = GameData::_pInstance();
    if (!KILN_ASSERT(data, "GameData must be loadable before a tournament starts")) {
        CreateStages();   // an empty tournament, still safe to read
        return;
    }
    _data = data->GetTournamentData(id);

    const std::vector<int>& table = data->_pNumPlayersPerTournamentStage();
    // Entry 0 is the size of the whole field including the player; an empty table gives a field of
    // one.
    int count = table.empty() ? 1 : table.front();
    if (count < 1) {
        kiln::Debug::LogError(std::string(LOG_TAG) + "Tournament: GameData _numPlayersPerTournamentStage[0] is " +
                              std::to_string(count) + "; the player races alone");
        count = 1;
    }
    const std::vector<eSkillLevel> skills = data->GetNpcRandomSkillLevelDistribution(count);
    std::vector<std::string> names = data->_pPlayerNames();
    // Makes `count` bots, one more than needed, because the player later replaces one of them.
    // Skills are handed out from the back of the list, so the last skill goes to slot 0; a short
    // list is filled up with Normal.
    for (int k = count - 1; k >= 0; --k) {
        const eSkillLevel skill = k < static_cast<int>(skills.size()) ? skills[static_cast<std::size_t>(k)] : eSkillLevel::Normal;
        std::shared_ptr<Entrant> bot = MakeBot(names, *data, skill);
        _allEntrants.push_back(bot);
        _entrantsRemaining.push_back(bot);
    }

    _playerEntrant = std::make_shared<Entrant>();
    _playerEntrant->_characterType = eCharacterType::Player;
    _playerEntrant->_name = PlayerData::_pName();
    _playerEntrant->_skin = data->GetSkinData(PlayerData::_pSkin())._id;
    _playerEntrant->_hat = PlayerData::_pHat();
    // Scoped to this tournament, so a replaced one stops following the profile.
    std::weak_ptr<Entrant> player = _playerEntrant;
    // The callback holds a weak pointer, so the subscription does not keep the entrant alive and
    // does nothing once it is gone.
    _hatChanged = PlayerData::_OnHatChanged->Subscribe([player] {
        if (auto entrant = player.lock()) entrant->_hat = PlayerData::_pHat();
    });
    _skinChanged = PlayerData::_OnSkinChanged->Subscribe([player] {
        if (auto entrant = player.lock()) entrant->_skin = PlayerData::_pSkin();
    });

    // Both lists were filled in the same order, so one slot replaces the same bot in each. The
    // replaced bot is in neither list afterwards.
    const auto slot = static_cast<std::size_t>(kiln::Random::Range(0, count));
    _allEntrants[slot] = _playerEntrant;
    _entrantsRemaining[slot] = _playerEntrant;

    CreateStages();
    // Must follow the swap above, as the stage copies the remaining list and would otherwise race
    // without the player.
    StartStage();
}

std::shared_ptr<Entrant> Tournament::MakeBot(std::vector<std::string>& names, const GameData& data, eSkillLevel skill) const {
    auto bot = std::make_shared<Entrant>();
    bot->_characterType = eCharacterType::AI;
    // Draws from the constructor's working copy of the names and takes the drawn one out, which is
    // why the list is passed by reference.
    bot->_name = CollectionExtensions::GetRandom(names, true);
    // Names repeat only once every one was used.
    if (names.empty()) names = data._pPlayerNames();
    bot->_skin = CollectionExtensions::GetRandom(data._pSkinData())._id;
    if (kiln::Random::value() < data._pChanceOfNpcHat()) {
        // Draws again on None, so a bot that passed the chance test does get a hat and the
        // configured chance is not diluted.
        eHat hat = eHat::None;
        while (hat == eHat::None) hat = ProjectExtensions::GetRandom<eHat>();
        bot->_hat = hat;
    }
    bot->_skillLevel = skill;
    return bot;
}

void Tournament::CreateStages() {
    // Each stage keeps a pointer to this tournament, which stays valid because a tournament cannot
    // be copied or moved.
    _stages.reserve(GameData::NUM_STAGES_PER_TOURNAMENT);
    for (int i = 0; i < GameData::NUM_STAGES_PER_TOURNAMENT; ++i) _stages.emplace_back(*this, i);
}

const Tournament::Stage& Tournament::GetStage(int index) const {
    KILN_ASSERT(index >= 0 && index < GameData::NUM_STAGES_PER_TOURNAMENT, "ask for a stage index in [0, 5)");
    // An index out of range is still answered after the assertion: -1 gives stage 0 and 7 gives
    // stage 4.
    return _stages[static_cast<std::size_t>(std::clamp(index, 0, GameData::NUM_STAGES_PER_TOURNAMENT - 1))];
}

void Tournament::EliminateEntrant(const std::shared_ptr<Entrant>& entrant) {
    // The null test comes first, so a null entrant never reaches the lists. One already out of the
    // tournament leaves the current stage untouched too.
    if (!KILN_ASSERT(entrant, "pass an entrant of this tournament") || Holds(_entrantsEliminated, entrant)) return;
    RemoveFrom(_entrantsRemaining, entrant);
    _entrantsEliminated.push_back(entrant);
    CurrentStage().EliminateEntrant(entrant);
}

void Tournament::QualifyEntrant(const std::shared_ptr<Entrant>& entrant) {
    // There is no early return for an entrant who is still remaining, because that is the normal
    // case: the current stage must record the result anyway. An eliminated entrant is brought
    // back.
    if (!KILN_ASSERT(entrant, "pass an entrant of this tournament")) return;
    ProjectExtensions::AddExclusive(_entrantsRemaining, entrant);
    RemoveFrom(_entrantsEliminated, entrant);
    CurrentStage().QualifyEntrant(entrant);
}

void Tournament::AdvanceStage() {
    if (!_pIsInFinalStage()) ++_currentStageIndex;
}

void Tournament::StartStage() { CurrentStage().Start(); }

void Tournament::SkipToFinalStage() {
    const GameData* data = GameData::_pInstance();
    int finalCount = 1;
    if (data && !data->_pNumPlayersPerTournamentStage().empty())
        finalCount = std::max(1, data->_pNumPlayersPerTournamentStage().back());
    // Each pass takes one bot off the remaining list, so the loop ends. With 30 remaining and a
    // last entry of 8, 22 bots go out.
    while (static_cast<int>(_entrantsRemaining.size()) > finalCount) {
        std::shared_ptr<Entrant> bot = GetRandomNonPlayerEntrant();
        if (!bot) break;   // only the player left: nothing more to take out
        EliminateEntrant(bot);
    }
    // Set after the loop so that the eliminations are recorded in the stage being left, not in the
    // final.
    _currentStageIndex = GameData::NUM_STAGES_PER_TOURNAMENT - 1;
}

std::shared_ptr<Entrant> Tournament::GetRandomNonPlayerEntrant() const {
    // Without this check the draw below would never end when only the player remains. It also
    // covers an empty list.
    if (std::none_of(_entrantsRemaining.begin(), _entrantsRemaining.end(), [](const auto& e) { return !IsPlayer(e); }))
        return nullptr;
    std::shared_ptr<Entrant> drawn;
    // Redraws until a bot comes up, which leaves the list unchanged and needs no separate list of
    // bots.
    do {
        drawn = CollectionExtensions::GetRandom(_entrantsRemaining);
    } while (IsPlayer(drawn));
    return drawn;
}

// Unlike EliminateEntrant, this adds the entrant to no eliminated list and does not touch the
// current stage.
void Tournament::RemoveFromRemaining(const std::shared_ptr<Entrant>& entrant) { RemoveFrom(_entrantsRemaining, entrant); }
