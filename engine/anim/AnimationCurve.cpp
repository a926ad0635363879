/*
 * Stores curves as keys sorted by time, evaluates them with cubic Hermite segments and converts
 * them to and from JSON. Each route that fills the keys sorts them or inserts in order, because
 * wrapping and key search take the first and last key as the range. Both Evaluate overloads first
 * let EvaluateOutsideSegments wrap the time and settle the edge cases, then find the key to the
 * right and blend the pair. The JSON readers build local values and assign the result only on
 * success.
 */
#include "engine/anim/AnimationCurve.h"

#include "engine/anim/detail/AnimRegistration.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/math/Mathf.h"
#include "engine/runtime/Debug.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kiln {

namespace {

// JSON has no literal for infinity, so infinite tangents come as text. EvaluateSegment turns them
// into a step.
bool ReadTangent(const Json& j, float& out, std::string& error) {
    if (j.is_number()) {
        out = j.get<float>();
        return true;
    }
    if (j.is_string()) {
        const std::string text = j.get<std::string>();
        if (text == "Infinity" || text == "inf" || text == "+Infinity") {
            out = std::numeric_limits<float>::infinity();
            return true;
        }
        if (text == "-Infinity" || text == "-inf") {
            out = -std::numeric_limits<float>::infinity();
            return true;
        }
    }
    error = "a tangent must be a number, \"Infinity\" or \"-Infinity\", found " + detail::JsonKind(j);
    return false;
}

// Counterpart of ReadTangent. The short spellings it accepts come back in the long form: "inf" is
// written as "Infinity".
Json WriteTangent(float tangent) {
    if (std::isinf(tangent)) return tangent > 0 ? "Infinity" : "-Infinity";
    return tangent;
}

bool ReadKey(const Json& j, Keyframe& out, std::string& error) {
    Keyframe key;
    if (j.is_array()) {
        // Tangents come as a pair or not at all, so three elements are refused. Without them the
        // key keeps the Keyframe defaults.
        if (j.size() != 2 && j.size() != 4) {
            error = "a key must be [time, value] or [time, value, inTangent, outTangent]";
            return false;
        }
        if (!j[0].is_number() || !j[1].is_number()) {
            error = "a key's time and value must be numbers";
            return false;
        }
        key.time = j[0].get<float>();
        key.value = j[1].get<float>();
        if (j.size() == 4 && (!ReadTangent(j[2], key.inTangent, error) || !ReadTangent(j[3], key.outTangent, error)))
            return false;
    } else if (j.is_object()) {
        auto time = j.find("time");
        auto value = j.find("value");
        if (time == j.end() || !time->is_number() || value == j.end() || !value->is_number()) {
            error = "a key needs numbers 'time' and 'value'";
            return false;
        }
        key.time = time->get<float>();
        key.value = value->get<float>();
        if (auto in = j.find("inTangent"); in != j.end() && !ReadTangent(*in, key.inTangent, error)) return false;
        if (auto o = j.find("outTangent"); o != j.end() && !ReadTangent(*o, key.outTangent, error)) return false;
    } else {
        error = "a key must be an array or an object, found " + detail::JsonKind(j);
        return false;
    }
    // A JSON number too large for a float, such as 1e39, can become infinite on conversion. An
    // infinite key time would give a segment of infinite width and spoil the arithmetic in
    // EvaluateSegment.
    if (!std::isfinite(key.time) || !std::isfinite(key.value)) {
        error = "a key's time and value must be finite";
        return false;
    }
    out = key;
    return true;
}

bool ReadWrapMode(const Json& j, WrapMode& out, std::string& error) {
    std::int64_t value = 0;
    if (!detail::ReadEnum(typeid(WrapMode), j, value, error)) return false;
    out = static_cast<WrapMode>(value);
    return true;
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : _keys(std::move(keys)) { SortKeys(); }

// The slope goes on the two tangents that face the segment, which reduces the cubic to a straight
// line: from (0, 0) to (2, 10) it is 5, and time 1 gives 5. Pass the times in ascending order,
// because sorting would otherwise turn those tangents outward.
AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    // Equal times would divide by zero below, so the curve becomes a single key with the start
    // value.
    if (timeStart == timeEnd) return AnimationCurve({Keyframe(timeStart, valueStart)});
    const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    return AnimationCurve({Keyframe(timeStart, valueStart, 0.0f, slope), Keyframe(timeEnd, valueEnd, slope, 0.0f)});
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return Linear(timeStart, value, timeEnd, value);
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) return AnimationCurve({Keyframe(timeStart, valueStart)});
    return AnimationCurve({Keyframe(timeStart, valueStart), Keyframe(timeEnd, valueEnd)});
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    _keys = std::move(keys);
    SortKeys();
}

