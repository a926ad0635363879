/*
 * Exercises reading, writing and list access by member name on a small component hierarchy.
 * Records and properties are registered by namespace-scope initialisers, while each component
 * lists its fields in Reflect. The fixture gives each test its own world, log capture and Racer; a
 * test fetches a ReflectedValue by name, follows it into records, lists or references, and may
 * write it back with SetFieldOrProperty. Failed lookups come back as an empty value or false, and
 * are logged only when the last argument is true.
 */
#include "engine/core/Behaviour.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/math/Vector3.h"
#include "engine/test/World.h"

#include "foundation/reflection/ReflectionExtensions.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace reflection_test {

struct Prize {
    int xp = 0;
    std::string label;
};

struct Level {
    std::string name;
    std::vector<int> scores;
    Prize prize;
};

// Records register before the classes that list them: a field's type name is
// taken when the field registers.
const bool kPrize =
    kiln::RegisterRecord<Prize>("ReflectionTestPrize", [](auto& r) { r.Field("xp", &Prize::xp).Field("label", &Prize::label); });
const bool kLevel = kiln::RegisterRecord<Level>("ReflectionTestLevel", [](auto& r) {
    r.Field("name", &Level::name).Field("scores", &Level::scores).Field("prize", &Level::prize);
});

// Base of Racer, with two name clashes built in: Racer registers another field as "_shared", and
// "_lives" is also the name of a property added below.
class Holder : public kiln::Behaviour {
    KILN_COMPONENT(reflection_test::Holder, kiln::Behaviour);

public:
    int _shared = 1;
    int _lives = 3;
    static void Reflect(kiln::TypeBuilder<Holder>& type) {
        type.Field("_shared", &Holder::_shared).Field("_lives", &Holder::_lives);
    }
};

class Racer final : public Holder {
    KILN_COMPONENT(reflection_test::Racer, Holder);

public:
    int _sharedToo = 10;  // registered under the base's name: hidden by it
    std::vector<std::string> _names;
    std::vector<Level> _levels;
    Level _bonus;
    kiln::Vector3 _offset;
    kiln::Ref<Racer> _rival;
    // Left out of Reflect, so by name it can be reached only through the _pSpeed property.
    int _speed = 5;
    static void Reflect(kiln::TypeBuilder<Racer>& type) {
        type.Field("_shared", &Racer::_sharedToo)
            .Field("_names", &Racer::_names)
            .Field("_levels", &Racer::_levels)
            .Field("_bonus", &Racer::_bonus)
            .Field("_offset", &Racer::_offset)
            .Field("_rival", &Racer::_rival);
    }
};

// Passes both a getter and a setter, so writes through the name reach _speed.
const bool kSpeed = PelkoEngine::PropertyRegistry::Add<Racer, int>(
    "_pSpeed", [](const Racer& r) { return r._speed; }, [](Racer& r, const int& v) { r._speed = v; });
// Computed from _lives, so 3 lives read as 6. No setter is passed, which makes a write fail as
// read-only.
const bool kDoubleLives =
    PelkoEngine::PropertyRegistry::Add<Racer, int>("_pDoubleLives", [](const Racer& r) { return r._lives * 2; });
// A property with a field's name: found only when the field is rejected.
const bool kLivesProperty =
    PelkoEngine::PropertyRegistry::Add<Holder, std::string>("_lives", [](const Holder&) { return std::string("property"); });

}  // namespace reflection_test

