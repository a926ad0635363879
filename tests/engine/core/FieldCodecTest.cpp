/*
 * Reads JSON into a component's reflected fields and checks what is stored, returned and logged
 * when part of the input is bad. A context that was told to SkipBadParts keeps the good parts,
 * logs the bad ones and still succeeds; a plain context refuses the whole value with the first
 * error and leaves the field as it was. Most tests go through ReadField, which looks the field up
 * by name and gathers the result, the error text and the logged errors. The two table tests run
 * each case in both modes on one probe, the strict read first.
 */
#include "engine/core/FieldCodec.h"

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kiln::Json;
using kiln::LogType;
using kiln::test::LogCapture;

// Holds a plain integer, a float and a nested vector, so a bad part can sit in a member or in an
// element of a member. The tests build it by position, as in Gate{5, 3.5f, {6}}, so the order of
// the members matters.
struct Gate {
    int number = 0;
    float width = 1.0f;
    std::vector<int> marks;
};
// Runs during static initialisation, before a test body starts; the bool only gives the call a
// place at namespace scope. The names given here are the ones that appear in error texts such as
// "Gate.marks".
const bool kGateRegistered = kiln::RegisterRecord<Gate>("Gate", [](auto& r) {
    r.Field("number", &Gate::number).Field("width", &Gate::width).Field("marks", &Gate::marks);
});

// Writes into the value before it fails, as a careless codec might.
struct Sloppy {
    int value = 0;
};

}  // namespace

namespace kiln {
// Has to stand before CodecProbe, whose Reflect lists a Sloppy field: a specialisation must be
// declared before the first use that would instantiate the template.
template <>
struct FieldCodec<Sloppy> {
    static std::string TypeName() { return "Sloppy"; }
    static bool Read(const Json& j, Sloppy& out, FieldReadContext&, std::string& error) {
        out.value = 99;
        if (j.is_number_integer()) { out.value = j.get<int>(); return true; }
        error = "not an integer";
        return false;
    }
    static Json Write(const Sloppy& v, FieldWriteContext&) { return v.value; }
};
}  // namespace kiln

namespace {

// Registered only inside a test, after the component that uses them.
struct LateRecord {
    int value = 0;
};
enum class eLateLane : int { Left, Right };

class CodecProbe final : public kiln::Behaviour {
    KILN_COMPONENT(CodecProbe, kiln::Behaviour);

public:
    std::vector<int> laps;
    std::vector<Gate> gates;
    Gate gate;
    Sloppy sloppy;
    std::vector<LateRecord> late;
    eLateLane lane = eLateLane::Left;

    // The strings here are the keys for FindField and the names quoted in logged errors. `late`
    // and `lane` are listed while their types have no registered name yet, which the last test
    // relies on.
    static void Reflect(kiln::TypeBuilder<CodecProbe>& type) {
        type.Field("laps", &CodecProbe::laps)
            .Field("gates", &CodecProbe::gates)
            .Field("gate", &CodecProbe::gate)
            .Field("sloppy", &CodecProbe::sloppy)
            .Field("late", &CodecProbe::late)
            .Field("lane", &CodecProbe::lane);
    }
};

const char* const kWhere = "Scenes/Codec.scene.json: object 'Probe'";

// Reads one field as a file reader would (or, `fromFile` false, as reflection
// does), returning the read's result and every error logged on the way.
struct ReadResult {
    bool ok = false;
    std::string error;
    std::vector<std::string> logged;
};
// `field` must be a name that Reflect lists, since the lookup result is used unchecked, and `json`
// must be well-formed, since Json::parse throws on broken text. The capture is created before the
// read so that it sees what the read logs.
ReadResult ReadField(CodecProbe& probe, const char* field, const char* json, bool fromFile = true) {
    LogCapture log;
    kiln::FieldReadContext context;
    if (fromFile) context.SkipBadParts(kWhere);
    ReadResult result;
    const kiln::FieldInfo* info = CodecProbe::StaticType().FindField(field);
    // FieldInfo::read takes the owner as a plain Object, so the probe is passed as its base; the
    // field's own type is known only behind that call.
    result.ok = info->read(static_cast<kiln::Object*>(&probe), Json::parse(json), context, result.error);
    for (const LogCapture::Entry& e : log.entries())
        if (e.type == LogType::Error) result.logged.push_back(e.message);
    log.ExpectErrors();
    return result;
}

// Reduces gates to their numbers, so that cases on `gates` and on `laps` can share one expected
// vector of ints.
std::vector<int> Numbers(const std::vector<Gate>& gates) {
    std::vector<int> numbers;
    for (const Gate& g : gates) numbers.push_back(g.number);
    return numbers;
}

}  // namespace