void AnimationCurve::SortKeys() {
    // Keys of equal time are allowed here and keep their given order, which makes a jump. With (0,
    // 0), (1, 5), (1, 9) and (2, 9) the curve heads for 5 before time 1 and reads 9 at time 1.
    std::stable_sort(_keys.begin(), _keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

const Keyframe& AnimationCurve::operator[](int index) const {
    // Static, so the reference returned for a bad index stays valid after the call.
    static const Keyframe kNone;
    if (!KILN_ASSERT(index >= 0 && index < length(), "AnimationCurve key index must be in [0, length)")) return kNone;
    return _keys[static_cast<std::size_t>(index)];
}

int AnimationCurve::AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }

// Returns the index the key landed at: adding time 1.5 to keys at 0, 1 and 2 gives 2. A time
// already taken, compared exactly, gives -1 and leaves the existing key as it is.
int AnimationCurve::AddKey(const Keyframe& key) {
    auto at = std::lower_bound(_keys.begin(), _keys.end(), key.time, [](const Keyframe& k, float t) { return k.time < t; });
    if (at != _keys.end() && at->time == key.time) return -1;
    at = _keys.insert(at, key);
    return static_cast<int>(at - _keys.begin());
}

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
    if (index < 0 || index >= length()) return -1;
    // The old key goes first, so that a move that keeps the time is not refused as a duplicate.
    // The index can change: with keys at 0, 1 and 2, moving key 0 to time 1.5 returns 1.
    _keys.erase(_keys.begin() + index);
    const int placed = AddKey(key);
    return placed;
}

void AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= length()) return;
    _keys.erase(_keys.begin() + index);
}

float AnimationCurve::duration() const { return _keys.size() < 2 ? 0.0f : _keys.back().time - _keys.front().time; }

// Compares floats exactly and key by key, without a tolerance, so curves that evaluate alike can
// still differ.
bool AnimationCurve::operator==(const AnimationCurve& other) const {
    if (_preWrapMode != other._preWrapMode || _postWrapMode != other._postWrapMode) return false;
    if (_keys.size() != other._keys.size()) return false;
    for (std::size_t i = 0; i < _keys.size(); ++i) {
        const Keyframe& a = _keys[i];
        const Keyframe& b = other._keys[i];
        if (a.time != b.time || a.value != b.value || a.inTangent != b.inTangent || a.outTangent != b.outTangent) return false;
    }
    return true;
}

// Needs at least one key, which EvaluateOutsideSegments checks before calling.
float AnimationCurve::WrapTime(float time) const {
    const float first = _keys.front().time;
    const float last = _keys.back().time;
    const float range = last - first;
    // A time inside the range, both ends included, is returned as it is, so a looping curve still
    // reads its last key at the last time instead of jumping to the first. With keys from 1 to 3,
    // time 3 stays 3, while 3.5 becomes 1.5 for Loop and 2.5 for PingPong.
    if (time >= first && time <= last) return time;
    const WrapMode mode = time < first ? _preWrapMode : _postWrapMode;
    // When all keys share one time there is no range to repeat over, and the time is held at an
    // end instead.
    if (range > 0.0f) {
        if (mode == WrapMode::Loop) return first + Mathf::Repeat(time - first, range);
        if (mode == WrapMode::PingPong) return first + Mathf::PingPong(time - first, range);
    }
    return time < first ? first : last;
}

