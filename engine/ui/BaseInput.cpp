/*
 * Answers an input module's queries by passing them straight to the static Input class, with no
 * state kept here. The queries are virtual, so a subclass can replace a single one and inherit
 * live input for the rest.
 */
#include "engine/ui/BaseInput.h"

#include "engine/input/Input.h"

namespace kiln {

BaseInput::BaseInput() = default;
BaseInput::~BaseInput() = default;

int BaseInput::touchCount() const { return Input::touchCount(); }
Touch BaseInput::GetTouch(int index) const { return Input::GetTouch(index); }
bool BaseInput::touchSupported() const { return Input::touchSupported(); }
bool BaseInput::mousePresent() const { return Input::mousePresent(); }
Vector2 BaseInput::mousePosition() const { return Input::mousePosition().ToVector2(); }
Vector2 BaseInput::mouseScrollDelta() const { return Input::mouseScrollDelta(); }
bool BaseInput::GetMouseButtonDown(int button) const { return Input::GetMouseButtonDown(button); }
bool BaseInput::GetMouseButtonUp(int button) const { return Input::GetMouseButtonUp(button); }
bool BaseInput::GetMouseButton(int button) const { return Input::GetMouseButton(button); }
// Input is not asked here; a subclass that supports composition has to override this.
std::string BaseInput::compositionString() const { return {}; }
std::string BaseInput::inputString() const { return Input::inputString(); }
bool BaseInput::GetKeyDown(KeyCode key) const { return Input::GetKeyDown(key); }

}  // namespace kiln
