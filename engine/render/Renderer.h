#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Bounds.h"
#include "engine/render/MaterialPropertyBlock.h"

#include <vector>

namespace kiln {

class Material;
class Mesh;

/// Base of the components that put something on screen (MeshRenderer). It
/// holds the materials (one per sub-mesh of what it draws), an enabled flag
/// and an optional MaterialPropertyBlock that overrides material properties
/// for this renderer alone.
///
/// A renderer is drawn by every camera whose culling mask holds its object's
/// layer while it is enabled, its object is active in the hierarchy and its
/// world bounds touch the camera's view. Sub-mesh i is drawn with material
/// i; a sub-mesh without a material (or whose material was destroyed) is not
/// drawn, and materials beyond the sub-meshes are ignored.
///
/// Scene files set "enabled" and "materials" (a list of {"asset": "PATH"}).
/// Main thread only.
class Renderer : public Component {
    KILN_COMPONENT(Renderer, Component);

public:
    ~Renderer() override;

    bool enabled() const { return _enabled; }
    void SetEnabled(bool enabled) { _enabled = enabled; }

    /// The first material; nullptr when there is none. A loan.
    Material* sharedMaterial() const;
    /// Replaces the first material (adding it when the list is empty).
    void SetSharedMaterial(Material* material);
    /// Every material slot in order; destroyed ones read as nullptr. Loans.
    std::vector<Material*> sharedMaterials() const;
    void SetSharedMaterials(const std::vector<Material*>& materials);
    int materialCount() const { return static_cast<int>(_materials.size()); }
    /// Material slot `index` (nullptr when destroyed or out of range). A loan.
    Material* sharedMaterialAt(int index) const;
    /// This renderer's own copy of the first material: on the first call the
    /// shared one (or the default material) is copied, named "<name>
    /// (Instance)" and put in the first slot; later calls return that copy
    /// while it is still the first material.
    /// The copy is owned by the engine and lives until destroyed. Prefer a
    /// property block where only a few values differ.
    Material* material();

    /// Copies the block; an empty block removes the override.
    void SetPropertyBlock(const MaterialPropertyBlock& properties);
    /// Copies this renderer's block into `out` (empty when it has none).
    void GetPropertyBlock(MaterialPropertyBlock& out) const;
    bool HasPropertyBlock() const { return !_properties.isEmpty(); }
    /// The block as drawn (empty when none). A loan.
    const MaterialPropertyBlock& propertyBlock() const { return _properties; }

    /// The world-space box around what the renderer draws.
    virtual Bounds bounds() const = 0;
    /// The mesh it draws; nullptr when it has none now. A loan.
    virtual Mesh* drawnMesh() const = 0;
    /// enabled and the object active in the hierarchy.
    bool isActiveAndEnabled() const;

    static void Reflect(TypeBuilder<Renderer>& type);

protected:
    Renderer();

private:
    bool _enabled = true;
    std::vector<Ref<Material>> _materials;
    Ref<Material> _instance;   // made by material(); not copied with the renderer
    MaterialPropertyBlock _properties;
};

namespace detail {
/// Every renderer that exists, in creation order (for the frame renderer).
/// Entries of destroyed renderers leave when they are destroyed.
const std::vector<Ref<Renderer>>& AllRenderers();
}  // namespace detail

}  // namespace kiln
