#pragma once

namespace kiln::detail {

/// The anim module's part of the engine's registration list
/// (engine/EngineRegistration.cpp): every type, enumeration, record, loader and
/// listener its files make known. Once per process, from the list only.
void RegisterAnimModule();

// Each file's own registrations, defined beside what they register.
void RegisterAnimationClip();
void RegisterAnimationCurve();
void RegisterAnimatorController();
void RegisterAnimator();

}  // namespace kiln::detail
