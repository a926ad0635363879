#pragma once

namespace kiln::detail {

/// The scene module's part of the engine's registration list
/// (engine/EngineRegistration.cpp): every type, enumeration, record, loader and
/// listener its files make known. Once per process, from the list only.
void RegisterSceneModule();

// Each file's own registrations, defined beside what they register.
void RegisterPrefab();

}  // namespace kiln::detail
