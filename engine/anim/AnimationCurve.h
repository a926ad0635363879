#pragma once

#include "engine/anim/WrapMode.h"

#include "engine/core/TypeInfo.h"

#include <string>
#include <vector>

namespace kiln {

/// One key of an AnimationCurve: a value at a time with the slopes on either
/// side (value units per second). An infinite tangent makes the segment a
/// step: the value holds until the next key.
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    constexpr Keyframe() = default;
    constexpr Keyframe(float t, float v) : time(t), value(v) {}
    constexpr Keyframe(float t, float v, float in, float out) : time(t), value(v), inTangent(in), outTangent(out) {}
};

/// A float function of time made of keys joined by cubic Hermite segments
/// (the usual editor curve). Plain value; copying copies the keys.
///
/// Evaluate rules callers rely on:
///  1. No keys: 0. One key: its value everywhere.
///  2. Between two keys: Hermite interpolation with the left key's out
///     tangent and the right key's in tangent; either infinite: the left value.
///  3. Before the first / after the last key: preWrapMode / postWrapMode.
///     Once, Clamp, ClampForever and Default hold the end value; Loop repeats
///     the key range; PingPong mirrors it.
///
/// A curve field of a component reads from JSON as either a list of keys or
/// an object:
///     {"keys": [[0, 0, 0, 1], {"time": 1, "value": 1, "inTangent": 1, "outTangent": 0}],
///      "preWrapMode": "Clamp", "postWrapMode": "Loop"}
/// A key is [time, value], [time, value, inTangent, outTangent] or an object;
/// a tangent may be the text "Infinity" or "-Infinity". Keys are sorted by
/// time on read.
class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    /// A straight line from (timeStart, valueStart) to (timeEnd, valueEnd);
    /// equal times give a single key.
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    /// The same value from timeStart to timeEnd.
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);
    /// An S-curve with flat ends from (timeStart, valueStart) to (timeEnd, valueEnd).
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);

    float Evaluate(float time) const;
    /// The same value as Evaluate(time), found from the segment of an earlier
    /// call: `segment` (any int; 0 at first) is kept by the caller between
    /// calls and updated here, so a player stepping forwards through one
    /// curve looks at one or two keys instead of searching all of them.
    float Evaluate(float time, int& segment) const;

    const std::vector<Keyframe>& keys() const { return _keys; }
    void SetKeys(std::vector<Keyframe> keys);   // sorted by time
    int length() const { return static_cast<int>(_keys.size()); }
    const Keyframe& operator[](int index) const;   // asserts on a bad index

    /// Inserts a key with flat tangents; returns its index, or -1 when a key
    /// already sits at that time (nothing changes).
    int AddKey(float time, float value);
    int AddKey(const Keyframe& key);
    /// Replaces key `index` (re-sorting); returns its new index, -1 for a bad index.
    int MoveKey(int index, const Keyframe& key);
    void RemoveKey(int index);                     // a bad index: nothing

    WrapMode preWrapMode() const { return _preWrapMode; }
    void SetPreWrapMode(WrapMode mode) { _preWrapMode = mode; }
    WrapMode postWrapMode() const { return _postWrapMode; }
    void SetPostWrapMode(WrapMode mode) { _postWrapMode = mode; }

    /// Time of the last key minus time of the first (0 with fewer than two keys).
    float duration() const;

    bool operator==(const AnimationCurve& other) const;

    /// JSON form (see above); false with `error` set when the value has the
    /// wrong shape (the curve is then untouched).
    static bool FromJson(const Json& json, AnimationCurve& out, std::string& error);
    Json ToJson() const;

private:
    float EvaluateSegment(const Keyframe& a, const Keyframe& b, float time) const;
    // The wrapped time and false, or true with the value where no segment is needed.
    bool EvaluateOutsideSegments(float time, float& outTime, float& outValue) const;
    float WrapTime(float time) const;
    void SortKeys();

    std::vector<Keyframe> _keys;
    WrapMode _preWrapMode = WrapMode::Clamp;
    WrapMode _postWrapMode = WrapMode::Clamp;
};

// Curves as registered fields (engine/core/FieldCodec.h declares the primary
// template with its default argument; this header only needs its name).
class FieldReadContext;
class FieldWriteContext;
template <class T, class> struct FieldCodec;

template <>
struct FieldCodec<AnimationCurve, void> {
    static std::string TypeName() { return "AnimationCurve"; }
    static bool Read(const Json& j, AnimationCurve& out, FieldReadContext& context, std::string& error);
    static Json Write(const AnimationCurve& value, FieldWriteContext& context);
};

}  // namespace kiln
