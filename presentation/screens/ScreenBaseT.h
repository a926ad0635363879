#pragma once

#include "engine/core/Ref.h"
#include "engine/runtime/StaticRef.h"

#include "presentation/screens/ScreenBase.h"

/// A screen that is reachable class-wide: T (the screen class deriving from
/// this one) gets a static `_pInstance`, set when the screen facade registers
/// the screen. The slot is a handle (absent once the screen is destroyed) and
/// is cleared between test worlds. Main thread only.
///
///     class ScreenPause final : public ScreenBaseT<ScreenPause> { ... };
///     if (ScreenPause* pause = ScreenPause::_pInstance()) ...
template <class T>
class ScreenBaseT : public ScreenBase {
    KILN_COMPONENT(ScreenBaseT<T>, ScreenBase);

public:
    /// The last registered T, or nullptr. A loan.
    static T* _pInstance() { return _instance.Get(); }
    static void _pInstance(T* value) {
        _instance = value;
    }

protected:
    ScreenBaseT() = default;

    void OnRegisterScreen() override {
        ScreenBase::OnRegisterScreen();
        _pInstance(static_cast<T*>(this));
    }

private:
    inline static kiln::StaticRef<T> _instance;
};
