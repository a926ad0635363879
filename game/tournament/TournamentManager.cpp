/*
 * Owns at most one Tournament, together with two callbacks, and forwards static calls to it. Calls
 * that need a tournament fetch it through Active, which asserts with the caller's name and gives
 * null, so the forwarder answers a neutral value or does nothing. StartTournament therefore has to
 * come first. The rules of stages, qualifying and elimination are left to the Tournament; this
 * code only routes to it and joins it to the hooks.
 */
#include "game/tournament/TournamentManager.h"

#include "engine/runtime/Debug.h"
#include "engine/runtime/EngineContext.h"
#include "foundation/collections/CollectionExtensions.h"

#include <algorithm>

namespace {

// The hooks sit beside the tournament, not inside it, so replacing the tournament leaves them
// installed.
struct ManagerState {
    std::unique_ptr<Tournament> active;
    TournamentManager::DStartHook startHook;
    TournamentManager::DStageLoader stageLoader;
};

// The slot is a function-local static: it is built on first use and does not depend on the
// initialisation order of other source files.
ManagerState& State() {
    static kiln::ContextSlot<ManagerState> state;
    return state.Get();
}

// The list accessors return references, so they need an object that outlives the call when there
// is no tournament; a temporary would dangle.
const EntrantList kNoEntrants;

}  // namespace

void TournamentManager::SetStartHook(DStartHook hook) { State().startHook = std::move(hook); }
void TournamentManager::SetStageLoader(DStageLoader loader) { State().stageLoader = std::move(loader); }

// The value of the assertion picks the result, so after a failed check the caller still gets null
// and has to test for it.
Tournament* TournamentManager::Active(const char* caller) {
    Tournament* active = State().active.get();
    return KILN_ASSERT(active, std::string(LOG_TAG) + caller + ": start a tournament first (StartTournament)") ? active : nullptr;
}

// This and _pActiveTournament read the slot directly instead of going through Active, so code can
// probe for a tournament without setting off the assertion.
bool TournamentManager::_pIsTournamentActive() { return State().active != nullptr; }
Tournament* TournamentManager::_pActiveTournament() { return State().active.get(); }

// The default is an ordinary enumerator, so the result alone cannot tell "no tournament" from
// WallDash; _pIsTournamentActive can.
eTournament TournamentManager::_pTournamentId() {
    const Tournament* t = Active("_pTournamentId");
    return t ? t->_pId() : eTournament::WallDash;
}
int TournamentManager::_pStageIndex() {
    const Tournament* t = Active("_pStageIndex");
    return t ? t->_pCurrentStageIndex() : 0;
}
bool TournamentManager::_pIsInFinalStage() {
    const Tournament* t = Active("_pIsInFinalStage");
    return t && t->_pIsInFinalStage();
}
bool TournamentManager::_pDidPlayerQualify() {
    const Tournament* t = Active("_pDidPlayerQualify");
    return t && t->_pDidPlayerQualify();
}
int TournamentManager::_pNumQualifyingPlaces() {
    const Tournament* t = Active("_pNumQualifyingPlaces");
    return t ? t->_pNumQualifyingPlaces() : 0;
}
int TournamentManager::_pNumQualifyingPlacesTaken() {
    const Tournament* t = Active("_pNumQualifyingPlacesTaken");
    return t ? t->_pNumQualifyingPlacesTaken() : 0;
}
int TournamentManager::_pNumQualifyingPlacesAvailable() {
    const Tournament* t = Active("_pNumQualifyingPlacesAvailable");
    return t ? t->_pNumQualifyingPlacesAvailable() : 0;
}
std::shared_ptr<Entrant> TournamentManager::_pPlayerEntrant() {
    const Tournament* t = Active("_pPlayerEntrant");
    return t ? t->_pPlayerEntrant() : nullptr;
}
const EntrantList& TournamentManager::_pAllEntrants() {
    const Tournament* t = Active("_pAllEntrants");
    return t ? t->_pAllEntrants() : kNoEntrants;
}
const EntrantList& TournamentManager::_pEntrantsEliminated() {
    const Tournament* t = Active("_pEntrantsEliminated");
    return t ? t->_pEntrantsEliminated() : kNoEntrants;
}
const EntrantList& TournamentManager::_pEntrantsRemaining() {
    const Tournament* t = Active("_pEntrantsRemaining");
    return t ? t->_pEntrantsRemaining() : kNoEntrants;
}
const EntrantList& TournamentManager::_pEntrantsStillRacingInCurrentStage() {
    const Tournament* t = Active("_pEntrantsStillRacingInCurrentStage");
    return t ? t->_pEntrantsStillRacingInCurrentStage() : kNoEntrants;
}
const EntrantList& TournamentManager::_pEntrantsEliminatedInCurrentStage() {
    const Tournament* t = Active("_pEntrantsEliminatedInCurrentStage");
    return t ? t->_pEntrantsEliminatedInCurrentStage() : kNoEntrants;
}

