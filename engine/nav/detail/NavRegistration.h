#pragma once

namespace kiln::detail {

/// The nav module's part of the engine's registration list
/// (engine/EngineRegistration.cpp): every type, enumeration, record, loader and
/// listener its files make known. Once per process, from the list only.
void RegisterNavModule();

// Each file's own registrations, defined beside what they register.
void RegisterNavMeshSourceGeometry();
void RegisterNavMeshSurface();

}  // namespace kiln::detail
