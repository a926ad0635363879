#pragma once

#include "engine/core/Ref.h"
#include "foundation/singletons/PelkoScriptableSingleton.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace kiln {
class Material;
}

/// The table of cheaper materials for low-fidelity devices: the data asset
/// "LowFidelityMaterialLookUp" (content/Resources/LowFidelityMaterialLookUp
/// .asset.json), reached through _pInstance(). Materials compare by identity.
/// Main thread only.
///
///     {"type": "LowFidelityMaterialLookUp", "fields": {"_rows": [
///         {"_normalMaterial": {"asset": "Materials/Grass"},
///          "_loFiMaterial": {"asset": "Materials/GrassFlat"}}]}}
///
/// Init builds the map from the rows in order: a row without a normal
/// material is skipped; a row without a low-fidelity material maps its normal
/// material to none. The rows are outside data: a normal material listed
/// again is one error naming the asset and the row, and the first row wins.
class LowFidelityMaterialLookUp final : public PelkoScriptableSingleton<LowFidelityMaterialLookUp> {
    KILN_COMPONENT(LowFidelityMaterialLookUp, PelkoScriptableSingleton<LowFidelityMaterialLookUp>);

public:
    static constexpr std::string_view LOG_TAG = "[LowFidelityMaterialLookUp] ";
    static void Reflect(kiln::TypeBuilder<LowFidelityMaterialLookUp>& type);

    struct Row {
        kiln::Ref<kiln::Material> _normalMaterial;
        kiln::Ref<kiln::Material> _loFiMaterial;
    };

    /// (Re)builds the map from _rows (see above).
    void Init();
    /// The substitute for `normalMaterial`; nullptr for a null material, one
    /// the table does not list, or one listed without a substitute. Before
    /// Init the rows are searched in order instead. A loan.
    kiln::Material* GetLowFidelityMaterial(const kiln::Material* normalMaterial) const;

    /// Asset-set.
    std::vector<Row> _rows;

protected:
    /// Run once when the singleton base takes the asset up: builds the map.
    void Initialise() override;

private:
    // Keyed on instance ids, never on addresses.
    std::optional<std::map<std::uint64_t, kiln::Ref<kiln::Material>>> _dict;
};
