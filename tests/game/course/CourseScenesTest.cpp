/*
 * Loads course scenes and checks them as a whole. Stage names come from the game data, and each
 * stage must have its spawn groups and a complete nav mesh path from sampled grid spots to the
 * finish. Deliberately broken courses are loaded from a separate content folder, which a scope
 * guard switches in and out, and each must log a single telling error. A fresh world is made for
 * each scene, so nothing carries over from one to the next.
 */
#include "game/course/CourseNavMesh.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshHit.h"
#include "engine/nav/NavMeshPath.h"
#include "engine/runtime/Application.h"
#include "engine/scene/ProjectSettings.h"
#include "engine/scene/SceneManager.h"
#include "engine/test/World.h"

#include "game/data/GameData.h"
#include "game/tournament/TournamentManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using kiln::LogType;

// Flattens the levels of all tournaments in order, without removing duplicates. With no game data
// the list is empty, which the count in the stage test turns into a failure.
std::vector<std::string> StageScenes() {
    // Read from the content's game data, so a stage added there is covered here.
    kiln::test::World world;
    std::vector<std::string> scenes;
    const GameData* data = GameData::_pInstance();
    if (!data) return scenes;
    for (const auto& tournament : data->_pTournaments())
        for (const std::string& level : tournament._levels) scenes.push_back(level);
    return scenes;
}

// Looks up the root by name and walks the rest of the path from its transform:
// "StartArea/Spawn16/Spot0" becomes root "StartArea" and child path "Spawn16/Spot0". Anything
// missing gives y = -1000, far from the course, so that sampling there fails instead of passing at
// the origin.
kiln::Vector3 PositionOf(const std::string& path) {
    // With no slash, find gives npos and substr takes the whole string, so root equals path and
    // the object itself is used.
    const std::string root = path.substr(0, path.find('/'));
    kiln::GameObject* go = kiln::GameObject::Find(root);
    if (!go) return kiln::Vector3{0, -1000, 0};
    const kiln::Transform* t = root == path ? &go->transform() : go->transform().Find(path.substr(root.size() + 1));
    return t ? t->position() : kiln::Vector3{0, -1000, 0};
}

// Every stage loads without an error, has its spawn groups, and the bots'
// nav mesh joins the starting grid to the finish (across every gap by a jump
// link): a course that cannot be planned is one no bot can finish.
TEST(CourseScenesTest, EveryStageLoadsCleanlyAndPlansFromTheGridToTheFinish) {
    const std::vector<std::string> stages = StageScenes();
    // An empty list would let the loop below pass with nothing tested. The number must be changed
    // along with the stages in the game data.
    ASSERT_EQ(stages.size(), 25u);
    for (const std::string& stage : stages) {
        SCOPED_TRACE(stage);
        kiln::test::World world;
        // Created before the load, so it is already listening when the scene starts to log.
        kiln::test::LogCapture log;
        TournamentManager::StartTournament(eTournament::WallDash);   // a full field on the grid
        ASSERT_TRUE(kiln::SceneManager::LoadScene(stage)) << stage;
        world.Step(2);

        // The number in the name is also the exact child count: Spawn16 holds 16 spots, Spawn2
        // holds 2.
        for (int n : {16, 8, 4, 3, 2}) {
            const kiln::GameObject* group = kiln::GameObject::Find("Spawn" + std::to_string(n));
            ASSERT_NE(group, nullptr) << stage << ": no spawn group for " << n;
            EXPECT_EQ(group->transform().childCount(), n) << stage << ": spawn group " << n;
        }
        const kiln::GameObject* navObject = kiln::GameObject::Find("NavMesh");
        ASSERT_NE(navObject, nullptr);
        const auto* builder = navObject->GetComponent<CourseNavMesh>();
        ASSERT_NE(builder, nullptr);
        ASSERT_TRUE(builder->_pHasNavMesh()) << stage;

        const kiln::Vector3 finish = PositionOf("PathFindingTarget");
        // Only three spots are planned from: the lowest and highest numbered of the 16 group and
        // the second of the pair.
        for (const char* spot : {"Spawn16/Spot0", "Spawn16/Spot15", "Spawn2/Spot1"}) {
            kiln::NavMeshHit from, to;
            // Both ends are snapped to the mesh within 2 m, since the markers themselves may stand
            // a little off its surface.
            ASSERT_TRUE(kiln::NavMesh::SamplePosition(PositionOf(std::string("StartArea/") + spot), from, 2.0f,
                                                      kiln::NavMesh::AllAreas))
                << stage << ": " << spot << " is off the nav mesh";
            ASSERT_TRUE(kiln::NavMesh::SamplePosition(finish, to, 2.0f, kiln::NavMesh::AllAreas))
                << stage << ": the finish target is off the nav mesh";
            kiln::NavMeshPath path;
            kiln::NavMesh::CalculatePath(from.position, to.position, kiln::NavMesh::AllAreas, path);
            // A partial path also has corners, so the status decides, and the last corner is
            // printed to show where the course breaks.
            EXPECT_EQ(path.status, kiln::NavMeshPathStatus::PathComplete)
                << stage << ": no whole path from " << spot << "; it ends at "
                << (path.corners.empty() ? std::string("nowhere")
                                         : std::to_string(path.corners.back().x) + ", " +
                                               std::to_string(path.corners.back().y) + ", " +
                                               std::to_string(path.corners.back().z));
        }
    }
}

