/*
 * Tests reading, writing and type lookup by DataPath on reflected data. The fixture links two
 * Course components, one holding a list of Stage records, so paths can cross members, list
 * elements, nested records and an object reference. Reads and writes are checked against the live
 * objects, while type lookup starts from a type and needs no instance. Most paths that do not fit
 * give an empty or false result; a list index past the end throws on reading.
 */
#include "engine/core/Behaviour.h"
#include "engine/core/FieldCodec.h"
#include "engine/test/World.h"

#include "foundation/reflection/DataPath.h"
#include "foundation/reflection/DataPathExtensions.h"
#include "foundation/reflection/ReflectionExtensions.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace datapath_test {

struct Stage {
    std::string name;
    std::vector<int> scores;
};

// Registers the record while the constant is initialised, before a test body runs. The name given
// here is the one that shows up in type names such as vector<DataPathTestStage>.
const bool kStage = kiln::RegisterRecord<Stage>("DataPathTestStage",
                                                [](auto& r) { r.Field("name", &Stage::name).Field("scores", &Stage::scores); });

class Course final : public kiln::Behaviour {
    KILN_COMPONENT(datapath_test::Course, kiln::Behaviour);

public:
    std::vector<Stage> _stages;
    Stage _final;
    kiln::Ref<Course> _next;
    static void Reflect(kiln::TypeBuilder<Course>& type) {
        // Path elements are matched against these names, so they have to agree with the texts used
        // in the tests.
        type.Field("_stages", &Course::_stages).Field("_final", &Course::_final).Field("_next", &Course::_next);
    }
};

}  // namespace datapath_test

namespace {

using datapath_test::Course;
using datapath_test::Stage;
using PelkoEngine::DataPath;
using PelkoEngine::ReflectedType;
using PelkoEngine::ReflectedValue;
namespace Paths = PelkoEngine::DataPathExtensions;

struct DataPathFixture : ::testing::Test {
    kiln::test::World world;
    kiln::test::LogCapture log;
    // Members are initialised in the order they are declared, so `world` has to stand above the
    // components created from it.
    Course* course = world.CreateObject("Course").AddComponent<Course>();
    Course* next = world.CreateObject("Next").AddComponent<Course>();

    void SetUp() override {
        course->_stages = {Stage{"hills", {1, 2, 3}}, Stage{"logs", {4}}};
        // The second course gets no reference of its own, so a path through "_next._next" ends at
        // an unset reference.
        course->_next = next;
    }
};

TEST_F(DataPathFixture, GetValueWalksMembersElementsAndReferences) {
    EXPECT_EQ(Paths::GetValue(DataPath("_stages[1].name"), *course).data(), "logs");
    // A number after a dot works like one in brackets: stage 0 is "hills", and its score at index
    // 2 is 3.
    EXPECT_EQ(Paths::GetValue(DataPath("_stages.0.scores[2]"), *course).data(), 3);
    // Follows the reference into the other object, whose default name is empty. That is a value
    // that exists, unlike the absent paths below.
    EXPECT_EQ(Paths::GetValue(DataPath("_next._final.name"), *course).data(), "");
    EXPECT_EQ(Paths::GetValue(DataPath(), *course).object(), course) << "an empty path gives the root";

    // In order: an unknown member, a name asked of a list, an index into a record, a step below a
    // plain string, and a step through an unset reference.
    const char* absent[] = {"_missing", "_stages.name", "_final[0]", "_stages[0].name.more", "_next._next._final"};
    for (const char* text : absent) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Paths::GetValue(DataPath(text), *course));
    }
    // The list has two elements. A bad index into a real list throws, where a path of the wrong
    // shape gives an empty value.
    EXPECT_THROW(Paths::GetValue(DataPath("_stages[7]"), *course), std::out_of_range);
}

TEST_F(DataPathFixture, SetValueWritesBackThroughListsAndRecords) {
    // Changes an element two lists deep: the scores of stage 1 go from {4} to {40}, and the object
    // itself holds the new value.
    EXPECT_TRUE(Paths::SetValue(DataPath("_stages[1].scores[0]"), *course, ReflectedValue::From(40)));
    EXPECT_EQ(course->_stages[1].scores, (std::vector<int>{40}));
    EXPECT_TRUE(Paths::SetValue(DataPath("_stages[0].name"), *course, ReflectedValue::From(std::string("peaks"))));
    EXPECT_EQ(course->_stages[0].name, "peaks");
    EXPECT_TRUE(Paths::SetValue(DataPath("_next._final.name"), *course, ReflectedValue::From(std::string("end"))));
    EXPECT_EQ(next->_final.name, "end") << "a write through a reference changes the other object";
    // A whole record can be assigned in one step, not just its single fields.
    EXPECT_TRUE(Paths::SetValue(DataPath("_final"), *course, ReflectedValue::From(Stage{"last", {9}})));
    EXPECT_EQ(course->_final.scores, (std::vector<int>{9}));

    // A copy taken before the refused writes, to show that they leave the first stage as it was.
    const std::vector<Stage> before = course->_stages;
    // The empty path gives the root when reading but is refused here, since it names no place to
    // write to.
    const char* refused[] = {"", "_missing.name", "_stages[0].missing", "_final[0]", "_stages[0].name[0]", "_next._next.x"};
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Paths::SetValue(DataPath(text), *course, ReflectedValue::From(1)));
    }
    // The wrong shape deep inside is refused when the record is written back.
    EXPECT_FALSE(Paths::SetValue(DataPath("_stages[0].scores[0]"), *course, ReflectedValue::From(std::string("x"))));
    // The text given for an int score must not leave a half-written record, so both fields are
    // compared.
    EXPECT_EQ(course->_stages[0].scores, before[0].scores);
    EXPECT_EQ(course->_stages[0].name, before[0].name);
    EXPECT_TRUE(log.entries().empty()) << "path writes never log";
}

TEST_F(DataPathFixture, SetValueChangesAPlainValueRootInPlace) {
    // The root here is a value with no object behind it, so the write has to change the
    // ReflectedValue that was passed in.
    ReflectedValue stage = ReflectedValue::From(Stage{"a", {1}});
    EXPECT_TRUE(Paths::SetValue(DataPath("scores[0]"), stage, ReflectedValue::From(5)));
    Stage read;
    ASSERT_TRUE(stage.TryGet(read));
    EXPECT_EQ(read.scores, (std::vector<int>{5}));
}

TEST(DataPathTypeTest, GetTypeFollowsDeclaredTypes) {
    // Types are followed from the declaration alone, so "_stages[0].scores[5]" gives int without a
    // list that has six scores.
    const ReflectedType root = ReflectedType::Of(Course::StaticType());
    struct Case {
        const char* path;
        const char* typeName;
    };
    const Case cases[] = {
        {"_stages", "vector<DataPathTestStage>"},
        {"_stages[0]", "DataPathTestStage"},
        {"_stages[0].scores[5]", "int"},
        {"_next._stages", "vector<DataPathTestStage>"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The empty text in the last row stands for a default-made path, whose type is the root's
        // own; the empty type name marks the same row.
        const ReflectedType type = Paths::GetType(c.path[0] ? DataPath(c.path) : DataPath(), root);
        EXPECT_EQ(type.name(), c.typeName[0] ? c.typeName : root.name());
    }
    // An index into a record and an unknown member both give a type that tests false.
    EXPECT_FALSE(Paths::GetType(DataPath("_final[0]"), root));
    EXPECT_FALSE(Paths::GetType(DataPath("_missing.name"), root));
}

}  // namespace
