/*
 * Hands out the shared profiler, made on demand, or null when its reference yields no object.
 */
#include "devtools/profiler/MainProfiler.h"

#include "engine/scene/SceneManager.h"

namespace PelkoEngine {

MainProfiler* MainProfiler::_pInstance() {
    EnsureInstance<MainProfiler>(_instance);
    MainProfiler* instance = _instance.Get();
    if (instance) kiln::DontDestroyOnLoad(&instance->gameObject());
    return instance;
}

}  // namespace PelkoEngine
