#pragma once

namespace kiln::detail {

/// The ui module's part of the engine's registration list
/// (engine/EngineRegistration.cpp): every type, enumeration, record, loader and
/// listener its files make known. Once per process, from the list only.
void RegisterUiModule();

// Each file's own registrations, defined beside what they register.
void RegisterCanvas();
void RegisterCanvasScaler();
void RegisterContentSizeFitter();
void RegisterFont();
void RegisterGraphicRaycaster();
void RegisterImage();
void RegisterRectOffset();
void RegisterScrollRect();
void RegisterSprite();
void RegisterTextAnchor();
void RegisterUIEvent();

}  // namespace kiln::detail
