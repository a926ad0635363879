/*
 * Follows references to named objects inside an asset, here the groups of an audio mixer, in both
 * directions. JSON gives the asset's path and a "sub" name; loading finds the mixer, then the
 * group in it, and writing a field produces the same JSON again. Data assets, prefab components
 * and LoadSubAsset are all compared with what the mixer itself returns, by object identity. Faulty
 * references must log a single error and leave just their own field empty.
 */
#include "engine/resources/Resources.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/resources/ScriptableObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prefab.h"
#include "engine/test/World.h"
#include "tests/engine/scene/TempContent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kiln::test {
namespace {

// A data asset that names a mixer and groups inside it.
class SubAssetTestData : public ScriptableObject {
    KILN_COMPONENT(test::SubAssetTestData, kiln::ScriptableObject);

public:
    // The three fields take the forms a reference can have here: a whole asset, one object inside
    // an asset, and a list of such objects.
    Ref<AudioMixer> mixer;
    Ref<AudioMixerGroup> group;
    std::vector<Ref<AudioMixerGroup>> groups;
    std::string title = "untitled";

    // The names given here are both the JSON keys and what WriteField looks up.
    static void Reflect(TypeBuilder<SubAssetTestData>& type) {
        type.Field("mixer", &SubAssetTestData::mixer)
            .Field("group", &SubAssetTestData::group)
            .Field("groups", &SubAssetTestData::groups)
            .Field("title", &SubAssetTestData::title);
    }
};

// Master is the root, with Music and SFX below it and two groups under each. All names differ, so
// a bare name such as "Game" points to just one group.
const char* kMixer = R"({
  "groups": {"name": "Master", "children": [
    {"name": "Music", "children": [{"name": "Music1"}, {"name": "Music2"}]},
    {"name": "SFX", "children": [{"name": "GUI"}, {"name": "Game"}]}]},
  "exposedParameters": {"MasterVolume": "Master"}})";

class SubAssetFinderTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so the content folder is ready although it is
    // declared further down.
    SubAssetFinderTest() { content.Write("Resources/Audio/GameMixer.mixer.json", kMixer); }

    // Gives one field as JSON the way an asset file would hold it, through the reflected writer.
    // The name must be one registered in Reflect, as the lookup result is used without a check.
    Json WriteField(const Object& owner, const char* field) {
        AssetFileWriteContext context;
        return owner.GetType().FindField(field)->write(&owner, context);
    }

    // Comes before the world, so that the folder outlives the objects loaded from it.
    TempContent content;
    World world;
};

TEST_F(SubAssetFinderTest, DataAssetFieldsNameGroupsInsideAMixerAndWriteBackTheSameJson) {
    // "sub" leaves out the root's name, as in "SFX/GUI", except for the root itself, which has no
    // path below itself and is called "Master".
    content.Write("Resources/Holder.asset.json", R"({"type": "SubAssetTestData", "fields": {
        "mixer": {"asset": "Audio/GameMixer"},
        "group": {"asset": "Audio/GameMixer", "sub": "SFX/GUI"},
        "groups": [{"asset": "Audio/GameMixer", "sub": "Master"}, {"asset": "Audio/GameMixer", "sub": "Music/Music2"}]}})");
    LogCapture log;

    auto* holder = Resources::Load<SubAssetTestData>("Holder");
    ASSERT_NE(holder, nullptr);
    auto* mixer = Resources::Load<AudioMixer>("Audio/GameMixer");
    ASSERT_NE(mixer, nullptr);
    EXPECT_TRUE(holder->mixer.IsSame(mixer));
    // FindGroup is given the full path here, while the file used the short one; both must end at
    // the same group object.
    EXPECT_TRUE(holder->group.IsSame(mixer->FindGroup("Master/SFX/GUI")));
    ASSERT_EQ(holder->groups.size(), 2u);
    EXPECT_TRUE(holder->groups[0].IsSame(mixer->masterGroup()));
    EXPECT_TRUE(holder->groups[1].IsSame(mixer->FindGroup("Master/Music/Music2")));

    // Compared as parsed JSON, so spacing does not matter. The whole mixer is written without
    // "sub", and the groups come back in the short form the file used.
    EXPECT_EQ(WriteField(*holder, "mixer"), Json::parse(R"({"asset": "Audio/GameMixer"})"));
    EXPECT_EQ(WriteField(*holder, "group"), Json::parse(R"({"asset": "Audio/GameMixer", "sub": "SFX/GUI"})"));
    EXPECT_EQ(WriteField(*holder, "groups"), Json::parse(R"([{"asset": "Audio/GameMixer", "sub": "Master"},
                                                              {"asset": "Audio/GameMixer", "sub": "Music/Music2"}])"));
    // The default writer keeps handles, as copies of live objects need.
    FieldWriteContext handles;
    EXPECT_TRUE(holder->GetType().FindField("group")->write(holder, handles).contains("instance"));
}

