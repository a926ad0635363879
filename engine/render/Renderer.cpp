/*
 * Holds the state that drawable components share, and one process-wide list of the renderers that
 * exist, which the constructor and destructor keep up to date. Material slots are handles, so a
 * slot whose material was destroyed stays in place and reads as nullptr. Asking for a private
 * material changes slot 0 itself, and _instance remembers the copy so that it can be recognised
 * later.
 */
#include "engine/render/Renderer.h"

#include "engine/render/Material.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"

#include <algorithm>

namespace kiln {

namespace {
// Allocated once and not deleted, so a renderer destroyed late in shutdown still finds a list to
// leave.
std::vector<Ref<Renderer>>& Listed() {
    static auto* list = new std::vector<Ref<Renderer>>();
    return *list;
}
}  // namespace

const std::vector<Ref<Renderer>>& detail::AllRenderers() { return Listed(); }

void Renderer::Reflect(TypeBuilder<Renderer>& type) {
    type.Field("enabled", &Renderer::_enabled).Field("materials", &Renderer::_materials);
}

// Listed from construction: the frame renderer skips those whose object is
// inactive, so no hook is needed to keep the list.
Renderer::Renderer() { Listed().push_back(Ref<Renderer>(this)); }

Renderer::~Renderer() {
    const Ref<Renderer> self(this);
    // Erasing keeps the remaining entries in creation order; a swap with the last one would not.
    std::erase_if(Listed(), [&](const Ref<Renderer>& ref) { return ref.IsSame(self); });
}

bool Renderer::isActiveAndEnabled() const { return _enabled && gameObject().activeInHierarchy(); }

Material* Renderer::sharedMaterial() const { return _materials.empty() ? nullptr : _materials.front().Get(); }

void Renderer::SetSharedMaterial(Material* material) {
    if (_materials.empty()) _materials.emplace_back(material);
    else _materials.front() = material;
}

Material* Renderer::sharedMaterialAt(int index) const {
    return index >= 0 && index < materialCount() ? _materials[static_cast<std::size_t>(index)].Get() : nullptr;
}

std::vector<Material*> Renderer::sharedMaterials() const {
    std::vector<Material*> result;
    result.reserve(_materials.size());
    for (const Ref<Material>& m : _materials) result.push_back(m.Get());
    return result;
}

void Renderer::SetSharedMaterials(const std::vector<Material*>& materials) {
    _materials.assign(materials.begin(), materials.end());
}

Material* Renderer::material() {
    Material* current = sharedMaterial();
    // The copy is reused only while it sits in slot 0. After SetSharedMaterial(other), the next
    // call copies the other material.
    if (current && _instance.IsSame(current)) return current;
    const Material& source = current ? *current : *Material::defaultMaterial();
    Material* copy = Material::CreateCopy(source);
    copy->SetName(source.name() + " (Instance)");
    SetSharedMaterial(copy);
    _instance = copy;
    return copy;
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& properties) { _properties = properties; }

void Renderer::GetPropertyBlock(MaterialPropertyBlock& out) const { out = _properties; }

}  // namespace kiln
