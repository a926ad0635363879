#pragma once

#include "game/tournament/Entrant.h"

#include "engine/core/Event.h"
#include "game/data/GameData.h"
#include "game/data/GameEnums.h"

#include <memory>
#include <string>

class TournamentManager;

/// One run of the player through the five stages of a cup against bots:
/// who is still in, who qualified and who was eliminated, per stage and
/// overall. Built from GameData and PlayerData; all draws use kiln::Random,
/// so a tournament repeats for a seed. Not copyable; reached in the game
/// through TournamentManager. Main thread only.
///
/// Invariant: every entrant is in exactly one of the remaining and the
/// eliminated lists; the player's entrant is in the entrant list once.
/// Lists are handed out for reading; only the operations below change them.
class Tournament final {
public:
    static constexpr std::string_view LOG_TAG = "[Tournament] ";

    /// One stage: its places, scene and the settling of its entrants.
    class Stage final {
    public:
        Stage(Tournament& tournament, int index);

        /// Everyone remaining in the tournament is racing again; this stage's
        /// qualified and eliminated lists are kept.
        void Start();
        /// Unless already eliminated here: leaves the racing and qualified
        /// lists and is appended to the eliminated one; the player's flag
        /// turns false.
        void EliminateEntrant(const std::shared_ptr<Entrant>& entrant);
        /// Unless already qualified here: leaves the racing and eliminated
        /// lists and is appended to the qualified one (not limited by the
        /// places); the player's flag turns true.
        void QualifyEntrant(const std::shared_ptr<Entrant>& entrant);

        int _pIndex() const { return _index; }
        int _pNumQualifyingPlaces() const { return _numQualifyingPlaces; }
        int _pNumQualifyingPlacesTaken() const { return static_cast<int>(_entrantsQualified.size()); }
        /// max(0, places - taken).
        int _pNumQualifyingPlacesAvailable() const;
        const std::string& _pSceneName() const { return _sceneName; }
        bool _pDidPlayerQualify() const { return _didPlayerQualify; }
        const EntrantList& _pEntrantsStillRacing() const { return _entrantsStillRacing; }
        const EntrantList& _pEntrantsQualified() const { return _entrantsQualified; }
        const EntrantList& _pEntrantsEliminated() const { return _entrantsEliminated; }

    private:
        Tournament* _tournament;   // the owner, which outlives its stages
        int _index;
        int _numQualifyingPlaces;
        std::string _sceneName;
        bool _didPlayerQualify = false;
        EntrantList _entrantsStillRacing;
        EntrantList _entrantsQualified;
        EntrantList _entrantsEliminated;
    };

    /// Creates the field (N = entry 0 of the stage table: N - 1 bots with
    /// drawn names, skins, hats and skills, and the player at a random slot),
    /// sets up the five stages and starts stage 0. The player's entrant
    /// follows the profile's hat and skin changes while the tournament lives.
    explicit Tournament(eTournament id);
    Tournament(const Tournament&) = delete;
    Tournament& operator=(const Tournament&) = delete;

    /// Out of the tournament and of the current stage; nothing when already
    /// eliminated from the tournament.
    void EliminateEntrant(const std::shared_ptr<Entrant>& entrant);
    /// Back in the tournament (appended when not remaining) and qualified in
    /// the current stage.
    void QualifyEntrant(const std::shared_ptr<Entrant>& entrant);
    /// Stage index + 1, never past the last stage. The stage is not started.
    void AdvanceStage();
    /// Starts the current stage.
    void StartStage();
    /// Eliminates random bots in the current stage until as many remain as
    /// the last entry of the stage table (at least 1; it stops early when no
    /// bot is left), then moves to the final stage without starting it.
    void SkipToFinalStage();
    /// A random remaining bot; null when none remains.
    std::shared_ptr<Entrant> GetRandomNonPlayerEntrant() const;

    eTournament _pId() const { return _id; }
    int _pCurrentStageIndex() const { return _currentStageIndex; }
    bool _pIsInFinalStage() const { return _currentStageIndex + 1 == GameData::NUM_STAGES_PER_TOURNAMENT; }
    const EntrantList& _pAllEntrants() const { return _allEntrants; }
    const EntrantList& _pEntrantsEliminated() const { return _entrantsEliminated; }
    const EntrantList& _pEntrantsRemaining() const { return _entrantsRemaining; }
    const EntrantList& _pEntrantsStillRacingInCurrentStage() const { return _pCurrentStage()._pEntrantsStillRacing(); }
    const EntrantList& _pEntrantsEliminatedInCurrentStage() const { return _pCurrentStage()._pEntrantsEliminated(); }
    const Stage& _pCurrentStage() const { return _stages[static_cast<std::size_t>(_currentStageIndex)]; }
    const Stage& GetStage(int index) const;
    /// Null only when the game data could not be made.
    const std::shared_ptr<Entrant>& _pPlayerEntrant() const { return _playerEntrant; }
    bool _pDidPlayerQualify() const { return _pCurrentStage()._pDidPlayerQualify(); }
    const GameData::TournamentData& _pData() const { return _data; }
    int _pNumQualifyingPlaces() const { return _pCurrentStage()._pNumQualifyingPlaces(); }
    int _pNumQualifyingPlacesTaken() const { return _pCurrentStage()._pNumQualifyingPlacesTaken(); }
    int _pNumQualifyingPlacesAvailable() const { return _pCurrentStage()._pNumQualifyingPlacesAvailable(); }
    const std::string& _pCurrentStageSceneName() const { return _pCurrentStage()._pSceneName(); }

private:
    friend class TournamentManager;

    Stage& CurrentStage() { return _stages[static_cast<std::size_t>(_currentStageIndex)]; }
    std::shared_ptr<Entrant> MakeBot(std::vector<std::string>& names, const GameData& data, eSkillLevel skill) const;
    void CreateStages();
    /// Takes the entrant off the remaining list only (the testing set-up).
    void RemoveFromRemaining(const std::shared_ptr<Entrant>& entrant);

    eTournament _id;
    int _currentStageIndex = 0;
    std::shared_ptr<Entrant> _playerEntrant;
    GameData::TournamentData _data;
    std::vector<Stage> _stages;
    EntrantList _allEntrants;
    EntrantList _entrantsEliminated;
    EntrantList _entrantsRemaining;
    kiln::Subscription _hatChanged;
    kiln::Subscription _skinChanged;
};
