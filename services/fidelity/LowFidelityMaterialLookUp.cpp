/*
 * Maps normal materials to their low-fidelity substitutes. Initialise runs the base class's step
 * and then Init, which turns the asset's rows into a map keyed on instance id.
 * GetLowFidelityMaterial answers from that map once it exists and scans the rows until then, with
 * the same result for duplicates.
 */
#include "services/fidelity/LowFidelityMaterialLookUp.h"

#include "engine/core/FieldCodec.h"
#include "engine/render/Material.h"
#include "engine/runtime/Debug.h"

#include <string>

namespace {

const bool kRowRegistered = kiln::RegisterRecord<LowFidelityMaterialLookUp::Row>(
    "LowFidelityMaterialLookUp.Row", [](auto& record) {
        record.Field("_normalMaterial", &LowFidelityMaterialLookUp::Row::_normalMaterial)
            .Field("_loFiMaterial", &LowFidelityMaterialLookUp::Row::_loFiMaterial);
    });

}  // namespace

void LowFidelityMaterialLookUp::Reflect(kiln::TypeBuilder<LowFidelityMaterialLookUp>& type) {
    (void)kRowRegistered;
    type.Field("_rows", &LowFidelityMaterialLookUp::_rows);
}

void LowFidelityMaterialLookUp::Initialise() {
    PelkoScriptableSingleton::Initialise();
    Init();
}

void LowFidelityMaterialLookUp::Init() {
    // Replaces any earlier map with an empty one, so Init can be repeated. Even with no rows the
    // map now exists, and look-ups stop scanning _rows.
    _dict.emplace();
    for (std::size_t i = 0; i < _rows.size(); ++i) {
        const kiln::Material* normal = _rows[i]._normalMaterial.Get();
        if (!normal) continue;
        // emplace leaves an existing key alone: if rows 0 and 2 name the same material, row 0's
        // substitute stays and row 2 is logged.
        const bool added = _dict->emplace(normal->GetInstanceID(), _rows[i]._loFiMaterial).second;
        if (!added) {
            kiln::Debug::LogError(std::string(LOG_TAG) + "Init: " + name() + ": row " + std::to_string(i) +
                                      ": material " + normal->ToString() + " is already listed; the first row is used",
                                  this);
        }
    }
}

kiln::Material* LowFidelityMaterialLookUp::GetLowFidelityMaterial(const kiln::Material* normalMaterial) const {
    if (!normalMaterial) return nullptr;
    const std::uint64_t id = normalMaterial->GetInstanceID();
    // Once built, the map alone decides; later edits to _rows show up after the next Init.
    if (_dict) {
        const auto found = _dict->find(id);
        return found == _dict->end() ? nullptr : found->second.Get();
    }
    // Returns at the first matching row even if its substitute is absent, just as the map keeps
    // the first row.
    for (const Row& row : _rows)
        if (const kiln::Material* normal = row._normalMaterial.Get(); normal && normal->GetInstanceID() == id)
            return row._loFiMaterial.Get();
    return nullptr;
}
