#pragma once

namespace kiln::detail {

/// The platform module's part of the engine's registration list
/// (engine/EngineRegistration.cpp): every type, enumeration, record, loader and
/// listener its files make known. Once per process, from the list only.
void RegisterPlatformModule();

// Each file's own registrations, defined beside what they register.
void RegisterAndroidDesktop();
void RegisterNoiseSettings();
void RegisterSystemInfo();

}  // namespace kiln::detail
