/*
 * Tests blueprint lookups that climb a parent chain. Each test puts a small set of blueprints into
 * the manager, fetches one by name and asks it for properties, typed values or ancestors. The
 * cases cover overriding and inheritance, the listing order of combined properties, fallback
 * values for missing or mistyped keys, and lookup by member name. The last test gives the chain a
 * loop and checks that every kind of walk still ends.
 */
#include "actors/blueprints/DataBlueprint.h"

#include "actors/blueprints/BlueprintManager.h"
#include "tests/actors/blueprints/BlueprintTestData.h"

#include "engine/runtime/Debug.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace blueprint_test;

// Root -> Middle -> Child; each level overrides some of its parent's keys.
std::vector<DataBlueprint> Family() {
    // Listed out of order on purpose: Child comes before both of its ancestors, so parents must be
    // found by name and not by position.
    return {
        Blueprint("Child", "Middle",
                  {Float("Speed", {9.0f}), Text("Name", ValueType::String, {"child"}), Float("Own", {1.0f})}),
        Blueprint("Root", "",
                  {Float("Speed", {1.0f}), Float("Range", {4.0f}), Text("Name", ValueType::String, {"root"}),
                   Int("Armour", ValueType::Int, {3})}),
        Blueprint("Middle", "Root", {Float("Range", {6.0f}), Int("Level", ValueType::Int, {2})}),
    };
}

std::vector<std::string> NamesOf(const std::vector<const DataBlueprintProperty*>& properties) {
    std::vector<std::string> names;
    for (const DataBlueprintProperty* property : properties) names.push_back(property->_name);
    return names;
}

// The manager is made empty (its missing-asset warning is expected) and filled.
struct BlueprintWorld {
    kiln::test::World world;
    // Has to exist before ManagerWith is called, so that errors logged while attaching, such as a
    // parent loop, are counted.
    kiln::test::LogCapture log;
};

TEST(DataBlueprintTest, ChildOverridesSomeKeysAndInheritsTheRest) {
    BlueprintWorld w;
    ManagerWith(Family());
    const DataBlueprint* child = DataBlueprints::BlueprintManager::GetBlueprint("Child");
    const DataBlueprint* root = DataBlueprints::BlueprintManager::GetBlueprint("Root");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetFloat("Speed"), 9.0f);
    EXPECT_EQ(child->GetFloat("Range"), 6.0f) << "the nearest ancestor's value";
    EXPECT_EQ(child->GetInt("Armour"), 3);
    // With false, only the blueprint's own properties are searched. Range lives in Middle and
    // Root, so Child has no answer.
    EXPECT_EQ(child->GetProperty("Range", false), nullptr);
    EXPECT_EQ(child->GetParent()->_pName(), "Middle");
    // Finds the topmost blueprint that defines the key, not the nearest. Speed is in both Child
    // and Root, so Root is the owner; Level starts at Middle; an unknown key gives back the
    // blueprint that was asked.
    EXPECT_EQ(child->GetRootPropertyOwner("Speed"), root);
    EXPECT_EQ(child->GetRootPropertyOwner("Level")->_pName(), "Middle");
    EXPECT_EQ(child->GetRootPropertyOwner("Nowhere"), child);
    EXPECT_TRUE(child->HasBlueprintAsAncestor(root));
    // A blueprint counts as its own ancestor, so callers that need a strict ancestor must rule out
    // equality themselves.
    EXPECT_TRUE(child->HasBlueprintAsAncestor(child));
    EXPECT_FALSE(root->HasBlueprintAsAncestor(child));
    EXPECT_EQ(child->_pPropertiesReadOnly().Count(), 3);
}

TEST(DataBlueprintTest, AllPropertiesListTheRootFirstAndDropOverriddenOnesUnlessAsked) {
    BlueprintWorld w;
    ManagerWith(Family());
    const DataBlueprint* child = DataBlueprints::BlueprintManager::GetBlueprint("Child");
    // Root offers Speed, Range, Name and Armour, but only Armour is not redefined below it. Middle
    // then adds Range and Level, and Child adds Speed, Name and Own.
    EXPECT_EQ(NamesOf(child->GetAllProperties(false)),
              (std::vector<std::string>{"Armour", "Range", "Level", "Speed", "Name", "Own"}));
    // With overridden entries kept, the list is simply 4 from Root, 2 from Middle and 3 from
    // Child, so a name can appear twice.
    EXPECT_EQ(NamesOf(child->GetAllProperties(true)),
              (std::vector<std::string>{"Speed", "Range", "Name", "Armour", "Range", "Level", "Speed", "Name", "Own"}));
}

