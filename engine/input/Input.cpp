/*
 * Turns polled input into per-frame state that the Input functions read back. Update takes one
 * poll into raw, then derives key edges, axes, touches and device data from it in that order; axes
 * need the new held keys, and touches need the advanced clock. Queries between two Updates see the
 * same frame, so edges such as GetKeyDown last until the next Update. Fingers are followed in
 * tracked, and touches is the copy callers see.
 */
#include "engine/input/Input.h"

#include "engine/core/math/Mathf.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/EngineContext.h"

#include <cmath>
#include <iterator>
#include <set>

namespace kiln {

namespace {

constexpr float kAxisSpeed = 3.0f;          // units per second, towards and back to 0
// Measured from the end of one tap to the start of the next.
constexpr float kMultiTapSeconds = 0.5f;
constexpr float kMultiTapPixels = 50.0f;

struct AxisKeys {
    const char* name;
    KeyCode positive, positiveAlt, negative, negativeAlt;
};
constexpr AxisKeys kAxes[] = {
    {"Horizontal", KeyCode::D, KeyCode::RightArrow, KeyCode::A, KeyCode::LeftArrow},
    {"Vertical", KeyCode::W, KeyCode::UpArrow, KeyCode::S, KeyCode::DownArrow},
};
constexpr int kAxisCount = static_cast<int>(std::size(kAxes));

// A finger Input has reported, kept between frames to give phases and deltas.
struct TrackedTouch {
    Touch touch;
    // Clock value when the finger was put down or last moved.
    float lastChangeTime = 0.0f;
    bool endPending = false;   // lifted in the same poll it began: report Ended next frame
    bool cancelPending = false;
    bool seen = false;         // reported by the source in this poll
};

// Written for touches that end, not for canceled ones.
struct LastTap {
    bool valid = false;
    float time = 0.0f;
    Vector2 position;
    int count = 0;
};

struct State {
    std::shared_ptr<IInputSource> source;
    // Kept whole until the next Update, since many queries read it directly.
    RawInputState raw;
    std::bitset<kKeyCodeCount> held, down, up;
    std::vector<TrackedTouch> tracked;
    std::vector<Touch> touches;
    LastTap lastTap;
    float rawAxes[kAxisCount] = {};
    float smoothAxes[kAxisCount] = {};
    std::set<std::string> reportedAxes;
    Gyroscope gyro;
    bool gyroRequested = false;
    bool quit = false;
    float clock = 0.0f;   // unscaled seconds summed over Updates
};

// Never destroyed: a source may outlive the libraries it wraps at exit.
State& S() {
    static ContextSlot<State> state;
    return state.Get();
}

// Guards the bitset lookups, whose operator[] does no range check.
bool IsValidKey(KeyCode key) {
    const int index = static_cast<int>(key);
    const bool valid = index >= 0 && index < kKeyCodeCount;
    return KILN_ASSERT(valid, "pass a KeyCode enumerator");
}

bool IsValidButton(int button) {
    const bool valid = button >= 0 && button < kMouseButtonCount;
    return KILN_ASSERT(valid, "mouse buttons are 0..6 (0 left, 1 right, 2 middle)");
}

// Doesn't check its range; callers test IsValidButton first.
int MouseIndex(int button) { return static_cast<int>(KeyCode::Mouse0) + button; }

int AxisIndex(const std::string& name) {
    for (int i = 0; i < kAxisCount; ++i) {
        if (name == kAxes[i].name) return i;
    }
    return -1;
}

// -1, 0 or 1 from the axis's keys this frame.
float KeyAxis(const State& s, const AxisKeys& axis) {
    auto held = [&s](KeyCode k) { return s.held[static_cast<std::size_t>(k)]; };
    float value = 0.0f;
    // A key and its alternative together still count 1, and opposite directions cancel to 0.
    if (held(axis.positive) || held(axis.positiveAlt)) value += 1.0f;
    if (held(axis.negative) || held(axis.negativeAlt)) value -= 1.0f;
    return value;
}

void UpdateKeys(State& s) {
    const std::bitset<kKeyCodeCount> before = s.held;
    s.held = s.raw.keysHeld;
    // The source's edges are joined with the change in held: a key tapped between polls is held in
    // neither, yet sets both down and up. One released and pressed again stays held and also sets
    // both.
    s.down = s.raw.keysPressed | (s.held & ~before);
    s.up = s.raw.keysReleased | (before & ~s.held);
}

void UpdateAxes(State& s, float dt) {
    for (int i = 0; i < kAxisCount; ++i) {
        const float raw = KeyAxis(s, kAxes[i]);
        float value = s.smoothAxes[i];
        // At dt 0.1, from 0.6 with the opposite key held, value snaps to 0 and then moves 0.3, to
        // -0.3, rather than easing back through 0.3.
        if (raw != 0.0f && value != 0.0f && (raw > 0.0f) != (value > 0.0f)) value = 0.0f;   // reversal snaps
        s.rawAxes[i] = raw;
        s.smoothAxes[i] = Mathf::MoveTowards(value, raw, kAxisSpeed * dt);
    }
}

// A tap that ended at clock 1.0 with count 1 makes a touch at 1.3, 10 pixels away, count 2; one at
// 1.6 starts again at 1.
int NextTapCount(const State& s, Vector2 position) {
    const LastTap& last = s.lastTap;
    if (last.valid && s.clock - last.time <= kMultiTapSeconds &&
        Vector2::Distance(last.position, position) <= kMultiTapPixels) {
        return last.count + 1;
    }
    return 1;
}

TrackedTouch* FindTracked(State& s, int fingerId) {
    for (TrackedTouch& t : s.tracked) {
        if (t.touch.fingerId == fingerId) return &t;
    }
    return nullptr;
}

// Phase and deltas of a finger Input already knows.
void UpdateTrackedTouch(State& s, TrackedTouch& t, const RawTouch& raw) {
    Touch& touch = t.touch;
    touch.deltaPosition = raw.position - touch.position;
    const bool moved = !touch.deltaPosition.IsExactlyEqual(Vector2::zero());
    // Taken before lastChangeTime moves on: after a move at 2.0, a still frame at 2.1 reads 0.1
    // and a move at 2.2 reads 0.2.
    touch.deltaTime = s.clock - t.lastChangeTime;
    touch.position = raw.position;
    if (moved) t.lastChangeTime = s.clock;
    if (raw.canceled) touch.phase = TouchPhase::Canceled;
    else if (raw.ended) touch.phase = TouchPhase::Ended;
    else touch.phase = moved ? TouchPhase::Moved : TouchPhase::Stationary;
}

void StartTouch(State& s, const RawTouch& raw) {
    TrackedTouch t;
    t.touch.fingerId = raw.fingerId;
    t.touch.position = raw.position;
    t.touch.phase = TouchPhase::Began;
    // The count is fixed at contact and kept for the whole touch.
    t.touch.tapCount = NextTapCount(s, raw.position);
    t.lastChangeTime = s.clock;
    t.endPending = raw.ended;
    t.cancelPending = raw.canceled;
    s.tracked.push_back(t);
}

// The order matters: dropping finished fingers before ending the pending ones leaves a new end
// visible for one frame, and both happen before matching so a reused id isn't merged into the old
// finger.
void UpdateTouches(State& s) {
    // Fingers reported last frame as Ended or Canceled are gone now.
    std::erase_if(s.tracked, [](const TrackedTouch& t) {
        return t.touch.phase == TouchPhase::Ended || t.touch.phase == TouchPhase::Canceled;
    });
    // A touch that began and ended inside one poll ends now, where it began.
    for (TrackedTouch& t : s.tracked) {
        if (!t.endPending && !t.cancelPending) continue;
        t.touch.phase = t.cancelPending ? TouchPhase::Canceled : TouchPhase::Ended;
        t.touch.deltaPosition = Vector2::zero();
        t.touch.deltaTime = s.clock - t.lastChangeTime;
        t.endPending = t.cancelPending = false;
    }
    for (TrackedTouch& t : s.tracked) t.seen = false;
    for (const RawTouch& raw : s.raw.touches) {
        TrackedTouch* known = FindTracked(s, raw.fingerId);
        if (!known) {
            StartTouch(s, raw);
            s.tracked.back().seen = true;
        } else if (known->touch.phase != TouchPhase::Ended && known->touch.phase != TouchPhase::Canceled) {
            UpdateTrackedTouch(s, *known, raw);
            known->seen = true;
        }
        // else the id came back while its previous touch ends in this frame:
        // it is picked up next frame and reported as Began then.
    }
    // A finger the source stopped reporting without an end (a new source).
    for (TrackedTouch& t : s.tracked) {
        // A touch ended from its pending flag may be absent from this poll and must keep the phase
        // it was just given.
        const bool finishing = t.touch.phase == TouchPhase::Ended || t.touch.phase == TouchPhase::Canceled;
        if (!t.seen && !finishing) {
            t.touch.phase = TouchPhase::Canceled;
            t.touch.deltaPosition = Vector2::zero();
        }
    }
    s.touches.clear();
    for (const TrackedTouch& t : s.tracked) {
        s.touches.push_back(t.touch);
        if (t.touch.phase == TouchPhase::Ended) s.lastTap = {true, s.clock, t.touch.position, t.touch.tapCount};
    }
}

void UpdateDevice(State& s) {
    const RawInputState& raw = s.raw;
    // The request is remembered, so the gyroscope turns on as soon as a source offers one.
    s.gyro.enabled = s.gyroRequested && raw.gyroAvailable;
    s.gyro.gravity = raw.gyroGravity;
    s.gyro.attitude = raw.gyroAttitude;
    s.gyro.rotationRate = raw.gyroRotationRate;
    s.gyro.userAcceleration = raw.gyroUserAcceleration;
    // Latched: once asked for, quitting stays requested until Reset.
    if (raw.quitRequested) s.quit = true;
}

// The override of a name, clamped (NaN reads 0); false when there is none.
bool FindOverride(const std::string& name, float& outValue) {
    const auto& overrides = S().raw.axisOverrides;
    const auto it = overrides.find(name);
    if (it == overrides.end()) return false;
    outValue = std::isnan(it->second) ? 0.0f : Mathf::Clamp(it->second, -1.0f, 1.0f);
    return true;
}

void ReportUnknownAxis(const char* call, const std::string& name) {
    // One report per name, shared by GetAxis and GetAxisRaw, so a query repeated every frame logs
    // once.
    if (!S().reportedAxes.insert(name).second) return;
    Debug::LogError(std::string("[Input] ") + call + ": the axis \"" + name +
                    "\" is not set up (known axes: Horizontal, Vertical)");
}

}  // namespace

namespace Input {

bool GetKey(KeyCode key) { return IsValidKey(key) && S().held[static_cast<std::size_t>(key)]; }
bool GetKeyDown(KeyCode key) { return IsValidKey(key) && S().down[static_cast<std::size_t>(key)]; }
bool GetKeyUp(KeyCode key) { return IsValidKey(key) && S().up[static_cast<std::size_t>(key)]; }
// Mouse buttons count too, as they share the bit sets.
bool anyKey() { return S().held.any(); }
bool anyKeyDown() { return S().down.any(); }

bool GetMouseButton(int button) { return IsValidButton(button) && S().held[MouseIndex(button)]; }
bool GetMouseButtonDown(int button) { return IsValidButton(button) && S().down[MouseIndex(button)]; }
bool GetMouseButtonUp(int button) { return IsValidButton(button) && S().up[MouseIndex(button)]; }
Vector3 mousePosition() { return S().raw.mousePosition.ToVector3(); }
bool mousePresent() { return S().raw.mousePresent; }
Vector2 mouseScrollDelta() { return S().raw.scrollDelta; }

int touchCount() { return static_cast<int>(S().touches.size()); }

Touch GetTouch(int index) {
    const bool valid = index >= 0 && index < touchCount();
    return KILN_ASSERT(valid, "GetTouch: index out of range; check touchCount() first") ? S().touches[static_cast<std::size_t>(index)] : Touch{};
}

// The list is rewritten by the next Update; copy it to keep a frame's touches.
const std::vector<Touch>& touches() { return S().touches; }
bool touchSupported() { return S().raw.touchSupported; }

// An override wins and comes back unsmoothed, even for a name that has no keys; such a name logs
// no error while it is overridden.
float GetAxis(const std::string& name) {
    float value = 0.0f;
    if (FindOverride(name, value)) return value;
    const int index = AxisIndex(name);
    if (index >= 0) return S().smoothAxes[index];
    ReportUnknownAxis("GetAxis", name);
    return 0.0f;
}

float GetAxisRaw(const std::string& name) {
    float value = 0.0f;
    if (FindOverride(name, value)) return value;
    const int index = AxisIndex(name);
    if (index >= 0) return S().rawAxes[index];
    ReportUnknownAxis("GetAxisRaw", name);
    return 0.0f;
}

const std::string& inputString() { return S().raw.text; }

Vector3 acceleration() { return S().raw.acceleration; }
const Gyroscope& gyro() { return S().gyro; }
bool isGyroAvailable() { return S().raw.gyroAvailable; }
void SetGyroEnabled(bool enabled) { S().gyroRequested = enabled; }

bool quitRequested() { return S().quit; }

// Touches of the former source that the new one doesn't report are canceled at the next Update.
// Null is allowed and reads as nothing pressed.
void SetSource(std::shared_ptr<IInputSource> source) { S().source = std::move(source); }
std::shared_ptr<IInputSource> source() { return S().source; }

void Update(float unscaledDeltaTime) {
    State& s = S();
    // A NaN, infinite or negative step counts as 0, so the clock doesn't run backwards.
    const float dt = (std::isfinite(unscaledDeltaTime) && unscaledDeltaTime > 0.0f) ? unscaledDeltaTime : 0.0f;
    s.clock += dt;
    // A fresh value for each poll, since the source expects defaults; with no source, keys held
    // before get their up edge.
    s.raw = RawInputState();
    if (s.source) s.source->Poll(s.raw);
    UpdateKeys(s);
    UpdateAxes(s, dt);
    UpdateTouches(s);
    UpdateDevice(s);
}

// Drops the source as well, so SetSource has to be called again before input arrives.
void Reset() { S() = State(); }

}  // namespace Input

}  // namespace kiln
