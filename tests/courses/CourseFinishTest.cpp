// Every course is finishable: a full field of Normal bots races each stage
// headless with a fixed seed; at least half of them must reach the finish
// within three minutes of race time, and no bot may stay within 1 m of one
// place for 20 s while it races.

#include "game/character/Character.h"
#include "game/data/GameData.h"
#include "game/race/GameController.h"
#include "game/tournament/TournamentManager.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Time.h"
#include "engine/scene/SceneManager.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <cstdio>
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
    // The first stage of any tournament: 16 entrants, half of them qualify, so
    // the race is over for everyone once half the field has crossed the line.
    TournamentManager::StartTournament(eTournament::WallDash);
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
    std::string error;
    if (!kiln::Reflection::SetField(*controller, "_skipIntro", kiln::Json(true), &error)) {
        result.setupError = "_skipIntro: " + error;
        return result;
    }
    if (!world.StepUntil([&] { return controller->_pIsRaceStarted(); }, 200)) {
        result.setupError = "the race did not start";
        return result;
    }

    struct Watch {
        kiln::Vector3 anchor;
        float since = 0.0f;
        bool reported = false;
    };
    std::map<int, Watch> watches;   // by character instance id
    const float start = kiln::Time::time();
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
                result.stuck.push_back(c->gameObject().name() + " near " + Where(w.anchor));
            }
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
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer build runs ten times slower: there the first and the final
    // stage of each tournament stand for the rest.
    std::vector<std::string> subset;
    for (std::size_t i = 0; i < stages.size(); ++i)
        if (i % 5 == 0 || i % 5 == 4) subset.push_back(stages[i]);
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
