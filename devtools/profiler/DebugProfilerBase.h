#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Rect.h"

#include "devtools/profiler/DebugProfiler.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace PelkoEngine {

/// A scene component that owns a DebugProfiler, measures one frame at a time
/// and draws the result over the screen. Switched on and off by activating
/// its scene object (_pIsEnabled); while off the engine runs none of its
/// hooks and the measuring calls do nothing.
///
///  1. Awake: a profiler with _maxSections sections (128 by default).
///  2. Start: the profiler's Reset (the root begun).
///  3. Each GUI pass: FinalizeFrame, the text drawn in _outputRectNorm of the
///     screen (fractions: x and width times the screen width, y and height
///     times its height), Reset. So each pass shows the frame measured since
///     the previous pass.
class DebugProfilerBase : public kiln::Behaviour {
    KILN_COMPONENT(PelkoEngine::DebugProfilerBase, kiln::Behaviour);

public:
    DebugProfilerBase() = default;
    static void Reflect(kiln::TypeBuilder<DebugProfilerBase>& type);

    /// Whether its scene object is itself active; writing activates or
    /// deactivates it.
    bool _pIsEnabled() const { return gameObject().activeSelf(); }
    void _pIsEnabled(bool value) { gameObject().SetActive(value); }
    /// The profiler's setting; false without a profiler.
    bool _pIsShowAccumulated() const { return _profiler && _profiler->IsShowAccumulated(); }
    void _pIsShowAccumulated(bool value) {
        if (_profiler) _profiler->IsShowAccumulated(value);
    }

    /// Passed on to the profiler only while enabled and when it exists.
    void BeginSection(std::string_view label, std::string_view firstSplitLabel = {});
    void EndSection(bool isDumpToConsole = false);
    void SplitSection(std::string_view splitLabel);
    void SetInt(const std::string& data, std::int32_t value);
    void Increment(const std::string& data);
    /// The profiler's text; empty without a profiler.
    std::string Dump();

    /// Where the last GUI pass drew the text, in GUI pixels.
    kiln::Rect _pOutputRectScreen() const { return _outputRectScreen; }
    void _pOutputRectNorm(kiln::Rect value) { _outputRectNorm = value; }
    DebugProfiler* _pProfiler() const { return _profiler.get(); }

    /// When `instance` is absent: a new scene object named after T's full
    /// name (namespace, ".", class) with a T on it (its profiler made at
    /// once), stored in `instance`, then the object deactivated. An existing
    /// instance is left alone.
    template <class T, class RefType>
    static void EnsureInstance(RefType& instance) {
        if (instance) return;
        kiln::GameObject* object = kiln::GameObject::Create(T::StaticType().fullName());
        instance = object->AddComponent<T>();
        object->SetActive(false);
    }

protected:
    void Awake() override;
    void Start() override;
    void OnGUI() override;

private:
    bool IsMeasuring() const { return _profiler && _pIsEnabled(); }

    std::int32_t _maxSections = 128;
    kiln::Rect _outputRectNorm{0.0f, 0.0f, 1.0f, 1.0f};
    std::unique_ptr<DebugProfiler> _profiler;
    kiln::Rect _outputRectScreen;
};

}  // namespace PelkoEngine
