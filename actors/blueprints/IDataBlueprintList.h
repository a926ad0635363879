#pragma once

#include <string_view>
#include <vector>

namespace DataBlueprints {

class DataBlueprint;

/// A read-only list of blueprints in list order, with lookup by name.
class IDataBlueprintListReadOnly {
public:
    using const_iterator = std::vector<DataBlueprint>::const_iterator;

    virtual ~IDataBlueprintListReadOnly() = default;
    /// An index outside 0..Count()-1 is a caller error: std::out_of_range.
    virtual const DataBlueprint& operator[](int index) const = 0;
    virtual int Count() const = 0;
    virtual const_iterator begin() const = 0;
    virtual const_iterator end() const = 0;
    /// The first blueprint of that name (exact match); nullptr for an empty
    /// name or none. A loan, valid while the list is unchanged.
    virtual const DataBlueprint* GetBlueprint(std::string_view name) const = 0;
};

/// The list that blueprints belong to.
class IDataBlueprintList : public IDataBlueprintListReadOnly {};

}  // namespace DataBlueprints