TEST(DataBlueprintTest, TypedGettersFallBackOnMissingOrMistypedProperties) {
    BlueprintWorld w;
    ManagerWith({
        Blueprint("Target", "", {}),
        Blueprint("Kind", "",
                  {Float("Speed", {2.5f}), Int("On", ValueType::Bool, {2}), Int("Off", ValueType::Bool, {0}),
                   Text("Next", ValueType::Blueprint, {"Target"}), Text("Lost", ValueType::Blueprint, {"Nobody"}),
                   Text("Tag", ValueType::String, {"grunt"})}),
    });
    const DataBlueprint& kind = *DataBlueprints::BlueprintManager::GetBlueprint("Kind");

    EXPECT_EQ(kind.GetInt("Speed"), 9898989) << "a float is not an int";
    float speed = 0.0f;
    // The output is written even on failure: it changes from 0 to the fallback number, so callers
    // must check the result and not rely on their own preset value.
    EXPECT_FALSE(kind.TryGetFloat("Missing", speed));
    EXPECT_EQ(speed, 98989896.0f);
    EXPECT_TRUE(kind.TryGetFloat("Speed", speed));
    EXPECT_EQ(speed, 2.5f);
    EXPECT_EQ(kind.GetString("Missing"), std::optional<std::string>("INVALID"));
    EXPECT_EQ(kind.GetString("Tag"), std::optional<std::string>("grunt"));
    EXPECT_TRUE(kind.GetBool("On"));
    EXPECT_FALSE(kind.GetBool("Off"));
    // Starts as true so that the check below can tell a written false from an untouched variable.
    bool flag = true;
    EXPECT_FALSE(kind.TryGetBool("Speed", flag));
    EXPECT_FALSE(flag);

    const DataBlueprint* next = nullptr;
    EXPECT_TRUE(kind.TryGetBlueprint("Next", next));
    EXPECT_EQ(next, DataBlueprints::BlueprintManager::GetBlueprint("Target"));
    // `next` still points at Target from the call above, so the null check shows that a failed
    // lookup clears it.
    EXPECT_FALSE(kind.TryGetBlueprint("Lost", next));
    EXPECT_EQ(next, nullptr);
    EXPECT_EQ(kind.GetBlueprint("Tag"), nullptr) << "a text is not a blueprint";
}

TEST(DataBlueprintTest, SingleValueGettersOnArrayPropertiesReportTheMisuse) {
    BlueprintWorld w;
    ManagerWith({Blueprint("Kind", "",
                           {Int("Levels", ValueType::Int, {1, 2}, true),
                            Text("Tags", ValueType::String, {"a", "b"}, true)})});
    const DataBlueprint& kind = *DataBlueprints::BlueprintManager::GetBlueprint("Kind");
    std::int32_t level = 0;
    // The two getters treat an array differently. The integer one fails and gives its fallback,
    // while the text one reports success with an empty optional, so a true result there does not
    // promise a value.
    EXPECT_FALSE(kind.TryGetInt("Levels", level));
    EXPECT_EQ(level, 9898989);
    std::optional<std::string> tag;
    EXPECT_TRUE(kind.TryGetString("Tags", tag)) << "found with its type, but without a single value";
    EXPECT_EQ(tag, std::nullopt);
    // One error from each of the two calls above.
    EXPECT_EQ(w.log.Count(kiln::LogType::Error,
                          "[DataBlueprintPropery] Using _pValue when property is array.  Use _pValues instead"),
              2);
}

TEST(DataBlueprintTest, LookupsByMemberNameClimbTheChainAndIgnoreAnEmptyName) {
    BlueprintWorld w;
    DataBlueprintProperty speed = Float("Speed", {3.0f});
    speed._objectMemberName = "_speed";
    // Its member name is left unset and it stands ahead of `speed` in the list, so a plain
    // comparison with an empty name would find it.
    DataBlueprintProperty unnamed = Float("Unnamed", {1.0f});
    ManagerWith({Blueprint("Base", "", {unnamed, speed}), Blueprint("Kind", "Base", {})});
    const DataBlueprint& kind = *DataBlueprints::BlueprintManager::GetBlueprint("Kind");
    ASSERT_NE(kind.GetPropertyByObjectMemberName("_speed", true), nullptr);
    EXPECT_EQ(kind.GetPropertyByObjectMemberName("_speed", true)->_name, "Speed");
    EXPECT_EQ(kind.GetPropertyByObjectMemberName("_speed", false), nullptr);
    EXPECT_EQ(kind.GetPropertyByObjectMemberName("", true), nullptr);
}

TEST(DataBlueprintTest, ParentLoopIsReportedOnceAndLookupsStillEnd) {
    BlueprintWorld w;
    // Entry leads into the loop but is not part of it. The walk from Entry goes A, B and then A
    // again, which is where it has to stop.
    ManagerWith({
        Blueprint("Entry", "A", {Float("Own", {1.0f})}),
        Blueprint("A", "B", {Float("Speed", {1.0f})}),
        Blueprint("B", "A", {Float("Range", {2.0f})}),
    });
    EXPECT_EQ(w.log.Count(kiln::LogType::Error, "[DataBlueprintList] Parent chain loops: A -> B -> A"), 1);
    // The shorter text would also match a report worded from another starting point, such as B or
    // Entry, so this rules out a second one.
    EXPECT_EQ(w.log.Count(kiln::LogType::Error, "Parent chain loops"), 1) << "each loop is named once";

    const DataBlueprint& entry = *DataBlueprints::BlueprintManager::GetBlueprint("Entry");
    EXPECT_EQ(entry.GetFloat("Range"), 2.0f);
    EXPECT_EQ(entry.GetProperty("Missing", true), nullptr);
    // Each blueprint is visited once. The walk reaches B last, so B is treated as the root and its
    // Range comes first, followed by Speed from A and Own from Entry.
    EXPECT_EQ(NamesOf(entry.GetAllProperties(false)), (std::vector<std::string>{"Range", "Speed", "Own"}));
    EXPECT_EQ(entry.GetRootPropertyOwner("Speed")->_pName(), "A");
    // Starting at A, the walk only meets A and B. It must give up after one round instead of
    // searching for Entry forever.
    EXPECT_FALSE(DataBlueprints::BlueprintManager::GetBlueprint("A")->HasBlueprintAsAncestor(&entry));
}

}  // namespace
