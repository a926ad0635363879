#pragma once

#include "actors/blueprints/DataBlueprintProperty.h"
#include "actors/blueprints/IDataBlueprintList.h"

#include "foundation/containers/ReadOnlyListWrapper.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace DataBlueprints {

/// A named set of typed properties describing one kind of thing. A blueprint
/// may name a parent in the same list and then inherits every property it
/// does not define itself. A plain record stored in the BlueprintManager
/// asset; attached to its list when the manager initialises (before that it
/// has no list and so no parent). Names compare exactly.
///
/// Parent chains are outside data: every walk up the chain stops at the
/// first blueprint it meets again, so a loop (which the list reports when
/// attaching) never hangs a lookup.
///
/// Typed getters look the property up with ancestors and need its value type:
///   GetInt     Int        else 9898989 (INVALID_INT)
///   GetFloat   Float      else 98989896.0 (INVALID_FLOAT)
///   GetString  String     else "INVALID"; a null value (an array property) gives std::nullopt
///   GetBool    Bool       else false
///   GetBlueprint Blueprint BlueprintManager::GetBlueprint(stored name), else nullptr
/// Each TryGet gives the same value and answers whether the property was
/// found with that type; TryGetBlueprint also needs the named blueprint, and
/// the number and bool try-getters answer false for an array property (it has
/// no single value). Nothing is logged for a missing or mistyped property.
///
/// Pointers handed out are loans, valid while the lists are unchanged.
class DataBlueprint final : public DataBlueprintProperty::IBlueprint {
public:
    static constexpr std::string_view KEY_PARENT_BLUEPRINT = "parentBlueprint";
    static constexpr std::string_view KEY_PROPERTIES = "properties";
    static constexpr std::string_view NONE = "[None]";
    static constexpr std::string_view NEW_PROPERTY_NAME = "Property";

    /// Registers this record (and what it holds) with the engine (once).
    static bool RegisterType();

    const std::string& _pName() const { return _name; }
    IDataBlueprintList* _pBlueprintList() const override { return _blueprintList; }
    /// A read-only view of the own properties, reading the live list.
    PelkoEngine::ReadOnlyListWrapper<DataBlueprintProperty> _pPropertiesReadOnly() const;

    /// The list's blueprint named _parentBlueprintName; nullptr without one.
    const DataBlueprint* GetParent() const;
    /// The first own property of that name, else (with includeAncestors) the
    /// nearest ancestor's; nullptr when none.
    const DataBlueprintProperty* GetProperty(std::string_view name, bool includeAncestors) const;
    /// The same search by _objectMemberName; nullptr for an empty name.
    const DataBlueprintProperty* GetPropertyByObjectMemberName(std::string_view objectMemberName,
                                                              bool includeAncestors) const;
    /// Inherited and own properties, the root generation's first, this
    /// blueprint's own last. Without includeInheritedDuplicates a property is
    /// listed only in the block of its lowest definer (own duplicates stay).
    std::vector<const DataBlueprintProperty*> GetAllProperties(bool includeInheritedDuplicates) const;
    /// The farthest blueprint up the chain that defines `propertyName`
    /// itself; this blueprint when none does.
    const DataBlueprint* GetRootPropertyOwner(std::string_view propertyName) const;
    /// `blueprint` is this one or one of its ancestors.
    bool HasBlueprintAsAncestor(const DataBlueprint* blueprint) const;

    std::int32_t GetInt(std::string_view propertyName) const;
    float GetFloat(std::string_view propertyName) const;
    std::optional<std::string> GetString(std::string_view propertyName) const;
    bool GetBool(std::string_view propertyName) const;
    const DataBlueprint* GetBlueprint(std::string_view propertyName) const;
    bool TryGetInt(std::string_view propertyName, std::int32_t& outValue) const;
    bool TryGetFloat(std::string_view propertyName, float& outValue) const;
    bool TryGetString(std::string_view propertyName, std::optional<std::string>& outValue) const;
    bool TryGetBool(std::string_view propertyName, bool& outValue) const;
    bool TryGetBlueprint(std::string_view propertyName, const DataBlueprint*& outValue) const;

    /// Attaches the blueprint to `blueprintList`, then each own property to
    /// this blueprint (filling their caches).
    void OnBlueprintManagerInitialise(IDataBlueprintList* blueprintList);

    // Stored in the asset.
    std::string _name;
    std::string _parentBlueprintName;   // empty or unknown: no parent
    std::vector<DataBlueprintProperty> _properties;

private:
    /// This blueprint, its parent, ... up to the root or the first repeat.
    std::vector<const DataBlueprint*> Lineage() const;
    /// The property of that name and type (with ancestors); nullptr otherwise.
    const DataBlueprintProperty* FindTyped(std::string_view name, DataBlueprintProperty::ValueType type) const;

    IDataBlueprintList* _blueprintList = nullptr;   // not owned
};

}  // namespace DataBlueprints
