/*
 * Checks how a component derived from DataBlueprintBehaviour gets its fields filled from a
 * blueprint: which properties are copied, at what moment, and what the match queries answer. Each
 * test builds a BlueprintWorld, calls UseFamily to set up the blueprints Base, Probe and Child,
 * and then adds a BlueprintProbe to a fresh object. Properties and fields meet through one string:
 * a property's _objectMemberName has to equal a name registered in BlueprintProbe::Reflect. The
 * probe's fields start at values that no blueprint here supplies, so an untouched field can be
 * told from a copied one.
 */
#include "actors/components/DataBlueprintBehaviour.h"

#include "actors/components/BlueprintExtensions.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/test/World.h"
#include "tests/actors/blueprints/BlueprintTestData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace bp_behaviour_test {

using namespace blueprint_test;
using DataBlueprints::BlueprintExtensions;
using Settable = kiln::FieldFlags;

class BlueprintProbe final : public DataBlueprints::DataBlueprintBehaviour {
    KILN_COMPONENT(bp_behaviour_test::BlueprintProbe, DataBlueprints::DataBlueprintBehaviour);

public:
    // These strings must stay equal to the _objectMemberName values in UseFamily, or a property
    // would match nothing, as "_nothingHere" does. _locked is registered without the flag, which
    // lets the tests tell a closed member from an absent one.
    static void Reflect(kiln::TypeBuilder<BlueprintProbe>& type) {
        type.Field("_speed", &BlueprintProbe::_speed, Settable::BlueprintSettable);
        type.Field("_count", &BlueprintProbe::_count, Settable::BlueprintSettable);
        type.Field("_ints", &BlueprintProbe::_ints, Settable::BlueprintSettable);
        type.Field("_brainName", &BlueprintProbe::_brainName, Settable::BlueprintSettable);
        type.Field("_locked", &BlueprintProbe::_locked);
    }

    float _speed = -1.0f;
    std::int32_t _count = -1;
    // Longer than the three values of "Ints" on purpose: writing over the front alone would leave
    // {1, 2, 3, 9, 9}, which the test would notice.
    std::vector<std::int32_t> _ints{9, 9, 9, 9, 9};
    std::string _brainName;
    float _locked = -1.0f;   // registered, but not open to blueprints
    // Starts at 0, which is neither the untouched -1 nor the 2.5 of Child, so a Start that never
    // ran shows up as 0.
    float _speedSeenAtStart = 0.0f;

protected:
    // The base Start has to run first, so that a copy made during it is already in _speed when the
    // value is recorded. With the START type the recorded value is expected to be 2.5; reading
    // earlier could give -1.
    void Start() override {
        DataBlueprintBehaviour::Start();
        _speedSeenAtStart = _speed;
    }
};

struct BlueprintWorld {
    kiln::test::World world;
    kiln::test::LogCapture log;
};