// A small content folder of broken courses (tests/game/course/data/courses).
class BrokenCourseContent {
public:
    // The old folder is saved before the switch. The settings are reset after it, so that none
    // held from the old folder apply to the new one.
    BrokenCourseContent() : _previous(kiln::Application::dataPath()) {
        kiln::Application::SetContentDirectory(
            (std::filesystem::path(kiln::Application::DefaultContentDirectory()) / ".." / "tests" / "game" / "course" /
             "data" / "courses")
                .lexically_normal()
                .string());
        kiln::ProjectSettings::Reset();
    }
    // Runs on an early return from a failed ASSERT too, so later tests get the usual content back.
    ~BrokenCourseContent() {
        kiln::Application::SetContentDirectory(_previous);
        kiln::ProjectSettings::Reset();
    }
    // A copy would restore the folder a second time when it is destroyed.
    BrokenCourseContent(const BrokenCourseContent&) = delete;
    BrokenCourseContent& operator=(const BrokenCourseContent&) = delete;

private:
    std::string _previous;
};

// Each broken course gives one error that names its scene and the object at
// fault, and the load goes on.
TEST(CourseScenesTest, ABrokenCourseGivesOneErrorNamingTheSceneAndTheObject) {
    struct Case {
        const char* scene;
        std::vector<std::string> mentions;
    };
    const Case cases[] = {
        {"NoFloor", {"NoFloor", "NavMesh", "no walkable floor"}},
        {"BrokenSegment", {"BrokenSegment", "01_Missing", "Course/Missing"}},
        {"BrokenLink", {"BrokenLink", "GapLink", "endTransform"}},
    };
    // Declared outside the loop so that it outlives every case's world.
    BrokenCourseContent content;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        kiln::test::World world;
        kiln::test::LogCapture log;
        ASSERT_TRUE(kiln::SceneManager::LoadScene(c.scene));
        world.Step(2);
        std::vector<std::string> errors;
        for (const auto& entry : log.entries())
            if (entry.type == LogType::Error) errors.push_back(entry.message);
        // Marks the errors as wanted before the ASSERT below, which may leave the test early.
        log.ExpectErrors();
        // Exactly one: a fault reported twice, or one that sets off a second error, fails here. It
        // also makes errors[0] valid.
        ASSERT_EQ(errors.size(), 1u) << log.Dump();
        for (const std::string& word : c.mentions) EXPECT_NE(errors[0].find(word), std::string::npos) << errors[0];
        EXPECT_NE(kiln::GameObject::Find("NavMesh"), nullptr);
    }
}

}  // namespace
