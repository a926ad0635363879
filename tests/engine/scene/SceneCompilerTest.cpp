#include "engine/scene/detail/SceneCompiler.h"

#include "engine/core/GameObject.h"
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
    return R"({"objects": [
        {"id": 1, "name": "Before"},
        {"id": 3, "name": "Facade")" + extra + R"(, "components": [)" + components + R"(]},
        {"id": 4, "name": "After", "parent": 3}
    ]})";
}

const std::string kKept = R"({"type": "SceneProbe", "fields": {"label": "kept"}})";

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
        EXPECT_TRUE(SceneManager::LoadScene("Bad"));

        int errors = 0;
        for (const LogCapture::Entry& e : log.entries()) errors += e.type == LogType::Error ? 1 : 0;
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
        EXPECT_EQ(probe->number, 0);
        EXPECT_FALSE(probe->peer.IsSet());
        EXPECT_NE(GameObject::Find("Before"), nullptr);
        EXPECT_NE(GameObject::Find("After"), nullptr);
        EXPECT_EQ(ProbeJournal(), (std::vector<std::string>{"kept:Awake", "kept:OnEnable"}));
    }
}

}  // namespace
}  // namespace kiln::test
