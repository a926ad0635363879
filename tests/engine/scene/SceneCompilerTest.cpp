/*
 * Checks what the scene compiler does with faulty content: it reports the fault with the file,
 * object and field, and keeps whatever else can be used. The first test sends one bad scene after
 * another through SceneManager and looks at both the log and the objects that were built. The
 * second calls the compiler directly on a scene that uses a troublesome template, to check the
 * limits on object count and nesting depth. Input with no usable object list gives an empty scene,
 * not a failed load.
 */
#include "engine/scene/detail/SceneCompiler.h"

#include "engine/core/GameObject.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/test/World.h"
#include "tests/engine/scene/SceneProbe.h"
#include "tests/engine/scene/TempContent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kiln::test {
namespace {

// The object every case is about; `components` is spliced into it. Its probe
// sets label "kept", which must survive whatever else is wrong.
std::string FacadeScene(const std::string& components, const std::string& extra = "") {
    // The extra text is spliced in straight after the name, so it must bring its own leading
    // comma, as in the case that adds a layer of 40. The components text lands inside an array and
    // needs a comma only between its entries.
    return R"({"objects": [
        {"id": 1, "name": "Before"},
        {"id": 3, "name": "Facade")" + extra + R"(, "components": [)" + components + R"(]},
        {"id": 4, "name": "After", "parent": 3}
    ]})";
}

// Used where the fault lies outside the probe's fields. Cases with a bad field put the label after
// it in the same component, to show that reading goes on past the fault.
const std::string kKept = R"({"type": "SceneProbe", "fields": {"label": "kept"}})";

// One faulty scene and what must come of it. Cases that leave out the last value expect the other
// objects to load; those that set it to false expect an empty scene.
struct BadInputCase {
    const char* what;
    std::string sceneText;
    std::vector<std::string> errorNames;   // pieces the one error must contain
    bool rest = true;                      // the other objects and fields still load
};

TEST(SceneCompilerTest, EachBadInputLogsOneErrorAndTheRestLoads) {
    const std::string file = "Scenes/Bad.scene.json";
    const std::string facade = file + ": object 'Facade' (id 3)";
    const BadInputCase cases[] = {
        {"malformed JSON", R"({"objects": [ {"id": 1, )", {file, "malformed JSON"}, false},
        {"unknown component type", FacadeScene(R"({"type": "NoSuchComponent"}, )" + kKept),
         {facade + ": component 'NoSuchComponent': unknown type"}},
        {"a data type as a component", FacadeScene(R"({"type": "GameObject"}, )" + kKept),
         {facade + ": component 'GameObject': not a component type"}},
        {"unknown field", FacadeScene(R"({"type": "SceneProbe", "fields": {"nosuch": 1, "label": "kept"}})"),
         {facade + ": component 'SceneProbe': field 'nosuch': unknown field"}},
        {"field of the wrong type", FacadeScene(R"({"type": "SceneProbe", "fields": {"number": "three", "label": "kept"}})"),
         {facade + ": component 'SceneProbe': field 'number': expected an integer"}},
        {"vector of the wrong size", FacadeScene(R"({"type": "SceneProbe", "fields": {"offset": [1, 2], "label": "kept"}})"),
         {facade + ": component 'SceneProbe': field 'offset':", "expected 3 numbers"}},
        {"reference to a missing id", FacadeScene(R"({"type": "SceneProbe", "fields": {"peer": {"ref": 99}, "label": "kept"}})"),
         {facade + ": component 'SceneProbe': field 'peer': no object with id 99"}},
        {"reference to an object without that component",
         FacadeScene(R"({"type": "SceneProbe", "fields": {"peer": {"ref": 1}, "label": "kept"}})"),
         {facade + ": component 'SceneProbe': field 'peer':", "no SceneProbe component"}},
        {"bad transform value", FacadeScene(kKept, R"(, "transform": {"position": [1, 2]})"),
         {facade + ": 'transform.position':"}},
        {"layer out of range", FacadeScene(kKept, R"(, "layer": 40)"), {facade + ": 'layer':"}},
        {"unknown parent", FacadeScene(kKept, R"(, "parent": 77)"), {facade + ": 'parent': no other object with id 77"}},
        // "$local" is the compiler's resolved form; written in content it skipped the id check
        // (and a large one overflowed the offset added under a nested template).
        {"the compiler's own reference key", FacadeScene(R"({"type": "SceneProbe", "fields": {"peer": {"$local": 2147483647}, "label": "kept"}})"),
         {facade + ": component 'SceneProbe': field 'peer': the key \"$local\" is reserved"}},
        {"the compiler's key deep in a value", FacadeScene(R"({"type": "SceneProbe", "fields": {"peer": {"x": [{"$local": 0}]}, "label": "kept"}})"),
         {facade + ": component 'SceneProbe': field 'peer': the key \"$local\" is reserved"}},
        {"a misspelt object list", R"({"objcts": [{"id": 1, "name": "Before"}]})", {file + ": no \"objects\" array"}, false},
        {"nesting deeper than any reader takes",
         FacadeScene(R"({"type": "SceneProbe", "fields": {"label": )" + std::string(30000, '[') + std::string(30000, ']') + "}}"),
         {file, "nesting deeper than 512 levels"}, false},
    };
    for (const BadInputCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempContent content;
        World world;
        SceneManager::Initialise();
        content.WriteSettings({"Bad"});
        content.WriteScene("Bad", c.sceneText);
        ProbeJournal().clear();
        LogCapture log;
        // The load succeeds even for malformed text, because the scene is listed and its file
        // exists; the fault shows in the log and in what the scene contains.
        EXPECT_TRUE(SceneManager::LoadScene("Bad"));

        int errors = 0;
        for (const LogCapture::Entry& e : log.entries()) errors += e.type == LogType::Error ? 1 : 0;
        // Counts errors of whatever text, so a follow-on error caused by the first fault fails the
        // case too. With exactly one error, the loop below ends up holding that message.
        EXPECT_EQ(errors, 1) << log.Dump();
        std::string message;
        for (const LogCapture::Entry& e : log.entries())
            if (e.type == LogType::Error) message = e.message;
        for (const std::string& piece : c.errorNames) EXPECT_NE(message.find(piece), std::string::npos) << message;
        log.ExpectErrors();

        if (!c.rest) {
            EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), 0);
            continue;
        }
        GameObject* facadeObject = GameObject::Find("Facade");
        ASSERT_NE(facadeObject, nullptr);
        auto* probe = facadeObject->GetComponent<SceneProbe>();
        ASSERT_NE(probe, nullptr);
        EXPECT_EQ(probe->label, "kept");
        // A field that could not be read keeps its default. In the case where number is "three" it
        // stays 0, and a peer with a bad reference stays unset.
        EXPECT_EQ(probe->number, 0);
        EXPECT_FALSE(probe->peer.IsSet());
        EXPECT_NE(GameObject::Find("Before"), nullptr);
        EXPECT_NE(GameObject::Find("After"), nullptr);
        // Only the facade carries a probe, so two entries show that it woke once and that the bad
        // component did not stop it.
        EXPECT_EQ(ProbeJournal(), (std::vector<std::string>{"kept:Awake", "kept:OnEnable"}));
    }
}

