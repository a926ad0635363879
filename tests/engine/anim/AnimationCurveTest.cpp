/*
 * Checks the values an animation curve gives between and beyond its keys, how its key list behaves
 * under edits, and its JSON form. Expected values are worked out by hand, except in the segment
 * test, where the full search of Evaluate(time) is the reference for Evaluate(time, segment). The
 * tests share no state. The JSON test also needs a World, because it reaches the curve through a
 * reflected field of a live component.
 */
#include "engine/anim/AnimationCurve.h"

#include "engine/core/Behaviour.h"
#include "engine/core/FieldCodec.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace kiln::test {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// A component with a curve field, as game components declare them.
class CurveHolder : public Behaviour {
    KILN_COMPONENT(test::CurveHolder, kiln::Behaviour);

public:
    // SetField and GetField reach this by its registered text, so the strings in the JSON test
    // must match the one in Reflect.
    AnimationCurve falloff;
    static void Reflect(TypeBuilder<CurveHolder>& type) { type.Field("falloff", &CurveHolder::falloff); }
};

// Takes the curve by value and returns the changed copy, so one const ramp can serve several wrap
// cases.
AnimationCurve Looped(AnimationCurve curve, WrapMode pre, WrapMode post) {
    curve.SetPreWrapMode(pre);
    curve.SetPostWrapMode(post);
    return curve;
}

TEST(AnimationCurveTest, EvaluatesKeysSegmentsAndWrapModes) {
    const AnimationCurve hermite({Keyframe(0, 0, 0, 2), Keyframe(1, 1, 0, 0)});
    // The infinite out tangent holds 3 right up to the next key: still 3 at 0.99, then 7 at 1.
    const AnimationCurve step({Keyframe(0, 3, 0, kInf), Keyframe(1, 7, 0, 0)});
    const AnimationCurve ramp = AnimationCurve::Linear(1, 10, 3, 30);
    struct Case {
        const char* what;
        AnimationCurve curve;
        float time;
        float expected;
    };
    // The ramp spans times 1 to 3, so it repeats every 2. Time 4 is 3 past the start, which wraps
    // to 1, so time 2 and value 20. Ping-pong at 4.5 is 3.5 past the start and mirrors to 0.5, so
    // time 1.5 and value 15. The ease curve at 0.1 gives 3*0.01 - 2*0.001 = 0.028.
    const std::vector<Case> cases = {
        {"no keys", AnimationCurve(), 5, 0},
        {"one key everywhere", AnimationCurve({Keyframe(2, 4)}), -9, 4},
        {"linear inside", ramp, 2, 20},
        {"linear at the first key", ramp, 1, 10},
        {"linear clamps before", ramp, 0, 10},
        {"linear clamps after", ramp, 9, 30},
        {"constant", AnimationCurve::Constant(0, 2, 5), 1.3f, 5},
        {"ease in-out mid point", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5f, 0.5f},
        {"ease in-out is slow at the start", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.1f, 0.028f},
        // h00*0 + h10*dt*2 + h01*1 with t = 0.5: 0.125*2 + 0.5
        {"hermite uses the out tangent", hermite, 0.5f, 0.75f},
        {"infinite tangent steps", step, 0.99f, 3},
        {"step reaches the next key", step, 1, 7},
        {"post loop repeats", Looped(ramp, WrapMode::Clamp, WrapMode::Loop), 4, 20},
        {"pre loop repeats", Looped(ramp, WrapMode::Loop, WrapMode::Clamp), 0, 20},
        {"post ping-pong mirrors", Looped(ramp, WrapMode::Clamp, WrapMode::PingPong), 4.5f, 15},
        {"clamp forever holds", Looped(ramp, WrapMode::ClampForever, WrapMode::ClampForever), 100, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-3f);
    }
}