void TournamentManager::StartTournament(eTournament id) {
    ManagerState& state = State();
    state.active.reset();   // the old one's profile subscriptions go with it
    // Assignment alone would construct the new tournament while the old one still existed; the
    // reset before it keeps the two from overlapping.
    state.active = std::make_unique<Tournament>(id);
    // Runs last, so the hook can already query the new tournament through this class.
    if (state.startHook) state.startHook();
}

void TournamentManager::QualifyEntrant(const std::shared_ptr<Entrant>& entrant) {
    if (Tournament* t = Active("QualifyEntrant")) t->QualifyEntrant(entrant);
}
void TournamentManager::EliminateEntrant(const std::shared_ptr<Entrant>& entrant) {
    if (Tournament* t = Active("EliminateEntrant")) t->EliminateEntrant(entrant);
}
void TournamentManager::SkipToFinalStage() {
    if (Tournament* t = Active("SkipToFinalStage")) t->SkipToFinalStage();
}
void TournamentManager::AdvanceStage() {
    if (Tournament* t = Active("AdvanceStage")) t->AdvanceStage();
}

// The stage is started before its scene is requested, so a loader that reads the tournament finds
// the stage already started. Without a loader the stage is still started.
void TournamentManager::PlayerRequestedLevelPlay() {
    Tournament* t = Active("PlayerRequestedLevelPlay");
    if (!t) return;
    t->StartStage();
    const ManagerState& state = State();
    if (!state.stageLoader) {
        kiln::Debug::LogWarning(std::string(LOG_TAG) + "PlayerRequestedLevelPlay: no stage loader; scene \"" +
                                t->_pCurrentStageSceneName() + "\" not loaded");
        return;
    }
    state.stageLoader(t->_pCurrentStageSceneName(), IN_GAME_SCREEN_NAME);
}

std::shared_ptr<Entrant> TournamentManager::GetRandomNonPlayerEntrant() {
    const Tournament* t = Active("GetRandomNonPlayerEntrant");
    return t ? t->GetRandomNonPlayerEntrant() : nullptr;
}

// With 20 entrants remaining, startCount 8 and endCount 3, the first loop removes 12 bots and the
// second eliminates 5 entrants, which leaves 3.
void TournamentManager::SetUpTestTournament(eTournament id, int startCount, int endCount, bool alwaysIncludePlayerAtEnd) {
    StartTournament(id);
    Tournament& t = *State().active;
    // The inner max keeps the upper bound at 1 even for an empty list; std::clamp is undefined
    // when the upper bound is below the lower one.
    const int start = std::clamp(startCount, 1, std::max(1, static_cast<int>(t._entrantsRemaining.size())));
    // Bounded by start, so start - end cannot go negative: an endCount of 50 with start 8 becomes
    // 8 and eliminates nobody.
    const int end = std::clamp(endCount, 1, start);
    while (static_cast<int>(t._entrantsRemaining.size()) > start) {
        std::shared_ptr<Entrant> bot = t.GetRandomNonPlayerEntrant();
        // Null means there is no bot left to draw; without the break the size would stop shrinking
        // and the loop would not end.
        if (!bot) break;
        t.RemoveFromRemaining(bot);
    }
    for (int i = 0; i < start - end; ++i) {
        // With the flag unset the draw covers the whole remaining list, so the player can be
        // picked too.
        std::shared_ptr<Entrant> out =
            alwaysIncludePlayerAtEnd ? t.GetRandomNonPlayerEntrant() : CollectionExtensions::GetRandom(t._entrantsRemaining);
        if (!out) break;
        t.EliminateEntrant(out);
    }
}
