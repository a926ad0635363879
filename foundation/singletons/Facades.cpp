/*
 * Does the logging for the Facades template, which calls it before replacing a set slot.
 */
#include "foundation/singletons/Facades.h"

#include "engine/runtime/Debug.h"

namespace PelkoEngine::detail {

void LogFacadeOverwritten(const std::string& fullTypeName) {
    kiln::Debug::LogWarning("Overwritten pre-existing singleton reference for " + fullTypeName);
}

}  // namespace PelkoEngine::detail
