/*
 * Builds a fixed set of rows once and then updates them from the race controller's events. Awake
 * creates the rows, OnEnable hides them and waits for a race start, and that handler in turn
 * subscribes to the ranking updates. Each update changes which character a leading row holds while
 * its number stays as created. The player row is kept outside the row list and works the other way
 * round: its character is set at the race start and its number follows the ranking.
 */
#include "game/hud/HUDLeaderboard.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/runtime/Debug.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prefab.h"
#include "engine/ui/VerticalLayoutGroup.h"

#include "game/character/Character.h"
#include "game/hud/LeaderboardEntry.h"
#include "game/race/GameController.h"

#include <algorithm>
#include <string>

void HUDLeaderboard::Reflect(kiln::TypeBuilder<HUDLeaderboard>& type) {
    type.Field("_numEntriesToShow", &HUDLeaderboard::_numEntriesToShow);
    type.Field("_leaderboardEntryPrefab", &HUDLeaderboard::_leaderboardEntryPrefab);
    type.Field("_layoutGroup", &HUDLeaderboard::_layoutGroup);
}

// References that no longer resolve are skipped, so the result can be shorter than the stored list
// and its indices count the live rows.
std::vector<LeaderboardEntry*> HUDLeaderboard::_pLeaderboardEntries() const {
    std::vector<LeaderboardEntry*> rows;
    for (const kiln::Ref<LeaderboardEntry>& row : _leaderboardEntries)
        if (LeaderboardEntry* entry = row.Get()) rows.push_back(entry);
    return rows;
}

void HUDLeaderboard::Awake() {
    if (!_leaderboardEntryPrefab) {
        kiln::Debug::LogError(std::string(LOG_TAG) + "Awake: no row template, the leaderboard stays empty", this);
        return;
    }
    const int count = std::max(0, _numEntriesToShow);
    for (int i = 0; i < count; ++i) {
        LeaderboardEntry* row = CreateRow();
        // The remaining copies would come from the same template, so one failure ends the setup,
        // player row included. CreateRow has already logged it.
        if (!row) return;
        row->_pPosition(i + 1);
        _leaderboardEntries.emplace_back(row);
    }
    if (LeaderboardEntry* playerRow = CreateRow()) {
        playerRow->SetShowing(false, false, 0.0f);
        _playerLeaderboardEntry = playerRow;
    }
}

// Needs the template to be set, which Awake checks before the first call. A copy without the row
// component is destroyed at once, so it takes no place in the layout, and the caller gets nullptr.
LeaderboardEntry* HUDLeaderboard::CreateRow() {
    kiln::Transform* parent = &transform();
    if (kiln::VerticalLayoutGroup* group = _layoutGroup.Get()) parent = &group->transform();
    kiln::GameObject* copy = kiln::Instantiate(*_leaderboardEntryPrefab.Get(), parent);
    LeaderboardEntry* row = copy ? copy->GetComponent<LeaderboardEntry>() : nullptr;
    if (!row) {
        kiln::Debug::LogError(std::string(LOG_TAG) + "Awake: the row template holds no LeaderboardEntry", this);
        if (copy) kiln::DestroyImmediate(copy);
    }
    return row;
}

// After a disable and a new enable the board stays hidden and ignores rankings until the next race
// start, because only that handler subscribes to them.
void HUDLeaderboard::OnEnable() {
    for (LeaderboardEntry* row : _pLeaderboardEntries()) row->SetShowing(false, false, 0.0f);
    if (LeaderboardEntry* playerRow = _playerLeaderboardEntry.Get()) playerRow->SetShowing(false, false, 0.0f);
    if (GameController* controller = GameController::_pInstance())
        _onStartRace = controller->_OnStartRace.Subscribe([this] { GameController_OnStartRace(); });
}

void HUDLeaderboard::OnDisable() {
    _onStartRace.Reset();
    _onPositionsUpdated.Reset();
}

void HUDLeaderboard::GameController_OnStartRace() {
    GameController* controller = GameController::_pInstance();
    if (!controller) return;
    _onPositionsUpdated =
        controller->_OnCharacterPositionsUpdated.Subscribe([this] { GameController_OnCharacterPositionsUpdated(); });
    const int racers = static_cast<int>(controller->_pCharacterPositions().size());
    const std::vector<LeaderboardEntry*> rows = _pLeaderboardEntries();
    // The rows come in one after another: row 0 after 1.0 seconds, row 2 after 1.2. With two
    // racers and three rows the third stays hidden.
    for (int i = 0; i < static_cast<int>(rows.size()) && i < racers; ++i) rows[i]->SetShowing(true, true, 1.0f + 0.1f * i);
    LeaderboardEntry* playerRow = _playerLeaderboardEntry.Get();
    if (!playerRow) return;
    playerRow->_pCharacter(controller->_pPlayer());
    const int playerPosition = GameController::_pPlayerPositionZeroBased();
    // With three rows, zero-based position 3 is fourth place, the first that needs the extra row.
    // The test against 0 matters when _numEntriesToShow is negative, since a position of -1 could
    // then pass the first test.
    if (playerPosition >= _numEntriesToShow && playerPosition >= 0)
        playerRow->SetShowing(true, true, 1.0f + 0.1f * static_cast<float>(rows.size()));
}

void HUDLeaderboard::GameController_OnCharacterPositionsUpdated() {
    GameController* controller = GameController::_pInstance();
    if (!controller) return;
    const std::vector<kiln::Ref<Character>>& ranking = controller->_pCharacterPositions();
    const std::vector<LeaderboardEntry*> rows = _pLeaderboardEntries();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i < ranking.size()) {
            rows[i]->_pCharacter(ranking[i].Get());
        } else {
            // Fewer racers than rows: a row without a racer is never shown.
            rows[i]->_pCharacter(nullptr);
            rows[i]->SetShowing(false, true, 0.0f);
        }
    }
    LeaderboardEntry* playerRow = _playerLeaderboardEntry.Get();
    if (!playerRow) return;
    const int playerPosition = GameController::_pPlayerPositionZeroBased();
    const bool showPlayer = playerPosition >= 0 && playerPosition >= _numEntriesToShow;
    // Runs on every ranking. SetShowing ignores a repeated state, so this does not cut short the
    // delayed show begun at the race start.
    playerRow->SetShowing(showPlayer, true, 0.0f);
    // Position 3 reads "#4". The number is left alone when the row is not wanted, so a row
    // animating out keeps its last place.
    if (showPlayer) playerRow->_pPosition(playerPosition + 1);
}