// Templates are content too: a few small files must not make the loader
// build without bound, and a broken template is reported under its own name.
TEST(SceneCompilerTest, TemplatesAreBoundedInCountAndDepthAndNameTheirOwnFaults) {
    TempContent content;
    World world;
    // Each level holds two copies of the next: 2^18 objects if nothing stops it.
    constexpr int kLevels = 18;
    // Counting from the bottom, T18 is 1 object, T17 is 1 + 2 = 3 and T16 is 7. T3 would come to
    // 65535 and T2 to 131071, so the limit of 65536 is passed well before T0 is complete.
    for (int n = 0; n < kLevels; ++n)
        content.WritePrefab("Twice/T" + std::to_string(n),
                            R"({"objects": [{"id": 1, "name": "L)" + std::to_string(n) + R"("},
                                {"id": 2, "prefab": "Twice/T)" + std::to_string(n + 1) + R"(", "parent": 1},
                                {"id": 3, "prefab": "Twice/T)" + std::to_string(n + 1) + R"(", "parent": 1}]})");
    content.WritePrefab("Twice/T" + std::to_string(kLevels), R"({"objects": [{"id": 1, "name": "Leaf"}]})");
    // A chain longer than the depth cap.
    for (int n = 0; n < 40; ++n)
        content.WritePrefab("Deep/D" + std::to_string(n), R"({"objects": [{"id": 1}, {"id": 2, "prefab": "Deep/D)" +
                                                              std::to_string(n + 1) + R"(", "parent": 1}]})");
    content.WritePrefab("Broken", R"({"objcts": [{"id": 1}]})");

    struct Case {
        const char* what;
        const char* prefab;
        std::vector<std::string> errors;   // each must be logged
    };
    // The last case expects two messages: one under the template's own file for its missing list,
    // and one under the scene for the object that uses it.
    const Case cases[] = {
        {"doubling at every level", "Twice/T0", {"more than 65536 objects"}},
        {"a chain deeper than the cap", "Deep/D0", {"more than 32 deep"}},
        {"a template with no object list", "Broken",
         {"Resources/Broken.prefab.json: no \"objects\" array", "Scenes/Uses.scene.json: object 'User' (id 1): template 'Broken' is empty"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Loaded templates are cached, so the cache is emptied to make the case compile its
        // templates afresh with its own log.
        Resources::Reset();
        LogCapture log;
        // The path is there to name the source in messages; the text is passed in and no such file
        // is written.
        const auto data = detail::SceneCompiler::CompileText(
            R"({"objects": [{"id": 1, "name": "User", "prefab": ")" + std::string(c.prefab) + R"("}]})", "Scenes/Uses.scene.json",
            detail::SceneCompiler::Kind::Scene);
        ASSERT_NE(data, nullptr);
        // Running into a limit still returns data, so the size must be checked as well as the
        // error.
        EXPECT_LE(data->objects.size(), detail::SceneCompiler::kMaxObjects);
        // At least once, not exactly once as in the test above, so repeated reports of the same
        // limit are accepted.
        for (const std::string& error : c.errors) EXPECT_GE(log.Count(LogType::Error, error), 1) << error << "\n" << log.Dump();
        log.ExpectErrors();
    }
}

}  // namespace
}  // namespace kiln::test
