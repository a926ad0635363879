#include "engine/input/Input.h"

#include "engine/runtime/Debug.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace kiln {

namespace {
struct AxisState {
    float value = 0.0f;
};

struct InputState {
    std::shared_ptr<IInputSource> source;
    RawInputState raw;
    std::bitset<kKeyCodeCount> held, down, up;
    std::vector<Touch> touches;
    std::map<int, Vector2> lastFingerPositions;
    std::map<std::string, AxisState> axes;
    std::set<std::string> unknownAxesReported;
    float lastDelta = 0.0f;
};
InputState& S() {
    static InputState* state = new InputState();
    return *state;
}

int Index(KeyCode key) {
    const int i = static_cast<int>(key);
    return (i >= 0 && i < kKeyCodeCount) ? i : 0;
}

KeyCode MouseKey(int button) { return static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button); }

bool KnownAxis(const std::string& name) { return name == "Horizontal" || name == "Vertical"; }

float RawAxis(const std::string& name) {
    const InputState& s = S();
    if (auto it = s.raw.axisOverrides.find(name); it != s.raw.axisOverrides.end()) return std::clamp(it->second, -1.0f, 1.0f);
    auto key = [&](KeyCode k) { return s.held[Index(k)]; };
    float v = 0.0f;
    if (name == "Horizontal") {
        if (key(KeyCode::D) || key(KeyCode::RightArrow)) v += 1.0f;
        if (key(KeyCode::A) || key(KeyCode::LeftArrow)) v -= 1.0f;
    } else if (name == "Vertical") {
        if (key(KeyCode::W) || key(KeyCode::UpArrow)) v += 1.0f;
        if (key(KeyCode::S) || key(KeyCode::DownArrow)) v -= 1.0f;
    }
    return v;
}

bool CheckAxis(const std::string& name) {
    if (KnownAxis(name) || S().raw.axisOverrides.count(name)) return true;
    if (S().unknownAxesReported.insert(name).second) Debug::LogError("Input Axis " + name + " is not setup.");
    return false;
}
}  // namespace

namespace Input {

bool GetKey(KeyCode key) { return S().held[Index(key)]; }
bool GetKeyDown(KeyCode key) { return S().down[Index(key)]; }
bool GetKeyUp(KeyCode key) { return S().up[Index(key)]; }
bool anyKey() { return S().held.any(); }
bool anyKeyDown() { return S().down.any(); }
bool GetMouseButton(int button) { return button >= 0 && button < 3 && GetKey(MouseKey(button)); }
bool GetMouseButtonDown(int button) { return button >= 0 && button < 3 && GetKeyDown(MouseKey(button)); }
bool GetMouseButtonUp(int button) { return button >= 0 && button < 3 && GetKeyUp(MouseKey(button)); }
Vector3 mousePosition() { return Vector3(S().raw.mousePosition.x, S().raw.mousePosition.y, 0.0f); }
Vector2 mouseScrollDelta() { return S().raw.scrollDelta; }
int touchCount() { return static_cast<int>(S().touches.size()); }
Touch GetTouch(int index) {
    KILN_ASSERT(index >= 0 && index < touchCount(), "GetTouch: index out of range; check touchCount first");
    if (index < 0 || index >= touchCount()) return Touch{};
    return S().touches[static_cast<std::size_t>(index)];
}
const std::vector<Touch>& touches() { return S().touches; }
bool touchSupported() { return true; }

float GetAxisRaw(const std::string& name) { return CheckAxis(name) ? RawAxis(name) : 0.0f; }

float GetAxis(const std::string& name) {
    if (!CheckAxis(name)) return 0.0f;
    if (S().raw.axisOverrides.count(name)) return RawAxis(name);
    return S().axes[name].value;
}

const std::string& inputString() { return S().raw.text; }
Vector3 acceleration() { return S().raw.acceleration; }
bool quitRequested() { return S().raw.quitRequested; }

void SetSource(std::shared_ptr<IInputSource> source) { S().source = std::move(source); }
std::shared_ptr<IInputSource> source() { return S().source; }

void Update(float unscaledDeltaTime) {
    InputState& s = S();
    s.raw.pressedThisFrame.reset();
    s.raw.releasedThisFrame.reset();
    s.raw.scrollDelta = Vector2();
    s.raw.text.clear();
    const std::bitset<kKeyCodeCount> before = s.held;
    if (s.source) s.source->Poll(s.raw);
    s.held = s.raw.held;
    s.down = (s.held & ~before) | s.raw.pressedThisFrame;
    s.up = (before & ~s.held) | s.raw.releasedThisFrame;

    // Touches: phases from what each finger did since the last frame.
    s.touches.clear();
    std::map<int, Vector2> positions;
    for (auto it = s.raw.fingers.begin(); it != s.raw.fingers.end();) {
        Touch t;
        t.fingerId = it->fingerId;
        t.position = it->position;
        t.tapCount = it->tapCount;
        t.deltaTime = unscaledDeltaTime;
        auto last = s.lastFingerPositions.find(it->fingerId);
        const bool isNew = it->began || last == s.lastFingerPositions.end();
        t.deltaPosition = isNew ? Vector2() : it->position - last->second;
        if (!it->down) t.phase = TouchPhase::Ended;
        else if (isNew) t.phase = TouchPhase::Began;
        else if (t.deltaPosition.sqrMagnitude() > 0.0f) t.phase = TouchPhase::Moved;
        else t.phase = TouchPhase::Stationary;
        s.touches.push_back(t);
        it->began = false;
        if (it->down) {
            positions[it->fingerId] = it->position;
            ++it;
        } else {
            it = s.raw.fingers.erase(it);   // reported once as Ended
        }
    }
    s.lastFingerPositions = std::move(positions);

    const float step = 3.0f * std::max(0.0f, unscaledDeltaTime);
    for (const char* name : {"Horizontal", "Vertical"}) {
        AxisState& axis = s.axes[name];
        const float target = RawAxis(name);
        if (target != 0.0f && axis.value != 0.0f && (target > 0.0f) != (axis.value > 0.0f)) axis.value = 0.0f;
        if (axis.value < target) axis.value = std::min(target, axis.value + step);
        else if (axis.value > target) axis.value = std::max(target, axis.value - step);
    }
    s.lastDelta = unscaledDeltaTime;
}

void Reset() {
    InputState& s = S();
    auto keepSource = s.source;
    s = InputState{};
    s.source = nullptr;
    (void)keepSource;
}

}  // namespace Input
}  // namespace kiln
