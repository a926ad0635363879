#pragma once

#include "actors/blueprints/DataBlueprintProperty.h"

#include <vector>

namespace kiln {
class Object;
}

namespace DataBlueprints {

class DataBlueprint;

/// Copies blueprint values onto the members of an engine object that the
/// properties' _objectMemberName fields name, and tells which properties
/// match. Main thread only.
///
/// A member matches a property when it is a registered field of the target's
/// class (base classes first) flagged kiln::FieldFlags::BlueprintSettable and,
/// unless `ignoreType`, its declared type is the property's member type (for
/// an array property: the element type of a list member). Unflagged fields
/// and registered properties are never written from data, so a blueprint
/// cannot reach members the class did not open to it.
class BlueprintExtensions final {
public:
    BlueprintExtensions() = delete;

    static bool HasDataBlueprintProperty(const kiln::Object& target, const DataBlueprintProperty& property, bool ignoreType);
    /// Every property of blueprint.GetAllProperties(false) has a matching
    /// member (true when it has none). nullptr: the error "Blueprint is
    /// null!" and false.
    static bool HasAllPropertiesOfBlueprint(const kiln::Object& target, const DataBlueprint* blueprint);
    /// The properties of GetAllProperties(false) that match, in that order;
    /// empty (no log) for nullptr. Loans, valid while the blueprints last.
    static std::vector<const DataBlueprintProperty*> GetPropertiesThatMatchBlueprint(const kiln::Object& target,
                                                                                     const DataBlueprint* blueprint);
    static bool HasPropertiesThatMatchBlueprint(const kiln::Object& target, const DataBlueprint* blueprint);
    /// Writes every matching property, root generation first and the
    /// blueprint's own last, so the lowest definer of a name wins; when two
    /// names target one member the later one wins. A single value is
    /// assigned; an array value replaces the list member's contents. Other
    /// properties are skipped silently. nullptr: the error "Blueprint is null!".
    static void SetValuesFromBlueprint(kiln::Object& target, const DataBlueprint* blueprint);
};

}  // namespace DataBlueprints
