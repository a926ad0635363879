/*
 * Loads assets by path from a temporary content folder and checks what comes back, what is cached
 * and what is refused. Tests write files under Resources first, then load them with a path that
 * has no extension; the requested type decides which file fits. Object identity is the main
 * evidence: equal pointers mean the cache answered, and hook counters show that an asset was set
 * up once. References inside data assets and prefabs resolve through the same cache. Bad input is
 * checked through the captured log.
 */
#include "engine/resources/Resources.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"
#include "engine/resources/ScriptableObject.h"
#include "engine/resources/TextAsset.h"
#include "engine/core/Behaviour.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/SceneManager.h"
#include "engine/test/World.h"
#include "tests/engine/scene/TempContent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kiln::test {
namespace {

// A data asset with the usual field kinds; counts its creation hooks.
class ResourcesTestData : public ScriptableObject {
    KILN_COMPONENT(test::ResourcesTestData, kiln::ScriptableObject);

public:
    // The tests lean on these defaults: 3 and "untitled" remain when a file leaves the field out
    // or gives it a wrong value.
    int lives = 3;
    std::string title = "untitled";
    std::vector<int> levels;
    Ref<TextAsset> notes;
    // The counters are not registered in Reflect, so they are not fields a data file can set.
    int awakeCalls = 0;
    int enableCalls = 0;

    // The strings are the keys used under "fields" in the JSON; a key not listed here is reported
    // as an unknown field.
    static void Reflect(TypeBuilder<ResourcesTestData>& type) {
        type.Field("lives", &ResourcesTestData::lives)
            .Field("title", &ResourcesTestData::title)
            .Field("levels", &ResourcesTestData::levels)
            .Field("notes", &ResourcesTestData::notes);
    }

protected:
    void Awake() override { ++awakeCalls; }
    void OnEnable() override { ++enableCalls; }
};

// Component with one reference to a data asset and one to a text, filled from prefab JSON.
class ResourcesTestHolder : public Behaviour {
    KILN_COMPONENT(test::ResourcesTestHolder, kiln::Behaviour);

public:
    Ref<ResourcesTestData> data;
    Ref<TextAsset> text;
    static void Reflect(TypeBuilder<ResourcesTestHolder>& type) {
        type.Field("data", &ResourcesTestHolder::data).Field("text", &ResourcesTestHolder::text);
    }
};

class ResourcesTest : public ::testing::Test {
protected:
    // Declared before the world, so it is built first and destroyed last: the folder exists for as
    // long as the world does.
    TempContent content;
    World world;
};

TEST_F(ResourcesTest, DataAssetIsReadOnceWithItsReferencesAndCached) {
    // The file names Notes before that file is written, which is fine because references are
    // resolved at load time.
    content.Write("Resources/Config/Tuning.asset.json",
                  R"({"type": "ResourcesTestData", "fields": {"lives": 5, "levels": [1, 2], "notes": {"asset": "Notes"}}})");
    content.Write("Resources/Notes.txt", "line one\nline two");
    LogCapture log;

    auto* tuning = Resources::Load<ResourcesTestData>("Config/Tuning");
    ASSERT_NE(tuning, nullptr);
    EXPECT_EQ(tuning->name(), "Tuning");
    EXPECT_EQ(tuning->lives, 5);
    EXPECT_EQ(tuning->title, "untitled");   // absent from the file: the default
    EXPECT_EQ(tuning->levels, (std::vector<int>{1, 2}));
    // Both hooks have run once by the time Load returns.
    EXPECT_EQ(tuning->awakeCalls, 1);
    EXPECT_EQ(tuning->enableCalls, 1);
    auto* notes = Resources::Load<TextAsset>("Notes");
    ASSERT_NE(notes, nullptr);
    // The reference inside the asset and a direct load lead to the same object, so the text is
    // held once.
    EXPECT_TRUE(tuning->notes.IsSame(notes));
    EXPECT_EQ(notes->text(), "line one\nline two");
    EXPECT_EQ(notes->bytes().size(), notes->text().size());

    // Three requests, one object: a leading slash makes no difference, and asking for a base type,
    // ScriptableObject or Object, finds the asset already loaded under its own type.
    EXPECT_EQ(Resources::Load<ResourcesTestData>("Config/Tuning"), tuning);
    EXPECT_EQ(Resources::Load<ScriptableObject>("/Config/Tuning"), tuning);
    EXPECT_EQ(Resources::Load("Config/Tuning", Object::StaticType()), tuning);
    // Still 1 after three more loads, so none of them built the asset again.
    EXPECT_EQ(tuning->awakeCalls, 1);
    EXPECT_EQ(Resources::Load<TextAsset>("Config/Tuning"), nullptr);   // no text file of that name
    EXPECT_EQ(Resources::Load<Prefab>("Notes"), nullptr);
    EXPECT_EQ(Resources::Load<TextAsset>("Missing"), nullptr);
    EXPECT_TRUE(Resources::Exists("Config/Tuning"));
    EXPECT_FALSE(Resources::Exists("Missing"));
}

// Paths come from content: none may name a file outside the Resources folder,
// however it climbs; one that climbs and comes back in is an inside path.
TEST_F(ResourcesTest, APathThatLeavesTheResourcesFolderIsRefused) {
    // Placed beside the Resources folder, so the climbing paths point at a file that does exist. A
    // null result then means refused, not merely absent.
    content.Write("Secret.txt", "outside");
    content.Write("Resources/Inside/Note.txt", "inside");
    content.Write("Resources/Holder.asset.json", R"({"type": "ResourcesTestData", "fields": {"notes": {"asset": "../Secret"}}})");
    LogCapture log;
    // The variants cover a plain climb, one behind a leading slash, one that first enters a
    // folder, one with backslashes and one behind a dot.
    for (const char* path : {"../Secret", "/../Secret", "Inside/../../Secret", "Inside\\..\\..\\Secret", "./../Secret"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(Resources::Load<TextAsset>(path), nullptr);
        EXPECT_FALSE(Resources::Exists(path));
    }
    EXPECT_TRUE(Resources::LoadAll<TextAsset>("..").empty());
    // A refused reference costs only its own field: the asset is still made, with notes left
    // empty.
    auto* holder = Resources::Load<ResourcesTestData>("Holder");
    ASSERT_NE(holder, nullptr);
    EXPECT_FALSE(holder->notes);
    // Five loads, the LoadAll and the holder's reference add up to 7. The check is "at least", so
    // it does not fix whether Exists logs as well.
    EXPECT_GE(log.Count(LogType::Error, "leads outside the Resources folder; refused"), 7) << log.Dump();
    log.ExpectErrors();

    auto* note = Resources::Load<TextAsset>("Inside/../Inside/./Note");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), "inside");
    // The winding path and the plain one give the same object, so the cache goes by the cleaned
    // path and not by the text as written.
    EXPECT_EQ(Resources::Load<TextAsset>("Inside/Note"), note);
}

