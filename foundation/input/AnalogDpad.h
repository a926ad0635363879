#pragma once

#include "engine/core/Event.h"

#include <string>

/// Turns two analogue input axes (a stick, a gamepad's directional axes),
/// read by name from kiln::Input, into four digital directions with pressed,
/// just-pressed and just-released states and events, so menus can treat a
/// stick like a d-pad. A plain object: its owner calls OnUpdate once per
/// frame. Main thread only.
///
/// OnUpdate:
///   1. the pressed flags of the last update become the previous flags;
///   2. with h and v the axis values and t the threshold: Up is v >= t, Down
///      v <= -t, Right h >= t, Left h <= -t (inclusive);
///   3. for Up, Down, Left, Right in this order, the just-pressed event is
///      raised when the direction is pressed now and was not, the
///      just-released event when it was and is not.
/// An axis name the engine does not know reads 0 (the engine logs it once).
class AnalogDpad final {
public:
    static constexpr const char* HORZ_AXIS_DEFAULT = "Horizontal";
    static constexpr const char* VERT_AXIS_DEFAULT = "Vertical";
    static constexpr float PRESS_VALUE_THRESHOLD_DEFAULT = 0.9f;

    explicit AnalogDpad(std::string horzAxis = HORZ_AXIS_DEFAULT, std::string vertAxis = VERT_AXIS_DEFAULT,
                        float pressValueThreshold = PRESS_VALUE_THRESHOLD_DEFAULT);

    void OnUpdate();

    bool _pIsPressedUp() const { return _isPressedUp; }
    bool _pIsPressedDown() const { return _isPressedDown; }
    bool _pIsPressedLeft() const { return _isPressedLeft; }
    bool _pIsPressedRight() const { return _isPressedRight; }
    bool _pIsJustPressedUp() const { return _isPressedUp && !_wasPressedUp; }
    bool _pIsJustPressedDown() const { return _isPressedDown && !_wasPressedDown; }
    bool _pIsJustPressedLeft() const { return _isPressedLeft && !_wasPressedLeft; }
    bool _pIsJustPressedRight() const { return _isPressedRight && !_wasPressedRight; }
    bool _pIsJustReleasedUp() const { return !_isPressedUp && _wasPressedUp; }
    bool _pIsJustReleasedDown() const { return !_isPressedDown && _wasPressedDown; }
    bool _pIsJustReleasedLeft() const { return !_isPressedLeft && _wasPressedLeft; }
    bool _pIsJustReleasedRight() const { return !_isPressedRight && _wasPressedRight; }

    kiln::Event<> _pOnJustPressedUp;
    kiln::Event<> _pOnJustReleasedUp;
    kiln::Event<> _pOnJustPressedDown;
    kiln::Event<> _pOnJustReleasedDown;
    kiln::Event<> _pOnJustPressedLeft;
    kiln::Event<> _pOnJustReleasedLeft;
    kiln::Event<> _pOnJustPressedRight;
    kiln::Event<> _pOnJustReleasedRight;

private:
    static void RaiseEdges(bool isPressed, bool wasPressed, const kiln::Event<>& onPressed, const kiln::Event<>& onReleased);

    std::string _horzAxis;
    std::string _vertAxis;
    float _pressValueThreshold;
    bool _isPressedUp = false;
    bool _isPressedDown = false;
    bool _isPressedLeft = false;
    bool _isPressedRight = false;
    bool _wasPressedUp = false;
    bool _wasPressedDown = false;
    bool _wasPressedLeft = false;
    bool _wasPressedRight = false;
};
