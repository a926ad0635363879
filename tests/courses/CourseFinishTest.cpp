// Every course is finishable: a full field of Normal bots races each stage
// headless with a fixed seed; at least half of them must reach the finish
// within three minutes of race time, and no bot may stay within 1 m of one
// place for 20 s while it races.

#include "game/autoplay/StageAutoplay.h"
#include "game/character/Character.h"
#include "game/data/GameData.h"
#include "game/input/CharacterInput.h"
#include "game/race/GameController.h"
#include "game/tournament/TournamentManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Time.h"
#include "engine/scene/SceneManager.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr float RACE_TIME_LIMIT = 180.0f;   // seconds of race time
constexpr float STUCK_SECONDS = 20.0f;
constexpr float STUCK_RADIUS = 1.0f;
constexpr std::uint32_t SEED = 20261227;

struct StageResult {
    int entrants = 0;
    int finished = 0;
    float raceSeconds = 0.0f;
    std::vector<std::string> stuck;   // "name near (x, y, z)"
    std::string setupError;
};

std::string Where(kiln::Vector3 p) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.1f, %.1f, %.1f)", p.x, p.y, p.z);
    return text;
}

kiln::Vector3 PositionOf(const Character& c) {
    const kiln::Rigidbody* torso = c._pTorsoRigidbody();
    return torso ? torso->position() : c.transform().position();
}

std::vector<std::string> StageScenes() {
    kiln::test::World world;
    std::vector<std::string> scenes;
    if (const GameData* data = GameData::_pInstance())
        for (const auto& tournament : data->_pTournaments())
            for (const std::string& level : tournament._levels) scenes.push_back(level);
    return scenes;
}

