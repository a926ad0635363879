#pragma once

#include <memory>

/// A weak reference to a plain object held by std::shared_ptr: it reads as
/// nothing before it is first set and once its target has been freed, and it
/// never keeps the target alive. (Engine objects need none: a kiln::Ref is
/// already weak.) A value type; main thread only.
template <class T>
class NullableWeakRef final {
public:
    static constexpr const char* LOG_TAG = "[NullableWeakRef] ";

    /// The target while it lives; nullptr before the first set, after setting
    /// nothing, and once the target is gone.
    std::shared_ptr<T> _pTarget() const { return _ref.lock(); }
    /// Retargets the reference; nullptr clears it.
    void _pTarget(const std::shared_ptr<T>& target) { _ref = target; }

private:
    std::weak_ptr<T> _ref;
};