TEST_F(ResourcesTest, UnloadedAssetIsReadAgainOnTheNextLoad) {
    // A plain .json file without a special suffix loads as text.
    content.Write("Resources/Words.json", R"(["a", "b"])");
    Ref<TextAsset> first = Resources::Load<TextAsset>("Words");
    ASSERT_TRUE(first);
    // Unloading destroys the object, so the handle held here turns false even though it is still
    // in scope.
    Resources::UnloadAsset(first.Get());
    EXPECT_FALSE(first);
    Ref<TextAsset> second = Resources::Load<TextAsset>("Words");
    ASSERT_TRUE(second);
    // A handle stays tied to the object it was given. Loading the same path again makes a new
    // object and does not revive the old handle.
    EXPECT_FALSE(second.IsSame(first));
    // The operation is already done when it returns, so the check below can follow directly.
    EXPECT_TRUE(Resources::UnloadUnusedAssets().isDone());
    EXPECT_EQ(Resources::Load<TextAsset>("Words"), second.Get());   // live assets stay
}

TEST_F(ResourcesTest, LoadAllTakesFittingAssetsInPathOrder) {
    // Written as b before a on purpose, so that creation order cannot pass for path order.
    content.Write("Resources/Lines/b.txt", "B");
    content.Write("Resources/Lines/a.txt", "A");
    content.Write("Resources/Lines/deep/c.txt", "C");
    content.Write("Resources/Lines/d.prefab.json", R"({"objects": [{"id": 1, "name": "D"}]})");
    content.Write("Resources/Other.txt", "X");
    std::vector<std::string> texts;
    for (TextAsset* t : Resources::LoadAll<TextAsset>("Lines")) texts.push_back(t->text());
    // The subfolder is searched too, the prefab is skipped because it is no TextAsset, and
    // Other.txt lies outside the folder asked for.
    EXPECT_EQ(texts, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(Resources::LoadAll<Prefab>("Lines").size(), 1u);
    // Three texts and one prefab; asking for Object takes them all.
    EXPECT_EQ(Resources::LoadAll<Object>("Lines").size(), 4u);
    // LoadAll shares the cache with Load, so the first entry is the very object a single load
    // returns.
    EXPECT_EQ(Resources::LoadAll<TextAsset>("Lines").front(), Resources::Load<TextAsset>("Lines/a"));
}

// An asset made in code has no file behind it, so it keeps its field defaults, but Awake still
// runs once.
TEST_F(ResourcesTest, CreateInstanceMakesAnEmptyOwnedAsset) {
    LogCapture log;
    Ref<ResourcesTestData> made = ScriptableObject::CreateInstance<ResourcesTestData>();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->lives, 3);
    EXPECT_EQ(made->awakeCalls, 1);
    // TextAsset is not a ScriptableObject, so the call gives null and logs an error instead of
    // creating something.
    EXPECT_EQ(ScriptableObject::CreateInstance(TextAsset::StaticType()), nullptr);
    EXPECT_EQ(log.Count(LogType::Error, "is not a concrete ScriptableObject type"), 1);
}