StageResult RunStage(const std::string& stage) {
    StageResult result;
    kiln::test::World world(SEED);
    kiln::test::LogCapture log;
    // The stage's own field, all Normal bots, as the tournament would bring it.
    eTournament id = eTournament::WallDash;
    int stageIndex = 0;
    if (!StageAutoplay::FindStage(stage, id, stageIndex)) {
        result.setupError = "no tournament lists the stage";
        return result;
    }
    const std::vector<int>& field = GameData::_pInstance()->_pNumPlayersPerTournamentStage();
    const int entrants = field.at(static_cast<std::size_t>(stageIndex));
    TournamentManager::StartTournament(id);
    TournamentManager::SetUpTestTournament(id, entrants, entrants, false);
    for (int i = 0; i < stageIndex; ++i) TournamentManager::AdvanceStage();
    TournamentManager::_pActiveTournament()->StartStage();
    for (const auto& entrant : TournamentManager::_pEntrantsRemaining()) {
        entrant->_characterType = eCharacterType::AI;
        entrant->_skillLevel = eSkillLevel::Normal;
    }
    result.entrants = static_cast<int>(TournamentManager::_pEntrantsRemaining().size());
    if (!kiln::SceneManager::LoadScene(stage)) {
        result.setupError = "the scene does not load";
        return result;
    }
    world.Step(1);
    GameController* controller = GameController::_pInstance();
    if (!controller) {
        result.setupError = "no GameController";
        return result;
    }
    // The intro pan runs as in the game; without an in-game screen it starts
    // the race itself when the pan is over.
    if (!world.StepUntil([&] { return controller->_pIsRaceStarted(); }, 3000)) {
        result.setupError = "the race did not start within a minute";
        return result;
    }

    struct Watch {
        kiln::Vector3 anchor;
        float since = 0.0f;
        bool reported = false;
    };
    std::map<int, Watch> watches;   // by character instance id
    const float start = kiln::Time::time();
    const bool trace = std::getenv("HATDASH_COURSES_TRACE") != nullptr;   // racers' places every 5 s
    // Once the places are taken everyone else is out, so the race stops there.
    const int places = TournamentManager::_pNumQualifyingPlaces();
    for (;;) {
        world.Step(1);
        const float now = kiln::Time::time();
        bool anyRacing = false;
        for (const kiln::Ref<Character>& ref : Character::_pAllCharacters()) {
            const Character* c = ref.Get();
            if (!c || c->_pHasFinished()) continue;
            anyRacing = true;
            const kiln::Vector3 p = PositionOf(*c);
            auto [it, fresh] = watches.try_emplace(c->GetInstanceID(), Watch{p, now});
            Watch& w = it->second;
            if (fresh || (p - w.anchor).magnitude() > STUCK_RADIUS) {
                w.anchor = p;
                w.since = now;
            } else if (!w.reported && now - w.since >= STUCK_SECONDS) {
                w.reported = true;
                // What the racer was doing there, for whoever looks into it.
                const auto* input = dynamic_cast<const CharacterInput*>(c->_pInput());
                const kiln::Vector2 stick = input ? input->_pJoystick() : kiln::Vector2();
                const kiln::Rigidbody* torso = c->_pTorsoRigidbody();
                const float upright = torso ? (torso->rotation() * kiln::Vector3::up()).y : 1.0f;
                char state[128];
                std::snprintf(state, sizeof state, " (stick %.1f, %.1f; upright %.2f; %s)", stick.x, stick.y, upright,
                              c->_pIsGrounded() ? "grounded" : "not grounded");
                std::string touching;
                for (const kiln::Collider* other : kiln::Physics::OverlapSphere(p + kiln::Vector3{0, 0.6f, 0}, 1.2f))
                    if (Character::GetCharacter(other) != c) touching += " " + other->gameObject().name();
                result.stuck.push_back(c->_pName() + " near " + Where(w.anchor) + state + " touching:" + touching);
            }
        }
        if (trace && static_cast<int>(now * 50.0f + 0.5f) % 250 == 0) {   // every 5 s
            std::printf("  t=%5.1f", now - start);
            for (const kiln::Ref<Character>& ref : Character::_pAllCharacters())
                if (const Character* c = ref.Get(); c && !c->_pHasFinished()) {
                    const auto* input = dynamic_cast<const CharacterInput*>(c->_pInput());
                    const kiln::Vector2 stick = input ? input->_pJoystick() : kiln::Vector2();
                    std::printf(" %s[%.1f,%.1f]", Where(PositionOf(*c)).c_str(), stick.x, stick.y);
                }
            std::printf("\n");
        }
        result.finished = TournamentManager::_pNumQualifyingPlacesTaken();
        result.raceSeconds = now - start;
        if (!anyRacing || result.finished >= places || result.raceSeconds >= RACE_TIME_LIMIT) break;
    }
    return result;
}

TEST(CourseFinishTest, EveryCourseIsFinishedByHalfAFieldOfNormalBots) {
    std::vector<std::string> stages = StageScenes();
    ASSERT_EQ(stages.size(), 25u);
    // HATDASH_COURSES="A B" races only the stages named (for tuning a course).
    if (const char* only = std::getenv("HATDASH_COURSES"); only && *only) {
        std::istringstream names(only);
        stages.assign(std::istream_iterator<std::string>(names), std::istream_iterator<std::string>());
    }
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer build runs ten times slower: there each tournament's final,
    // its longest course with the smallest field, stands for the rest.
    std::vector<std::string> subset;
    for (std::size_t i = 0; i < stages.size(); ++i)
        if (i % 5 == 4) subset.push_back(stages[i]);
    stages = subset;
#endif
    for (const std::string& stage : stages) {
        SCOPED_TRACE(stage);
        const StageResult r = RunStage(stage);
        ASSERT_TRUE(r.setupError.empty()) << stage << ": " << r.setupError;
        std::printf("[ course ] %-22s %2d of %2d finished in %5.1f s\n", stage.c_str(), r.finished, r.entrants,
                    r.raceSeconds);
        EXPECT_GE(r.finished * 2, r.entrants) << stage << ": only " << r.finished << " of " << r.entrants
                                              << " bots finished within " << RACE_TIME_LIMIT << " s";
        for (const std::string& s : r.stuck)
            ADD_FAILURE() << stage << ": " << s << " stayed within " << STUCK_RADIUS << " m for " << STUCK_SECONDS
                          << " s";
    }
}

}  // namespace