// Element numbers in the errors are positions in the JSON array, not in the result. For [1, "two",
// 3, null] the lenient read stores {1, 3} and logs elements 1 and 3, though only two elements were
// kept. The strict read of the same text stops at element 1 and leaves the five nines in place.
TEST(FieldCodecTest, AVectorKeepsItsGoodElementsAndReportsEachBadOne) {
    const std::string at = std::string(kWhere) + ": field ";
    struct Case {
        const char* name;
        const char* field;
        const char* json;
        std::vector<int> kept;   // laps, or the gates' numbers
        std::vector<std::string> errors;
        const char* refusal;     // without SkipBadParts: the whole value fails
    } cases[] = {
        {"two bad ints", "laps", R"([1, "two", 3, null])", {1, 3},
         {at + "'laps': element 1: expected an integer, found a string",
          at + "'laps': element 3: expected an integer, found null"},
         "element 1: expected an integer, found a string"},
        {"all good", "laps", "[4, 5]", {4, 5}, {}, ""},
        {"all bad", "laps", R"(["a"])", {}, {at + "'laps': element 0: expected an integer, found a string"},
         "element 0: expected an integer, found a string"},
        {"bad record element", "gates", R"([{"number": 1}, 5, {"number": 3}])", {1, 3},
         {at + "'gates': element 1: expected an object for Gate, found an integer"},
         "element 1: expected an object for Gate, found an integer"},
        {"bad element inside a record element", "gates", R"([{"number": 1, "marks": [7, "x", 8]}])", {1},
         {at + "'gates': element 0: Gate.marks: element 1: expected an integer, found a string"},
         "element 0: Gate.marks: element 1: expected an integer, found a string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kiln::test::World world;
        auto* probe = world.CreateObject("Probe").AddComponent<CodecProbe>();
        // Captures by reference, so each call reads the field as it stands at that moment. For
        // `gates` only the numbers are compared; the marks left after a bad mark is skipped are
        // not looked at.
        auto kept = [&] { return std::string(c.field) == "laps" ? probe->laps : Numbers(probe->gates); };
        // The old content differs from what the cases expect, and five laps are more than any case
        // supplies, so leftovers or appended elements would show up in the comparison.
        probe->laps = {9, 9, 9, 9, 9};
        probe->gates = {Gate{9, 1.0f, {}}};
        const std::vector<int> before = kept();

        const ReadResult refused = ReadField(*probe, c.field, c.json, false);
        // `*c.refusal` tests the first character: a case with no refusal text expects the strict
        // read to succeed and store its value.
        EXPECT_EQ(refused.ok, !*c.refusal);
        EXPECT_EQ(refused.error, c.refusal);
        EXPECT_EQ(kept(), *c.refusal ? before : c.kept);
        EXPECT_TRUE(refused.logged.empty());

        // Reads into the same probe again. In the "all good" case the field already holds {4, 5},
        // so this also shows that a read replaces the vector and does not append to it.
        const ReadResult result = ReadField(*probe, c.field, c.json);
        EXPECT_TRUE(result.ok) << result.error;
        EXPECT_EQ(kept(), c.kept);
        EXPECT_EQ(result.logged, c.errors);
    }
    // Only a value that is no array at all fails the field, which stays as it was.
    kiln::test::World world;
    auto* probe = world.CreateObject("Probe").AddComponent<CodecProbe>();
    probe->laps = {9};
    const ReadResult result = ReadField(*probe, "laps", R"({"0": 1})");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "expected an array, found an object");
    EXPECT_EQ(probe->laps, std::vector<int>{9});
    EXPECT_TRUE(result.logged.empty());
}

// Calls read directly because ReadField passes kWhere whenever it skips bad parts. Here the logged
// line must start with the probe's own ToString(). The bool is not taken for the integer 1, so [1,
// true, 2] becomes {1, 2}.
TEST(FieldCodecTest, SkippedPartsWithoutALocationNameTheObject) {
    kiln::test::World world;
    auto* probe = world.CreateObject("Probe").AddComponent<CodecProbe>();
    LogCapture log;
    kiln::FieldReadContext context;
    context.SkipBadParts("");
    std::string error;
    EXPECT_TRUE(CodecProbe::StaticType().FindField("laps")->read(static_cast<kiln::Object*>(probe),
                                                                 Json::parse(R"([1, true, 2])"), context, error));
    EXPECT_EQ(probe->laps, (std::vector<int>{1, 2}));
    EXPECT_EQ(log.Count(LogType::Error, probe->ToString() + ": field 'laps': element 1: expected an integer, found a bool"), 1);
}

