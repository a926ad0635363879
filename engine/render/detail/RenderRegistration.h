#pragma once

namespace kiln::detail {

/// The render module's part of the engine's registration list
/// (engine/EngineRegistration.cpp): every type, enumeration, record, loader and
/// listener its files make known. Once per process, from the list only.
void RegisterRenderModule();

// Each file's own registrations, defined beside what they register.
void RegisterCamera();
void RegisterDebugDrawPass();
void RegisterDebugShapes();
void RegisterGL();
void RegisterGizmos();
void RegisterLight();
void RegisterMaterial();
void RegisterMesh();
void RegisterParticleSystem();
void RegisterSceneRenderSettings();
void RegisterShader();
void RegisterSkinnedMeshRenderer();
void RegisterTexture2D();

}  // namespace kiln::detail
