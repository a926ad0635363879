#pragma once

#include "actors/blueprints/DataBlueprint.h"
#include "actors/blueprints/IDataBlueprintList.h"

#include <functional>
#include <string_view>
#include <vector>

namespace DataBlueprints {

/// The blueprints of the BlueprintManager asset, in list order; a plain
/// record stored in the asset. On a duplicate name the first wins.
///
/// OnBlueprintManagerInitialise attaches every blueprint (and its
/// properties) to this list, then reports each loop of parent names once, as
/// the error "[DataBlueprintList] Parent chain loops: A -> B -> A", naming
/// the loop from its first member in list order. Attach again after changing
/// the list: blueprints and properties point at their holders. Main thread
/// only.
class DataBlueprintList final : public IDataBlueprintList {
public:
    static constexpr std::string_view LOG_TAG = "[DataBlueprintList] ";

    /// Registers this record (and what it holds) with the engine (once).
    static bool RegisterType();

    const DataBlueprint& operator[](int index) const override;
    int Count() const override { return static_cast<int>(_listInternal.size()); }
    const_iterator begin() const override { return _listInternal.begin(); }
    const_iterator end() const override { return _listInternal.end(); }
    const DataBlueprint* GetBlueprint(std::string_view name) const override;

    int IndexOf(std::string_view name) const;
    /// -1 for an empty predicate or no match.
    int IndexOf(const std::function<bool(const DataBlueprint&)>& match) const;
    /// By identity.
    int IndexOf(const DataBlueprint* item) const;
    bool Contains(const DataBlueprint* item) const { return IndexOf(item) >= 0; }
    bool Contains(std::string_view name) const { return IndexOf(name) >= 0; }
    /// Copies the blueprints into `array` from `arrayIndex` on;
    /// std::out_of_range when they do not fit.
    void CopyTo(std::vector<DataBlueprint>& array, int arrayIndex) const;

    void OnBlueprintManagerInitialise();

    // Stored in the asset.
    std::vector<DataBlueprint> _listInternal;

private:
    void ReportParentLoops() const;
};

}  // namespace DataBlueprints