float AnimationCurve::EvaluateSegment(const Keyframe& a, const Keyframe& b, float time) const {
    const float dt = b.time - a.time;
    // Two keys at the same time have no width; returning here avoids the division by zero below.
    if (dt <= 0.0f) return a.value;
    // An infinite tangent on either side of the segment makes a step: the left value holds until
    // the next key is reached.
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
    const float t = (time - a.time) / dt;
    const float t2 = t * t;
    const float t3 = t2 * t;
    // The Hermite weights of the two values and two tangents. Tangents are in value per second, so
    // they are scaled by dt to fit t, which runs from 0 to 1. Between (0, 0) and (2, 10) with flat
    // tangents, time 0.5 gives t = 0.25 and h01 = 0.15625, so the value is 1.5625.
    const float h00 = 2.0f * t3 - 3.0f * t2 + 1.0f;
    const float h10 = t3 - 2.0f * t2 + t;
    const float h01 = -2.0f * t3 + 3.0f * t2;
    const float h11 = t3 - t2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

// True means `outValue` is final. False means `outTime` lies strictly between the first and last
// key, which the callers rely on to have a key on both sides. An empty curve evaluates to 0 and
// leaves `outTime` alone.
inline bool AnimationCurve::EvaluateOutsideSegments(float time, float& outTime, float& outValue) const {
    if (_keys.empty()) {
        outValue = 0.0f;
        return true;
    }
    // NaN is sent to the first key. It could otherwise slip past both comparisons below, and the
    // search in Evaluate would run off the end of the keys.
    outTime = _keys.size() == 1 || std::isnan(time) ? _keys.front().time : WrapTime(time);
    if (outTime <= _keys.front().time) {
        outValue = _keys.front().value;
        return true;
    }
    if (outTime >= _keys.back().time) {
        outValue = _keys.back().value;
        return true;
    }
    return false;
}

float AnimationCurve::Evaluate(float time) const {
    float t = 0.0f;
    float value = 0.0f;
    if (EvaluateOutsideSegments(time, t, value)) return value;
    // The time is strictly inside the range, so the search can return neither begin nor end, and
    // both dereferences below are valid.
    auto right = std::upper_bound(_keys.begin(), _keys.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
    return EvaluateSegment(*(right - 1), *right, t);
}

// Gives the same value as the plain overload but walks from the key index of the previous call,
// which takes few steps when time moves little. The caller keeps `segment` between calls. Any
// starting value works, as it is clamped first, and a time settled outside the segments leaves it
// unchanged.
float AnimationCurve::Evaluate(float time, int& segment) const {
    float t = 0.0f;
    float value = 0.0f;
    if (EvaluateOutsideSegments(time, t, value)) return value;
    // The right key is the first one later than t, as upper_bound finds it;
    // t lies strictly inside the key range, so it is in [1, last].
    const int last = static_cast<int>(_keys.size()) - 1;
    // At least two keys exist at this point, so the bounds are in order. With keys at 0, 1, 2 and
    // 3, a segment of 1 and t = 2.5, the walk goes to 2 and stops at 3.
    int right = std::clamp(segment, 1, last);
    while (right > 1 && _keys[static_cast<std::size_t>(right - 1)].time > t) --right;
    while (right < last && _keys[static_cast<std::size_t>(right)].time <= t) ++right;
    segment = right;
    return EvaluateSegment(_keys[static_cast<std::size_t>(right - 1)], _keys[static_cast<std::size_t>(right)], t);
}

// One bad key rejects the whole curve, and `out` then keeps its old content. A bare list cannot
// carry wrap modes, so the curve's defaults stay.
bool AnimationCurve::FromJson(const Json& json, AnimationCurve& out, std::string& error) {
    AnimationCurve curve;
    const Json* keys = nullptr;
    if (json.is_array()) {
        keys = &json;
    } else if (json.is_object()) {
        auto it = json.find("keys");
        if (it == json.end() || !it->is_array()) {
            error = "a curve needs a 'keys' array";
            return false;
        }
        keys = &*it;
        if (auto pre = json.find("preWrapMode"); pre != json.end() && !ReadWrapMode(*pre, curve._preWrapMode, error)) {
            error = "preWrapMode: " + error;
            return false;
        }
        if (auto post = json.find("postWrapMode"); post != json.end() && !ReadWrapMode(*post, curve._postWrapMode, error)) {
            error = "postWrapMode: " + error;
            return false;
        }
    } else {
        error = "a curve must be a list of keys or an object with 'keys', found " + detail::JsonKind(json);
        return false;
    }
    std::vector<Keyframe> read;
    read.reserve(keys->size());
    for (std::size_t i = 0; i < keys->size(); ++i) {
        Keyframe key;
        if (!ReadKey((*keys)[i], key, error)) {
            error = "key " + std::to_string(i) + ": " + error;
            return false;
        }
        read.push_back(key);
    }
    // SetKeys sorts, so keys may come in any order; the index in an error message is the position
    // in the file.
    curve.SetKeys(std::move(read));
    out = std::move(curve);
    return true;
}

// Writes keys in the four-element form, one of those ReadKey accepts, so the tangents survive
// being read back.
Json AnimationCurve::ToJson() const {
    Json keys = Json::array();
    for (const Keyframe& k : _keys) keys.push_back(Json::array({k.time, k.value, WriteTangent(k.inTangent), WriteTangent(k.outTangent)}));
    Json json = Json::object();
    json["keys"] = std::move(keys);
    json["preWrapMode"] = detail::WriteEnum(typeid(WrapMode), static_cast<std::int64_t>(_preWrapMode));
    json["postWrapMode"] = detail::WriteEnum(typeid(WrapMode), static_cast<std::int64_t>(_postWrapMode));
    return json;
}

// Lets a registered field of this type use the same JSON form, and the same errors, as a curve
// inside a clip.
bool FieldCodec<AnimationCurve, void>::Read(const Json& j, AnimationCurve& out, FieldReadContext&, std::string& error) {
    return AnimationCurve::FromJson(j, out, error);
}

Json FieldCodec<AnimationCurve, void>::Write(const AnimationCurve& value, FieldWriteContext&) { return value.ToJson(); }

void detail::RegisterAnimationCurve() {
    // The numbers must match the WrapMode values, because the readers cast them straight to the
    // enum. Once and Clamp share the value 1, so code cannot tell them apart after reading.
    RegisterEnum<WrapMode>("WrapMode",
                           {{"Default", 0}, {"Once", 1}, {"Clamp", 1}, {"Loop", 2}, {"PingPong", 4}, {"ClampForever", 8}});
}

}  // namespace kiln
