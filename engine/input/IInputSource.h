#pragma once

#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector3.h"
#include "engine/input/KeyCode.h"

#include <bitset>
#include <map>
#include <string>
#include <vector>

namespace kiln {

/// What a source reports for one frame. Keys pressed and released between two
/// polls are reported in `pressedThisFrame`/`releasedThisFrame` so a tap inside
/// one frame still gives a down and an up.
struct RawInputState {
    std::bitset<kKeyCodeCount> held;
    std::bitset<kKeyCodeCount> pressedThisFrame;
    std::bitset<kKeyCodeCount> releasedThisFrame;
    Vector2 mousePosition;               // pixels, y = 0 at the bottom
    Vector2 scrollDelta;
    struct Finger {
        int fingerId = 0;
        Vector2 position;
        bool down = true;                // false: lifted this frame
        bool began = false;              // put down this frame
        int tapCount = 1;
    };
    std::vector<Finger> fingers;
    std::map<std::string, float> axisOverrides;
    std::string text;                    // typed this frame
    Vector3 acceleration{0.0f, -1.0f, 0.0f};
    bool quitRequested = false;
};

/// A source of input polled once per frame by Input::Update.
class IInputSource {
public:
    virtual ~IInputSource() = default;
    /// Fills `state` for the frame starting now. `state` holds the previous
    /// frame's report; a source updates what changed.
    virtual void Poll(RawInputState& state) = 0;
};

}  // namespace kiln
