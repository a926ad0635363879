#pragma once

namespace kiln::detail {

/// Registers everything the engine's modules make known by name: component
/// and asset types, enumerations, records, asset loaders, size functions and
/// the modules' process-wide listeners. Once per process (later calls return
/// at once); called by Engine::Initialise and by the registries' lookups, so
/// what the registries hold never depends on which engine files a program
/// links or in which order. The list is engine/EngineRegistration.cpp; each
/// module owns its part of it (engine/<module>/detail/<Module>Registration.h).
void RegisterEngine();

}  // namespace kiln::detail
