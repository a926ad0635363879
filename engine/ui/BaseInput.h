#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/math/Vector2.h"
#include "engine/input/KeyCode.h"

#include <string>

namespace kiln {

/// The input an input module reads: touches, mouse and typed text. The base
/// reads kiln::Input; a subclass put on the module's object, or set as its
/// inputOverride, replaces any of it (a bot, a replay, a fixed test touch).
/// Screen positions are pixels with y = 0 at the bottom. Queries read the
/// current frame and may be called from any hook.
class BaseInput : public Behaviour {
    KILN_COMPONENT(BaseInput, Behaviour);

public:
    BaseInput();
    ~BaseInput() override;

    virtual int touchCount() const;
    /// index in [0, touchCount()).
    virtual Touch GetTouch(int index) const;
    virtual bool touchSupported() const;
    virtual bool mousePresent() const;
    virtual Vector2 mousePosition() const;
    virtual Vector2 mouseScrollDelta() const;
    /// Buttons 0 left, 1 right, 2 middle.
    virtual bool GetMouseButtonDown(int button) const;
    virtual bool GetMouseButtonUp(int button) const;
    virtual bool GetMouseButton(int button) const;
    /// Text being composed by an input method (not yet typed); "" here.
    virtual std::string compositionString() const;
    /// Text typed this frame, UTF-8 ('\b' backspace, '\n' return).
    virtual std::string inputString() const;
    virtual bool GetKeyDown(KeyCode key) const;
};

}  // namespace kiln
