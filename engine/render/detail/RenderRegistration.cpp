#include "engine/render/detail/RenderRegistration.h"

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderSettings.h"
#include "engine/render/Shader.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture2D.h"

namespace kiln::detail {

void RegisterRenderModule() {
    RegisterCamera();
    RegisterDebugDrawPass();
    RegisterDebugShapes();
    RegisterGL();
    RegisterGizmos();
    RegisterLight();
    RegisterMaterial();
    RegisterMesh();
    RegisterParticleSystem();
    RegisterSceneRenderSettings();
    RegisterShader();
    RegisterSkinnedMeshRenderer();
    RegisterTexture2D();
    // Every component and asset type by name, whether or not a linked file
    // refers to it (a scene may name any of them).
    Camera::StaticType();
    Light::StaticType();
    Material::StaticType();
    Mesh::StaticType();
    MeshFilter::StaticType();
    MeshRenderer::StaticType();
    ParticleSystem::StaticType();
    Renderer::StaticType();
    SceneRenderSettings::StaticType();
    Shader::StaticType();
    SkinnedMeshRenderer::StaticType();
    Texture2D::StaticType();
}

}  // namespace kiln::detail
