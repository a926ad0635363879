#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <vector>

namespace kiln {
class Prefab;
class VerticalLayoutGroup;
}  // namespace kiln

class LeaderboardEntry;

/// The race leaderboard: the leading `_numEntriesToShow` racers in ranking
/// order, plus a row for the player below them while the player is not among
/// them. It follows the race controller.
///  - creation: `_numEntriesToShow` rows from `_leaderboardEntryPrefab` under
///    the layout group, reading "#1", "#2", ... for good, then the player row
///    (hidden) below them;
///  - enabled: every row hidden at once; subscribes to the controller's race
///    start (when a controller exists); disabled: both subscriptions end;
///  - race start: row i shows (animated) after 1 + 0.1 i seconds, the player
///    row takes the player's character and, when the player ranks below the
///    rows, shows after 1 + 0.1 x (number of rows) seconds;
///  - each ranking: row i shows the character ranked i; the player row shows
///    (animated) exactly while the player's zero-based position is at least
///    `_numEntriesToShow`, reading the player's place.
/// A field smaller than the rows leaves the rows past the last racer hidden,
/// so no row ever shows without a racer.
///
/// Editor-set fields: `_numEntriesToShow` (default 3; negative counts as 0),
/// `_leaderboardEntryPrefab` (a template whose root holds a
/// LeaderboardEntry), `_layoutGroup` (parent of the rows; this object when
/// unset). Main thread only.
class HUDLeaderboard final : public kiln::Behaviour {
    KILN_COMPONENT(HUDLeaderboard, kiln::Behaviour);

public:
    static constexpr const char* LOG_TAG = "[HUDLeaderboard] ";

    static void Reflect(kiln::TypeBuilder<HUDLeaderboard>& type);

    /// The leading rows, top first, and the player row. Loans.
    std::vector<LeaderboardEntry*> _pLeaderboardEntries() const;
    LeaderboardEntry* _pPlayerLeaderboardEntry() const { return _playerLeaderboardEntry.Get(); }

    void GameController_OnStartRace();
    void GameController_OnCharacterPositionsUpdated();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    LeaderboardEntry* CreateRow();
    int RowCount() const { return static_cast<int>(_leaderboardEntries.size()); }

    std::int32_t _numEntriesToShow = 3;
    kiln::Ref<kiln::Prefab> _leaderboardEntryPrefab;
    kiln::Ref<kiln::VerticalLayoutGroup> _layoutGroup;
    std::vector<kiln::Ref<LeaderboardEntry>> _leaderboardEntries;
    kiln::Ref<LeaderboardEntry> _playerLeaderboardEntry;
    kiln::Subscription _onStartRace;
    kiln::Subscription _onPositionsUpdated;
};
