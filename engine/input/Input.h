#pragma once

#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector3.h"
#include "engine/input/IInputSource.h"
#include "engine/input/KeyCode.h"

#include <memory>
#include <string>
#include <vector>

namespace kiln {

/// Keys, mouse, touches and axes of the current frame, read anywhere on the
/// main thread. The frame loop calls Update first in every frame; the values
/// stay the same for the whole frame.
namespace Input {
bool GetKey(KeyCode key);
bool GetKeyDown(KeyCode key);
bool GetKeyUp(KeyCode key);
bool anyKey();
bool anyKeyDown();
/// Button 0 left, 1 right, 2 middle.
bool GetMouseButton(int button);
bool GetMouseButtonDown(int button);
bool GetMouseButtonUp(int button);
Vector3 mousePosition();                 // pixels, y = 0 at the bottom
Vector2 mouseScrollDelta();
int touchCount();
/// Out of range: an assert and a default Touch.
Touch GetTouch(int index);
const std::vector<Touch>& touches();
bool touchSupported();
/// "Horizontal" (A/D, arrows) and "Vertical" (W/S, arrows). Raw is -1, 0 or 1;
/// the smoothed value moves towards it at 3 units per second of unscaled
/// time and snaps to 0 when the direction reverses. An unknown name logs one
/// error (once per name) and reads 0.
float GetAxis(const std::string& name);
float GetAxisRaw(const std::string& name);
const std::string& inputString();
Vector3 acceleration();
bool quitRequested();

void SetSource(std::shared_ptr<IInputSource> source);
std::shared_ptr<IInputSource> source();
void Update(float unscaledDeltaTime);
/// Forgets everything (test worlds).
void Reset();
}  // namespace Input

}  // namespace kiln