TEST_F(SubAssetFinderTest, AGroupIsFoundByItsPathBelowTheRootItsFullPathOrItsUniqueName) {
    auto* mixer = Resources::Load<AudioMixer>("Audio/GameMixer");
    ASSERT_NE(mixer, nullptr);
    // Three spellings of one group: below the root, from the root, and by name alone, which works
    // because no other group is called Game.
    for (const char* name : {"SFX/Game", "Master/SFX/Game", "Game"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Resources::LoadSubAsset<AudioMixerGroup>("Audio/GameMixer", name), mixer->FindGroup("Master/SFX/Game"));
    }
    // An unknown name in a known asset and a known name in a missing asset both give null.
    EXPECT_EQ(Resources::LoadSubAsset<AudioMixerGroup>("Audio/GameMixer", "Nope"), nullptr);
    EXPECT_EQ(Resources::LoadSubAsset<AudioMixerGroup>("Audio/Nowhere", "SFX/Game"), nullptr);
    EXPECT_EQ(Resources::LoadSubAsset<AudioMixer>("Audio/GameMixer", "SFX/Game"), nullptr);   // a group, not a mixer
    // The path comes back in the form Load accepts, without the folder or the .mixer.json ending.
    EXPECT_EQ(Resources::PathOf(*mixer), "Audio/GameMixer");
}

// The same reference form works for an engine component in a prefab.
TEST_F(SubAssetFinderTest, TemplateSetsAnAudioSourceOutputGroupFromData) {
    content.WritePrefab("Speaker", R"({"objects": [{"id": 1, "name": "Speaker", "components": [
        {"type": "AudioSource", "fields": {"outputAudioMixerGroup": {"asset": "Audio/GameMixer", "sub": "SFX/Game"}}}]}]})");
    LogCapture log;
    GameObject* copy = Instantiate(*Resources::Load<Prefab>("Speaker"));
    ASSERT_NE(copy, nullptr);
    auto* source = copy->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    // The source must hold the mixer's own group and not a copy, so its output follows that group.
    EXPECT_EQ(source->outputAudioMixerGroup(), Resources::LoadSubAsset<AudioMixerGroup>("Audio/GameMixer", "SFX/Game"));
}

// Uses no fixture, because each case needs its own folder and world.
TEST(SubAssetFinderBadInputTest, EachBadSubReferenceLogsOneErrorNamingFileAndFieldAndLeavesTheFieldEmpty) {
    struct Case {
        const char* what;
        const char* field;       // "group" or "mixer"
        const char* reference;
        const char* error;       // piece of the one error
    };
    // The faults sit at successive stages: the name is not in the mixer, the asset is not there,
    // the asset is of a kind without inner objects, the object found does not fit the field, and
    // "sub" is a number instead of a text.
    const Case cases[] = {
        {"missing sub name", "group", R"({"asset": "Audio/GameMixer", "sub": "SFX/Nope"})",
         "Resources/Holder.asset.json: type 'SubAssetTestData': field 'group': asset 'Audio/GameMixer' has no 'SFX/Nope'"},
        {"missing asset", "group", R"({"asset": "Audio/Nowhere", "sub": "SFX/GUI"})",
         "Resources/Holder.asset.json: type 'SubAssetTestData': field 'group': asset 'Audio/Nowhere' not found"},
        {"asset without named objects", "group", R"({"asset": "Notes", "sub": "SFX/GUI"})",
         "field 'group': asset 'Notes' (TextAsset) holds no named objects"},
        {"sub of the wrong type", "mixer", R"({"asset": "Audio/GameMixer", "sub": "SFX"})",
         "field 'mixer': 'SFX' in asset 'Audio/GameMixer' is a AudioMixerGroup, not a AudioMixer"},
        {"sub not a text", "group", R"({"asset": "Audio/GameMixer", "sub": 3})",
         "field 'group': 'sub' must name an object inside asset 'Audio/GameMixer'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh for each case, because every one writes and loads the same Holder path.
        TempContent content;
        World world;
        content.Write("Resources/Audio/GameMixer.mixer.json", kMixer);
        content.Write("Resources/Notes.txt", "hello");
        // Puts the case's field and reference into an otherwise good file, giving for example
        // "fields": {"group": {...}, "title": "ok"}.
        content.Write("Resources/Holder.asset.json", std::string(R"({"type": "SubAssetTestData", "fields": {")") +
                                                         c.field + "\": " + c.reference + R"(, "title": "ok"}})");
        LogCapture log;
        auto* holder = Resources::Load<SubAssetTestData>("Holder");
        // A bad reference does not stop the asset from being made, so its fields can be examined
        // below.
        ASSERT_NE(holder, nullptr);
        // One of the two is the faulty field and the other is absent from the file, so both must
        // be empty in every case.
        EXPECT_FALSE(holder->group.IsSet());
        EXPECT_FALSE(holder->mixer.IsSet());
        EXPECT_EQ(holder->title, "ok");   // the rest of the file is still read
        // Counting all errors as well as the expected one rules out a second message about the
        // same reference.
        int errors = 0;
        for (const LogCapture::Entry& e : log.entries()) errors += e.type == LogType::Error ? 1 : 0;
        EXPECT_EQ(errors, 1) << log.Dump();
        EXPECT_EQ(log.Count(LogType::Error, c.error), 1) << log.Dump();
        log.ExpectErrors();
    }
}

}  // namespace
}  // namespace kiln::test
