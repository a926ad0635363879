#pragma once

namespace kiln::detail {

/// The core module's part of the engine's registration list
/// (engine/EngineRegistration.cpp): its types, by name.
void RegisterCoreModule();

}  // namespace kiln::detail
