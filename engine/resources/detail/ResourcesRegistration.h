#pragma once

namespace kiln::detail {

/// The resources module's part of the engine's registration list
/// (engine/EngineRegistration.cpp): every type, enumeration, record, loader and
/// listener its files make known. Once per process, from the list only.
void RegisterResourcesModule();

// Each file's own registrations, defined beside what they register.
void RegisterResources();

}  // namespace kiln::detail