// A player keeps each curve's last segment and starts the next search there:
// whatever it kept, forwards, backwards, across a wrap or from a stale
// value, the answer must be the full search's, bit for bit.
TEST(AnimationCurveTest, SearchFromTheLastSegmentGivesTheFullSearchsValue) {
    // Two keys share time 0.25, which leaves a segment of zero length right after the infinite
    // tangent, and the two ends wrap differently: -0.3 mirrors to 0.3, while 1.07 loops to 0.07,
    // back in the first segment.
    const AnimationCurve curve = Looped(AnimationCurve({Keyframe(0, 0, 0, 1), Keyframe(0.1f, 2, 3, -1), Keyframe(0.25f, -1, 0, kInf),
                                                        Keyframe(0.25f, 4, 0, 0), Keyframe(0.6f, 1, 2, 2), Keyframe(1, 5, 0, 0)}),
                                        WrapMode::PingPong, WrapMode::Loop);
    struct Walk {
        const char* what;
        std::vector<float> times;
        int start;
    };
    const std::vector<Walk> walks = {
        {"forwards through every key and on into the loop", {0.0f, 0.05f, 0.1f, 0.2f, 0.25f, 0.3f, 0.6f, 0.99f, 1.0f, 1.07f, 1.7f}, 0},
        {"backwards", {0.95f, 0.6f, 0.4f, 0.25f, 0.24f, 0.1f, 0.01f, -0.3f}, 5},
        {"jumps both ways", {0.9f, 0.02f, 0.7f, 0.26f, 0.11f, 2.3f, -1.2f}, 0},
        {"a stale segment below the keys", {0.5f, 0.5f}, -7},
        {"a stale segment past the keys", {0.15f, 0.8f}, 40},
        {"outside the range and not a number", {-5.0f, 12.0f, std::numeric_limits<float>::quiet_NaN(), 0.3f}, 3},
    };
    for (const Walk& walk : walks) {
        SCOPED_TRACE(walk.what);
        // Declared outside the time loop, so what one call leaves here is where the next one
        // starts.
        int segment = walk.start;
        for (float t : walk.times) {
            SCOPED_TRACE(t);
            const float searched = curve.Evaluate(t);
            const float resumed = curve.Evaluate(t, segment);
            // Plain equality, with no tolerance. NaN does not equal itself, so a NaN from both
            // searches has to be accepted separately.
            EXPECT_TRUE(searched == resumed || (std::isnan(searched) && std::isnan(resumed))) << searched << " vs " << resumed;
        }
    }
    int segment = 0;
    // With fewer than two keys there is no segment to resume: no keys give 0, and a lone key gives
    // its value.
    EXPECT_EQ(AnimationCurve().Evaluate(0.5f, segment), 0.0f);
    EXPECT_EQ(AnimationCurve({Keyframe(2, 4)}).Evaluate(-9, segment), 4.0f);
}

TEST(AnimationCurveTest, KeysStaySortedThroughEdits) {
    AnimationCurve curve;
    EXPECT_EQ(curve.AddKey(2, 20), 0);
    EXPECT_EQ(curve.AddKey(0, 0), 0);
    EXPECT_EQ(curve.AddKey(1, 10), 1);
    EXPECT_EQ(curve.AddKey(1, 99), -1);   // a key already sits there
    // Moving key 0 from time 0 to time 3 sorts it to the end and returns its new index. The keys
    // now sit at 1, 2 and 3, so the duration, last time minus first, is 2.
    EXPECT_EQ(curve.MoveKey(0, Keyframe(3, 30)), 2);
    ASSERT_EQ(curve.length(), 3);
    EXPECT_FLOAT_EQ(curve[0].time, 1);
    EXPECT_FLOAT_EQ(curve.duration(), 2);
    curve.RemoveKey(7);   // a bad index changes nothing
    curve.RemoveKey(0);
    EXPECT_EQ(curve.length(), 2);
    // Keys 2 and 3 are left, so time 0 lies before the range and clamps to the first value.
    EXPECT_FLOAT_EQ(curve.Evaluate(0), 20);
}

TEST(AnimationCurveTest, CurveFieldReadsAndWritesJson) {
    World world;
    LogCapture log;
    auto* holder = world.CreateObject("Holder").AddComponent<CurveHolder>();
    // The keys come in the wrong order and in both accepted forms, list and object. The infinity
    // is written as text because JSON has no number for it.
    const Json json = Json::parse(R"({"keys": [[1, 10, 0, 0], {"time": 0, "value": 0, "outTangent": "Infinity"}],
                                      "postWrapMode": "Loop"})");
    std::string error;
    ASSERT_TRUE(Reflection::SetField(*holder, "falloff", json, &error)) << error;
    ASSERT_EQ(holder->falloff.length(), 2);
    EXPECT_FLOAT_EQ(holder->falloff[0].time, 0);   // sorted on read
    EXPECT_EQ(holder->falloff.postWrapMode(), WrapMode::Loop);
    EXPECT_FLOAT_EQ(holder->falloff.Evaluate(0.5f), 0);   // stepped by the infinite tangent

    const Json written = Reflection::GetField(*holder, "falloff");
    AnimationCurve back;
    ASSERT_TRUE(AnimationCurve::FromJson(written, back, error)) << error;
    EXPECT_TRUE(back == holder->falloff);

    // A plain list of keys is a curve too; a wrong shape leaves the field alone.
    ASSERT_TRUE(Reflection::SetField(*holder, "falloff", Json::parse("[[0, 1], [2, 3]]"), &error)) << error;
    // Halfway between values 1 and 3 the answer is 2 for flat tangents and for a straight line
    // alike, so this does not pin down which tangents a two-number key gets.
    EXPECT_FLOAT_EQ(holder->falloff.Evaluate(1), 2);
    EXPECT_FALSE(Reflection::SetField(*holder, "falloff", Json::parse(R"({"keys": [[0]]})"), &error));
    EXPECT_NE(error.find("key 0"), std::string::npos) << error;
    EXPECT_FALSE(Reflection::SetField(*holder, "falloff", Json::parse(R"({"keys": [], "postWrapMode": "Sideways"})"), &error));
    // Still the value of the plain list: had the refused JSON been applied, its empty key list
    // would give 0.
    EXPECT_FLOAT_EQ(holder->falloff.Evaluate(1), 2);
}

}  // namespace
}  // namespace kiln::test
