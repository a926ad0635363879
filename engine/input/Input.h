#pragma once

#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector3.h"
#include "engine/input/IInputSource.h"
#include "engine/input/KeyCode.h"

#include <memory>
#include <string>
#include <vector>

namespace kiln {

/// The device's motion sensor. On the desktop there is none: unavailable,
/// gravity (0, -1, 0), identity attitude. A scripted source can set it.
struct Gyroscope {
    bool enabled = false;           // asked for with Input::SetGyroEnabled and available
    Vector3 gravity{0.0f, -1.0f, 0.0f};   // unit vector, device frame
    Quaternion attitude;
    Vector3 rotationRate;           // radians per second
    Vector3 userAcceleration;       // in g, gravity removed
};

/// Keys, mouse, touches and axes of the current frame.
///
/// 1. The frame loop calls Update once per frame, before any hook runs. It
///    polls the source and works out what changed since the previous frame.
/// 2. Every query then reads that frame's values, which stay the same until
///    the next Update; call them from any hook on the main thread.
/// Down and up edges are true in exactly one frame each; a key pressed and
/// released between two Updates is down and up in the same frame (and not
/// held). Screen positions are pixels with y = 0 at the bottom. Without a
/// source everything reads as released.
namespace Input {

/// Out-of-range key values assert and read false.
bool GetKey(KeyCode key);
bool GetKeyDown(KeyCode key);
bool GetKeyUp(KeyCode key);
/// Any key or mouse button held / gone down this frame.
bool anyKey();
bool anyKeyDown();

/// Button 0 left, 1 right, 2 middle (up to 6); others assert and read false.
bool GetMouseButton(int button);
bool GetMouseButtonDown(int button);
bool GetMouseButtonUp(int button);
/// Pixels, y = 0 at the bottom, z = 0. Kept when the pointer leaves the window.
Vector3 mousePosition();
bool mousePresent();
/// Wheel steps this frame; +y is away from the user (scroll up).
Vector2 mouseScrollDelta();

/// Fingers on the screen this frame, in order of first contact. A finger is
/// listed from its Began frame to its Ended (or Canceled) frame inclusive; a
/// touch that begins and ends between two Updates shows Began in one frame
/// and Ended in the next. tapCount counts quick taps: a touch beginning
/// within 0.5 s (unscaled) and 50 pixels of where the previous one ended
/// continues its count, else starts at 1.
int touchCount();
/// index in [0, touchCount()); out of range asserts and returns a default Touch.
Touch GetTouch(int index);
/// Valid until the next Update.
const std::vector<Touch>& touches();
bool touchSupported();

/// Named axes in [-1, 1]. Built in: "Horizontal" (D or RightArrow positive,
/// A or LeftArrow negative) and "Vertical" (W or UpArrow positive, S or
/// DownArrow negative). GetAxisRaw gives -1, 0 or 1 (opposite keys cancel);
/// GetAxis moves towards the raw value by 3 units per second of unscaled
/// time, and jumps to 0 first when the raw value has the opposite sign. A
/// source's override for a name (an analogue stick) is read as it is by both
/// calls, clamped to [-1, 1]. Any other name logs one error (the first time
/// it is asked for) and reads 0.
float GetAxis(const std::string& name);
float GetAxisRaw(const std::string& name);

/// Text typed this frame, UTF-8; backspace is '\b' and return '\n'.
const std::string& inputString();

/// Accelerometer in g, device frame: (0, -1, 0) for a device held upright.
Vector3 acceleration();
const Gyroscope& gyro();
bool isGyroAvailable();
/// Takes effect at the next Update, and only when a gyroscope is available.
void SetGyroEnabled(bool enabled);

/// True from the frame the source reports a close request (the window's
/// close button, SDL_QUIT) until Reset. The program then calls Application::Quit.
bool quitRequested();

/// Replaces the source; null means no input. Polled first at the next Update.
void SetSource(std::shared_ptr<IInputSource> source);
std::shared_ptr<IInputSource> source();
/// Called by the frame loop only (see above). unscaledDeltaTime in seconds;
/// negative or non-finite counts as 0.
void Update(float unscaledDeltaTime);
/// Forgets the source and every state, including reported axis names (test worlds).
void Reset();

}  // namespace Input

}  // namespace kiln
