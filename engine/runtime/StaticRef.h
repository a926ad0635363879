#pragma once

#include "engine/core/Ref.h"
#include "engine/runtime/Engine.h"

namespace kiln {

/// A class-wide handle (a static member or a function-local static) that
/// every new engine world forgets: Engine::ResetStatics clears it, so a test
/// world never finds an object of an earlier world through it. It registers
/// its reset on its first write, so it may be a static of any initialisation
/// order. Otherwise it is a Ref<T>.
template <class T>
class StaticRef final : public Ref<T> {
public:
    StaticRef() noexcept = default;
    StaticRef(const StaticRef&) = delete;

    StaticRef& operator=(const Ref<T>& other) {
        Track();
        Ref<T>::operator=(other);
        return *this;
    }

private:
    void Track() {
        if (_tracked) return;
        _tracked = true;
        Engine::RegisterStaticReset([this] { this->Reset(); });
    }

    bool _tracked = false;
};

}  // namespace kiln