TEST_F(ResourcesTest, TemplateFieldsResolveAssetReferences) {
    content.Write("Resources/Notes.txt", "hello");
    content.Write("Resources/Config/Tuning.asset.json", R"({"type": "ResourcesTestData", "fields": {"lives": 9}})");
    content.WritePrefab("Holder", R"({"objects": [{"id": 1, "name": "Holder", "components": [
        {"type": "ResourcesTestHolder", "fields": {"data": {"asset": "Config/Tuning"}, "text": {"asset": "Notes"}}}]}]})");
    LogCapture log;
    SceneManager::Initialise();
    GameObject* copy = Instantiate(*Resources::Load<Prefab>("Holder"));
    ASSERT_NE(copy, nullptr);
    auto* holder = copy->GetComponent<ResourcesTestHolder>();
    // Instantiate copies the component but not the assets it refers to: both handles match the
    // cached objects. The value 9 read through the handle comes from the file, not from the
    // default of 3.
    EXPECT_TRUE(holder->data.IsSame(Resources::Load<ResourcesTestData>("Config/Tuning")));
    EXPECT_EQ(holder->data->lives, 9);
    EXPECT_TRUE(holder->text.IsSame(Resources::Load<TextAsset>("Notes")));
}

// `made` separates faults that spoil the whole file, such as broken JSON or an unusable type, from
// faults in one field, which leave the rest of the asset intact.
struct BadAssetCase {
    const char* what;
    const char* text;
    const char* error;          // piece of the one error
    bool made;                  // an asset still comes back
};

TEST(ResourcesBadInputTest, EachBadDataAssetLogsOneErrorNamingFileAndField) {
    // The cases with a bad field also carry the title "ok"; finding it in the result proves that
    // reading went on past the fault.
    const BadAssetCase cases[] = {
        {"malformed JSON", R"({"type": "ResourcesTestData", )", "Resources/Bad.asset.json: malformed JSON", false},
        {"unknown type", R"({"type": "NoSuchData", "fields": {}})", "Resources/Bad.asset.json: type 'NoSuchData': unknown type", false},
        {"not a data asset type", R"({"type": "TextAsset"})", "type 'TextAsset': not a data asset type", false},
        {"unknown field", R"({"type": "ResourcesTestData", "fields": {"extra": 1, "title": "ok"}})",
         "Resources/Bad.asset.json: type 'ResourcesTestData': field 'extra': unknown field", true},
        {"wrong field type", R"({"type": "ResourcesTestData", "fields": {"lives": "many", "title": "ok"}})",
         "Resources/Bad.asset.json: type 'ResourcesTestData': field 'lives': expected an integer", true},
        {"missing asset reference", R"({"type": "ResourcesTestData", "fields": {"notes": {"asset": "Nowhere"}, "title": "ok"}})",
         "field 'notes': asset 'Nowhere' not found", true},
        {"bad list element", R"({"type": "ResourcesTestData", "fields": {"levels": [1, "two", 3], "title": "ok"}})",
         "field 'levels': element 1: expected an integer", true},
    };
    for (const BadAssetCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder and world per case, since all cases use the path "Bad" and an asset cached
        // by one must not answer for the next.
        TempContent content;
        World world;
        content.Write("Resources/Bad.asset.json", c.text);
        LogCapture log;
        auto* asset = Resources::Load<ResourcesTestData>("Bad");
        EXPECT_EQ(asset != nullptr, c.made);
        if (asset) {
            EXPECT_EQ(asset->title, "ok");
            // For the wrong field type, "many" is rejected and the default 3 stays; the other
            // cases do not mention lives.
            EXPECT_EQ(asset->lives, 3);
            // Only the bad element is left out of a list.
            if (std::string_view(c.what) == "bad list element") {
                // From [1, "two", 3] the list becomes {1, 3}. The error counts elements from 0, so
                // "two" is element 1.
                EXPECT_EQ(asset->levels, (std::vector<int>{1, 3}));
            }
        }
        // Two checks work together: exactly one error in total, and exactly one with the expected
        // text. A second, follow-on error would fail the first check.
        int errors = 0;
        for (const LogCapture::Entry& e : log.entries()) errors += e.type == LogType::Error ? 1 : 0;
        EXPECT_EQ(errors, 1) << log.Dump();
        EXPECT_EQ(log.Count(LogType::Error, c.error), 1) << log.Dump();
        log.ExpectErrors();
    }
}

}  // namespace
}  // namespace kiln::test
