#pragma once

namespace kiln {

/// Implemented by behaviours that want to hear when a joint on their object
/// breaks (see Joint). Called after the physics step, guarded like a hook;
/// the joint is still alive during the call and destroyed at the end of the
/// frame.
class IJointBreakReceiver {
public:
    virtual ~IJointBreakReceiver() = default;
    /// `breakForce` is the broken joint's break force (infinity when only its
    /// torque limit gave way).
    virtual void OnJointBreak(float breakForce) = 0;
};

}  // namespace kiln