// With {5, 3.5, {6}} in place, the "two bad members" input gives {5, 2, {6}}: the good width is
// stored, the other two keep their old values and both are logged. The strict read names only the
// number. In "later member bad" the good number 3 comes before the bad width, yet a strict refusal
// must still leave 5, so members read earlier may not stick.
TEST(FieldCodecTest, ARecordKeepsItsGoodMembersAndABadOneKeepsItsValue) {
    const std::string at = std::string(kWhere) + ": field 'gate': ";
    struct Case {
        const char* name;
        const char* json;
        int number;
        float width;
        std::vector<int> marks;
        std::vector<std::string> errors;
        const char* refusal;   // without SkipBadParts: the record stays whole as it was
    } cases[] = {
        {"first member bad", R"({"number": "x", "width": 2, "marks": [1]})", 5, 2.0f, {1},
         {at + "Gate.number: expected an integer, found a string"}, "Gate.number: expected an integer, found a string"},
        {"later member bad", R"({"number": 3, "width": "wide", "marks": [1]})", 3, 3.5f, {1},
         {at + "Gate.width: expected a number, found a string"}, "Gate.width: expected a number, found a string"},
        {"two bad members", R"({"number": [], "width": 2, "marks": 4})", 5, 2.0f, {6},
         {at + "Gate.number: expected an integer, found an array", at + "Gate.marks: expected an array, found an integer"},
         "Gate.number: expected an integer, found an array"},
        {"absent members keep their values", R"({"width": 2})", 5, 2.0f, {6}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kiln::test::World world;
        auto* probe = world.CreateObject("Probe").AddComponent<CodecProbe>();
        probe->gate = Gate{5, 3.5f, {6}};
        const ReadResult refused = ReadField(*probe, "gate", c.json, false);
        EXPECT_EQ(refused.error, c.refusal);
        if (*c.refusal) {
            EXPECT_FALSE(refused.ok);
            EXPECT_EQ(probe->gate.number, 5);
            EXPECT_EQ(probe->gate.width, 3.5f);
            EXPECT_EQ(probe->gate.marks, std::vector<int>{6});
        }
        EXPECT_TRUE(refused.logged.empty());

        // Put back because a strict read that succeeds has changed the record: "absent members"
        // leaves width at 2. The lenient read has to start from the same values as the strict one.
        probe->gate = Gate{5, 3.5f, {6}};
        const ReadResult result = ReadField(*probe, "gate", c.json);
        EXPECT_TRUE(result.ok) << result.error;
        EXPECT_EQ(probe->gate.number, c.number);
        EXPECT_EQ(probe->gate.width, c.width);
        EXPECT_EQ(probe->gate.marks, c.marks);
        EXPECT_EQ(result.logged, c.errors);
    }
}

// Sloppy's codec sets 99 before it refuses, so finding 4 afterwards shows that a failed result
// does not reach the member. The read skips bad parts and still fails, since here the whole field
// is bad. The second read, 12, shows that a good value does get through.
TEST(FieldCodecTest, AFailedReadNeverLeavesAMemberHalfWritten) {
    kiln::test::World world;
    auto* probe = world.CreateObject("Probe").AddComponent<CodecProbe>();
    probe->sloppy.value = 4;
    ReadResult result = ReadField(*probe, "sloppy", R"("four")");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(probe->sloppy.value, 4);
    result = ReadField(*probe, "sloppy", "12");
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(probe->sloppy.value, 12);
}

// The order is the point: the fields are looked up first, the names registered next and typeName
// compared last. A name fixed when the field was listed could not know "LateRecord" or
// "eLateLane".
TEST(FieldCodecTest, TypeNamesOfRecordsAndEnumsRegisteredAfterTheFieldAreTheirOwn) {
    const kiln::TypeInfo& type = CodecProbe::StaticType();   // fields listed before the names below exist
    const kiln::FieldInfo* late = type.FindField("late");
    const kiln::FieldInfo* lane = type.FindField("lane");
    kiln::RegisterRecord<LateRecord>("LateRecord", [](auto& r) { r.Field("value", &LateRecord::value); });
    kiln::RegisterEnum<eLateLane>("eLateLane", {{"Left", 0}, {"Right", 1}});
    EXPECT_EQ(late->typeName, "vector<LateRecord>");
    EXPECT_EQ(lane->typeName, "eLateLane");
    EXPECT_EQ(type.FindField("gates")->typeName, "vector<Gate>");
    EXPECT_EQ("a " + type.FindField("laps")->typeName + "!", "a vector<int>!");   // still reads like a string
}