// Probe and Child both inherit Speed = 1 from Base but replace it in different ways: Probe adds a
// second key for the same member, Child reuses the key. Each property is built in a lambda that is
// called at once, because _objectMemberName is set after the helper has returned the property.
void UseFamily() {
    ManagerWith({
        Blueprint("Base", "", {[] {
                                   auto p = Float("Speed", {1.0f});
                                   p._objectMemberName = "_speed";
                                   return p;
                               }()}),
        Blueprint("Probe", "Base",
                  {[] {
                       // Speed and FastSpeed are different keys, so both stay in Probe's list and
                       // both target _speed: 1 is followed by 7, and the order of the list decides
                       // the result.
                       auto p = Float("FastSpeed", {7.0f});
                       p._objectMemberName = "_speed";   // another name, same member: the later one wins
                       return p;
                   }(),
                   [] {
                       auto p = Float("CountAsFloat", {3.0f});
                       p._objectMemberName = "_count";   // float into an int: skipped
                       return p;
                   }(),
                   [] {
                       auto p = Int("Ints", ValueType::Int, {1, 2, 3}, true);
                       p._objectMemberName = "_ints";
                       return p;
                   }(),
                   [] {
                       auto p = Text("Brain", ValueType::Blueprint, {"Base"});
                       p._objectMemberName = "_brainName";
                       return p;
                   }(),
                   [] {
                       auto p = Float("Locked", {5.0f});
                       p._objectMemberName = "_locked";
                       return p;
                   }(),
                   [] {
                       // No registered field has this name, so the copy must pass over it.
                       // Together with CountAsFloat and Locked it is why Probe does not count as
                       // fully matched in MatchQueries.
                       auto p = Float("Missing", {5.0f});
                       p._objectMemberName = "_nothingHere";
                       return p;
                   }()}),
        Blueprint("Child", "Base", {[] {
                                        // Same key as in Base, so this value takes the place of
                                        // the inherited 1 instead of joining it in the list.
                                        auto p = Float("Speed", {2.5f});
                                        p._objectMemberName = "_speed";
                                        return p;
                                    }()}),
    });
}

TEST(DataBlueprintBehaviourTest, CopiesOnlyMatchingSettableMembers) {
    BlueprintWorld w;
    UseFamily();
    auto& probe = *w.world.CreateObject("Probe").AddComponent<BlueprintProbe>();
    // No frame is stepped in this test, so the values checked below must be in place when the
    // setter returns.
    probe._pBlueprintName("Probe");

    EXPECT_TRUE(probe._pHasBlueprintBehaviourInitialised());
    EXPECT_EQ(probe._speed, 7.0f) << "the blueprint's own property comes after the inherited one";
    EXPECT_EQ(probe._count, -1) << "a float value never lands in an integer member";
    EXPECT_EQ(probe._ints, (std::vector<std::int32_t>{1, 2, 3})) << "the list ends with exactly the values";
    EXPECT_EQ(probe._brainName, "Base") << "a blueprint value stays a name";
    EXPECT_EQ(probe._locked, -1.0f) << "a member not opened to blueprints is never written";
}

TEST(DataBlueprintBehaviourTest, ChildValueOfAnInheritedKeyWins) {
    BlueprintWorld w;
    UseFamily();
    auto& probe = *w.world.CreateObject("Probe").AddComponent<BlueprintProbe>();
    probe._pBlueprintName("Child");
    EXPECT_EQ(probe._speed, 2.5f);
}

TEST(DataBlueprintBehaviourTest, NamesThatFindNothing) {
    BlueprintWorld w;
    UseFamily();
    auto& probe = *w.world.CreateObject("Probe").AddComponent<BlueprintProbe>();
    probe._pBlueprintName("Child");

    probe._pBlueprintName("Nobody");
    EXPECT_EQ(w.log.Count(kiln::LogType::Error, "Blueprint \"Nobody\" not found!"), 1);
    EXPECT_EQ(probe._pBlueprintName(), "Child") << "an unknown name keeps the old one";

    // Set to a value that Child does not hold: a repeated copy would bring 2.5 back and fail the
    // check below.
    probe._speed = 0.0f;
    // Null is a valid way to clear the blueprint: the name becomes empty, whereas an unknown name
    // leaves it alone.
    probe._pBlueprint(nullptr);
    EXPECT_EQ(probe._pBlueprintName(), "");
    EXPECT_EQ(probe._pBlueprint(), nullptr);
    EXPECT_EQ(probe._speed, 0.0f) << "no blueprint, nothing copied";
    EXPECT_TRUE(probe._pHasBlueprintBehaviourInitialised()) << "the flag is never cleared";
}