namespace {

using PelkoEngine::ReflectedType;
using PelkoEngine::ReflectedValue;
using reflection_test::Holder;
using reflection_test::Level;
using reflection_test::Racer;

// Members are initialised in the order they are declared, so world must stay above racer, whose
// initialiser creates an object in it.
struct ReflectionFixture : ::testing::Test {
    kiln::test::World world;
    kiln::test::LogCapture log;
    Racer* racer = world.CreateObject("Racer").AddComponent<Racer>();
};

TEST_F(ReflectionFixture, BaseMembersComeFirstAndFieldsBeforeProperties) {
    EXPECT_EQ(Extensions::GetFieldOrProperty(*racer, "_shared", false).data(), 1) << "the base's field hides the derived one";
    EXPECT_EQ(Extensions::GetFieldOrProperty(*racer, "_lives", false).data(), 3);
    EXPECT_EQ(Extensions::GetFieldOrProperty(*racer, "_pSpeed", false).data(), 5);
    EXPECT_EQ(Extensions::GetFieldOrProperty(*racer, "_pDoubleLives", false).data(), 6);

    // Turning down every field leaves just the properties to search.
    auto rejectFields = [](const kiln::FieldInfo&) { return false; };
    int propertiesSeen = 0;
    auto countProperty = [&](const PelkoEngine::PropertyInfo& p) {
        ++propertiesSeen;
        return p.typeName == "string";
    };
    EXPECT_TRUE(Extensions::HasFieldOrProperty(*racer, "_lives", rejectFields, countProperty));
    // The count is 1 because the filter is offered only the property with the requested name, not
    // _pSpeed or _pDoubleLives.
    EXPECT_EQ(propertiesSeen, 1);
    // No property is called "_shared", so once fields are rejected there is nothing left to find.
    EXPECT_FALSE(Extensions::HasFieldOrProperty(*racer, "_shared", rejectFields));

    const ReflectedType racerType = ReflectedType::Of(Racer::StaticType());
    // The wanted type must match down to the element: a list of strings is not found as a list of
    // ints. A default-constructed type sets no such limit, so the third call finds the member
    // again.
    EXPECT_TRUE(Extensions::HasFieldOrProperty(racerType, "_names", ReflectedType::Of<std::vector<std::string>>()));
    EXPECT_FALSE(Extensions::HasFieldOrProperty(racerType, "_names", ReflectedType::Of<std::vector<int>>()));
    EXPECT_TRUE(Extensions::HasFieldOrProperty(racerType, "_names", ReflectedType()));
    EXPECT_FALSE(Extensions::HasFieldOrProperty(racerType, "_missing"));
    EXPECT_EQ(Extensions::GetFieldOrPropertyType(racerType, "_pSpeed", false).name(), "int");
    EXPECT_EQ(Extensions::GetFieldOrPropertyType(racerType, "_bonus", false).kind(), ReflectedType::eKind::Record);
}

TEST_F(ReflectionFixture, MissingMembersLogOnlyWhenAsked) {
    EXPECT_FALSE(Extensions::GetFieldOrProperty(*racer, "_missing", false));
    EXPECT_FALSE(Extensions::GetFieldOrPropertyType(ReflectedType::Of(Racer::StaticType()), "_missing", false));
    EXPECT_FALSE(Extensions::SetFieldOrProperty(*racer, "_missing", ReflectedValue::From(1), false));
    // Checked before the logging calls start, so it covers the three silent calls above and
    // nothing else.
    EXPECT_TRUE(log.entries().empty());

    EXPECT_FALSE(Extensions::GetFieldOrProperty(*racer, "_missing", true));
    // A lookup on an object names it and its type, as in "Racer (Racer)". The lookup on a bare
    // type has no object to name and prints the full class name instead.
    EXPECT_EQ(log.Count(kiln::LogType::Error, "Property \"_missing\" not found on Racer (Racer)!"), 1);
    Extensions::GetFieldOrPropertyType(ReflectedType::Of(Racer::StaticType()), "_missing", true);
    EXPECT_EQ(log.Count(kiln::LogType::Error, "Property \"_missing\" not found on type " + Racer::StaticType().fullName() + "!"),
              1);
    EXPECT_FALSE(Extensions::SetFieldOrProperty(*racer, "_missing", ReflectedValue::From(1), true));
    // Two, because the capture spans the whole test: one entry from the failed read above and one
    // from this write.
    EXPECT_EQ(log.Count(kiln::LogType::Error, "Property \"_missing\" not found on Racer (Racer)!"), 2);
}

TEST_F(ReflectionFixture, SetFieldOrPropertyConvertsListsAndRefusesWrongShapes) {
    std::vector<int> source{4, 5};
    ReflectedValue list = ReflectedValue::From(source);
    EXPECT_TRUE(Extensions::SetFieldOrProperty(*racer, "_names", ReflectedValue::From(std::vector<std::string>{"a", "b"}), true));
    EXPECT_EQ(racer->_names, (std::vector<std::string>{"a", "b"}));

    // A list of ints onto a list of records fails as a whole: nothing changes.
    racer->_levels = {Level{"one", {}, {}}};
    EXPECT_FALSE(Extensions::SetFieldOrProperty(*racer, "_levels", list, false));
    EXPECT_EQ(racer->_levels.size(), 1u);

    // The message depends on what is wrong: a list given to a single int reports the shape, a
    // string given to it reports the failed conversion, and a property without a setter reports
    // that it is read-only.
    EXPECT_FALSE(Extensions::SetFieldOrProperty(*racer, "_lives", list, true));
    EXPECT_EQ(log.Count(kiln::LogType::Error, "Member is not array/list!, Field=_lives, Target=Racer (Racer)"), 1);
    EXPECT_FALSE(Extensions::SetFieldOrProperty(*racer, "_lives", ReflectedValue::From(std::string("x")), true));
    EXPECT_EQ(log.Count(kiln::LogType::Error, "expected an integer, found a string, Field=_lives, Target=Racer (Racer)"), 1);
    EXPECT_FALSE(Extensions::SetFieldOrProperty(*racer, "_pDoubleLives", ReflectedValue::From(8), true));
    EXPECT_EQ(log.Count(kiln::LogType::Error, "Member is read-only!, Field=_pDoubleLives"), 1);
    EXPECT_FALSE(Extensions::SetFieldOrProperty(*racer, "_lives", list, false));
    // Still the initial 3 after three refused writes, so a failed conversion leaves no partial
    // result behind.
    EXPECT_EQ(racer->_lives, 3);

    EXPECT_TRUE(Extensions::SetFieldOrProperty(*racer, "_pSpeed", ReflectedValue::From(9), true));
    EXPECT_EQ(racer->_speed, 9);
    // A Vector3 is written as an array of numbers yet is no list.
    EXPECT_TRUE(Extensions::SetFieldOrProperty(*racer, "_offset", ReflectedValue::From(kiln::Vector3(1, 2, 3)), true));
    EXPECT_EQ(racer->_offset, kiln::Vector3(1, 2, 3));
}

TEST_F(ReflectionFixture, ReferencesReachTheLiveObjectUntilItDies) {
    Racer* rival = world.CreateObject("Rival").AddComponent<Racer>();
    EXPECT_TRUE(Extensions::SetFieldOrProperty(*racer, "_rival", ReflectedValue::Of(rival), true));
    ASSERT_TRUE(racer->_rival.IsSame(rival));
    // Kept across the destruction below, to show that the value refers to the live object and does
    // not copy it.
    const ReflectedValue held = Extensions::GetFieldOrProperty(*racer, "_rival", false);
    EXPECT_EQ(held.object(), rival);
    EXPECT_EQ(held.RuntimeType().name(), Racer::StaticType().fullName());
    // A value that holds a reference can itself be the target of a lookup, which then reads the
    // rival's own field.
    EXPECT_EQ(Extensions::GetFieldOrProperty(held, "_lives", false).data(), 3);
    EXPECT_EQ(held.ToString(), "Rival (Racer)");

    // Takes effect at once, so the checks below need no world step in between.
    kiln::DestroyImmediate(&rival->gameObject());
    // The same value, not fetched again, now counts as absent: a lookup on it gives an empty value
    // instead of touching the dead object.
    EXPECT_TRUE(held.IsAbsent());
    EXPECT_FALSE(Extensions::GetFieldOrProperty(held, "_lives", false));
    EXPECT_EQ(held.ToString(), "null");
}

TEST_F(ReflectionFixture, ListsAreTypedByTheirElementType) {
    racer->_levels = {Level{"one", {1, 2}, {10, "ten"}}, Level{"two", {3}, {20, "twenty"}}};
    const ReflectedValue levels = Extensions::GetFieldOrProperty(*racer, "_levels", false);
    ASSERT_TRUE(Extensions::IsArrayOrList(levels));
    EXPECT_EQ(Extensions::GetArrayOrListSize(levels), 2);
    const ReflectedValue second = Extensions::GetArrayOrListElement(levels, 1);
    EXPECT_EQ(second.type().kind(), ReflectedType::eKind::Record);
    EXPECT_EQ(Extensions::GetFieldOrProperty(second, "name", false).data(), "two");
    // With two elements the valid indices are 0 and 1. Outside them a real list throws, on either
    // side.
    EXPECT_THROW(Extensions::GetArrayOrListElement(levels, 2), std::out_of_range);
    EXPECT_THROW(Extensions::GetArrayOrListElement(levels, -1), std::out_of_range);

    const ReflectedValue offset = Extensions::GetFieldOrProperty(*racer, "_offset", false);
    EXPECT_FALSE(Extensions::IsArrayOrList(offset));
    // Something that is not a list has size 0, and even index 0 gives an empty value rather than
    // an exception, so callers that loop up to the size do nothing.
    EXPECT_EQ(Extensions::GetArrayOrListSize(offset), 0);
    EXPECT_FALSE(Extensions::GetArrayOrListElement(offset, 0));

    // Only the list's type is passed in, not its elements. The result is a full record type whose
    // own fields can be looked up.
    const ReflectedType element = Extensions::GetArrayOrListElementType(levels.type());
    EXPECT_EQ(element.name(), "ReflectionTestLevel");
    ASSERT_NE(element.FindField("prize"), nullptr);
    EXPECT_FALSE(Extensions::GetArrayOrListElementType(ReflectedType::FromName("int")));

    // Values are copies: the change shows once the list is written back.
    ReflectedValue copy = levels;
    // Puts element 1 over element 0 in the copy, so the copy holds "two" twice while the component
    // still starts with "one".
    ASSERT_TRUE(Extensions::SetArrayOrListElement(copy, 0, second));
    EXPECT_EQ(racer->_levels[0].name, "one");
    ASSERT_TRUE(Extensions::SetFieldOrProperty(*racer, "_levels", copy, true));
    EXPECT_EQ(racer->_levels[0].name, "two");
}

TEST(ReflectedTypeTest, NamesArePlacedByTheRegistries) {
    struct Case {
        const char* name;
        ReflectedType::eKind kind;
    };
    // Malformed and unregistered names, such as an unclosed "vector<", are classified as Unknown
    // rather than raising an error.
    const Case cases[] = {
        {"float", ReflectedType::eKind::Value},
        {"Vector3", ReflectedType::eKind::Value},
        {"vector<vector<int>>", ReflectedType::eKind::List},
        {"vector<", ReflectedType::eKind::Unknown},
        {"Ref<kiln.Transform>", ReflectedType::eKind::Reference},
        {"ReflectionTestPrize", ReflectedType::eKind::Record},
        {"NoSuchType", ReflectedType::eKind::Unknown},
        {"", ReflectedType::eKind::Absent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReflectedType::FromName(c.name).kind(), c.kind);
    }
    // Each call removes one layer: vector<vector<int>> gives vector<int>, which gives int.
    EXPECT_EQ(ReflectedType::FromName("vector<vector<int>>").ElementType().ElementType().name(), "int");
    // The reference is spelt with the class's full name, and that is enough to reach its class
    // information.
    EXPECT_NE(ReflectedType::FromName("Ref<" + Racer::StaticType().fullName() + ">").classInfo(), nullptr);
}

// The first argument is the type asked about and the second the ancestor. The relation is strict,
// so a class is not its own ancestor, and it reaches over several levels, as from Racer to
// Behaviour. A null type gives false.
TEST(ReflectionIsTest, IsMeansAProperAncestor) {
    EXPECT_TRUE(Extensions::Is(&Racer::StaticType(), &Holder::StaticType()));
    EXPECT_TRUE(Extensions::Is(&Racer::StaticType(), &kiln::Behaviour::StaticType()));
    EXPECT_FALSE(Extensions::Is(&Holder::StaticType(), &Holder::StaticType()));
    EXPECT_FALSE(Extensions::Is(&Holder::StaticType(), &Racer::StaticType()));
    EXPECT_FALSE(Extensions::Is(nullptr, &Holder::StaticType()));
}

}  // namespace
