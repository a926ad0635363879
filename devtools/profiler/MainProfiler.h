#pragma once

#include "engine/runtime/StaticRef.h"

#include "devtools/profiler/DebugProfilerBase.h"

namespace PelkoEngine {

/// The application-wide profiler component: made on first read of
/// _pInstance, on its own scene object "PelkoEngine.MainProfiler", kept
/// across scene loads and switched off until _pIsEnabled is written (the
/// debug menu's profiler button does that). Each test world starts without
/// one. Main thread only.
class MainProfiler final : public DebugProfilerBase {
    KILN_COMPONENT(PelkoEngine::MainProfiler, DebugProfilerBase);

public:
    /// The instance, made when absent; its object is marked to survive scene
    /// loads on every read. A loan for the current block.
    static MainProfiler* _pInstance();

private:
    inline static kiln::StaticRef<MainProfiler> _instance;
};

}  // namespace PelkoEngine