TEST(DataBlueprintBehaviourTest, CopyMomentFollowsTheInitialisationType) {
    struct Case {
        PelkoEngine::EInitializeType type;
        float speedAfterAdd;
        float speedSeenAtStart;
        bool initialisedAfterFrame;
    };
    // AWAKE copies as soon as the object becomes active, START only during the first frame, and
    // the last two not at all within that frame. For those two the probe still sees -1 at start,
    // not 0, which shows that Start ran and simply found nothing copied.
    const Case cases[] = {
        {PelkoEngine::EInitializeType::AWAKE, 2.5f, 2.5f, true},
        {PelkoEngine::EInitializeType::START, -1.0f, 2.5f, true},
        {PelkoEngine::EInitializeType::MANUAL, -1.0f, -1.0f, false},
        {PelkoEngine::EInitializeType::INIT_FACADE, -1.0f, -1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        BlueprintWorld w;
        UseFamily();
        kiln::GameObject& object = w.world.CreateObject("Probe");
        object.SetActive(false);   // fields are set before the creation hook, as a scene load does
        auto& probe = *object.AddComponent<BlueprintProbe>();
        probe._initialisationType = c.type;
        // Written to the field directly, because the _pBlueprintName setter can copy at once and
        // would leave the initialisation type nothing to decide.
        probe._blueprintName = "Child";
        object.SetActive(true);
        // Read between activation and the first frame; this is the only point where AWAKE (2.5)
        // and START (-1) differ.
        EXPECT_EQ(probe._speed, c.speedAfterAdd);
        w.world.Step();
        EXPECT_EQ(probe._speedSeenAtStart, c.speedSeenAtStart);
        EXPECT_EQ(probe._pHasBlueprintBehaviourInitialised(), c.initialisedAfterFrame);
    }
}

TEST(DataBlueprintBehaviourTest, MatchQueries) {
    BlueprintWorld w;
    UseFamily();
    auto& probe = *w.world.CreateObject("Probe").AddComponent<BlueprintProbe>();
    const auto* full = DataBlueprints::BlueprintManager::GetBlueprint("Probe");
    const auto* child = DataBlueprints::BlueprintManager::GetBlueprint("Child");

    std::vector<std::string> names;
    for (const auto* property : BlueprintExtensions::GetPropertiesThatMatchBlueprint(probe, full)) names.push_back(property->_name);
    // The inherited Speed comes first, then Probe's own properties in the order they were
    // declared. CountAsFloat, Locked and Missing drop out for wrong type, closed member and absent
    // member.
    EXPECT_EQ(names, (std::vector<std::string>{"Speed", "FastSpeed", "Ints", "Brain"}));
    EXPECT_FALSE(BlueprintExtensions::HasAllPropertiesOfBlueprint(probe, full));
    EXPECT_TRUE(BlueprintExtensions::HasAllPropertiesOfBlueprint(probe, child));
    EXPECT_TRUE(BlueprintExtensions::HasPropertiesThatMatchBlueprint(probe, child));
    EXPECT_TRUE(BlueprintExtensions::GetPropertiesThatMatchBlueprint(probe, nullptr).empty());

    const auto* countAsFloat = full->GetProperty("CountAsFloat", false);
    // The last argument decides whether the float property counts for the integer member _count:
    // false turns it down, true accepts it despite the type.
    EXPECT_FALSE(BlueprintExtensions::HasDataBlueprintProperty(probe, *countAsFloat, false));
    EXPECT_TRUE(BlueprintExtensions::HasDataBlueprintProperty(probe, *countAsFloat, true));

    EXPECT_FALSE(BlueprintExtensions::HasAllPropertiesOfBlueprint(probe, nullptr));
    BlueprintExtensions::SetValuesFromBlueprint(probe, nullptr);
    // One error comes from HasAllPropertiesOfBlueprint and one from SetValuesFromBlueprint.
    // GetPropertiesThatMatchBlueprint was also given null above but stays silent, otherwise the
    // count would be 3.
    EXPECT_EQ(w.log.Count(kiln::LogType::Error, "Blueprint is null!"), 2);
}

}  // namespace bp_behaviour_test
