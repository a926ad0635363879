#pragma once

#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector3.h"
#include "engine/input/KeyCode.h"

#include <bitset>
#include <map>
#include <string>
#include <vector>

namespace kiln {

/// One finger as a source reports it: where it is now and what happened to
/// it since the previous poll.
struct RawTouch {
    int fingerId = 0;
    Vector2 position;          // pixels, y = 0 at the bottom; where it lifted when ended
    bool began = false;        // put down since the previous poll
    bool ended = false;        // lifted since the previous poll (last report)
    bool canceled = false;     // taken away since the previous poll (last report)
};

/// Everything a source reports for one frame. Input::Update turns it into
/// edges, touch phases and smoothed axes.
///
/// Keys and mouse buttons share the bit sets, indexed by KeyCode value
/// (mouse button b is KeyCode::Mouse0 + b). A key pressed and released
/// between two polls is not held, but shows in both keysPressed and
/// keysReleased, so the frame still sees its down and its up.
struct RawInputState {
    std::bitset<kKeyCodeCount> keysHeld;       // down when polled
    std::bitset<kKeyCodeCount> keysPressed;    // went down at least once since the previous poll
    std::bitset<kKeyCodeCount> keysReleased;   // went up at least once since the previous poll
    bool mousePresent = false;
    Vector2 mousePosition;                     // pixels, y = 0 at the bottom
    Vector2 scrollDelta;                       // wheel steps since the previous poll; +y away from the user
    std::vector<RawTouch> touches;             // fingers down or lifted since the previous poll, in order of contact
    bool touchSupported = false;
    std::map<std::string, float> axisOverrides;   // named axes forced to a value (an analogue stick)
    std::string text;                          // UTF-8 typed since the previous poll ('\b' backspace, '\n' return)
    bool quitRequested = false;                // the user asked to close the program
    Vector3 acceleration{0.0f, -1.0f, 0.0f};   // in g, device frame; a phone held upright reads (0, -1, 0)
    bool gyroAvailable = false;
    Vector3 gyroGravity{0.0f, -1.0f, 0.0f};    // unit gravity in the device frame
    Quaternion gyroAttitude;
    Vector3 gyroRotationRate;                  // radians per second
    Vector3 gyroUserAcceleration;              // in g, gravity removed
};

/// A source of input, polled once per frame by Input::Update on the main
/// thread. Implementations: ScriptedInputSource (tests, autoplay) and
/// SdlInputSource (the window).
class IInputSource {
public:
    virtual ~IInputSource() = default;
    /// Fills every field of `out` (it arrives default-constructed) with the
    /// state now and what happened since the previous Poll, then starts
    /// collecting for the next one.
    virtual void Poll(RawInputState& out) = 0;
};

}  // namespace kiln
