/*
 * Keeps the blueprints in one vector and finds them by linear search: the name and identity
 * lookups each wrap their test in a predicate and pass it to the same IndexOf, so the first match
 * wins. Attachment runs in two steps. Each blueprint is first given this list, then the parent
 * names are walked to find loops; the walk relies on the first step, because a blueprint finds its
 * parent through its list.
 */
#include "actors/blueprints/DataBlueprintList.h"

#include "engine/core/FieldCodec.h"
#include "engine/runtime/Debug.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>

namespace DataBlueprints {

namespace {

const bool kRegistered = DataBlueprintList::RegisterType();

}  // namespace

bool DataBlueprintList::RegisterType() {
    static const bool registered = [] {
        DataBlueprint::RegisterType();
        return kiln::RegisterRecord<DataBlueprintList>("DataBlueprints.DataBlueprintList", [](auto& record) {
            record.Field("_listInternal", &DataBlueprintList::_listInternal);
        });
    }();
    return registered;
}

const DataBlueprint& DataBlueprintList::operator[](int index) const {
    (void)kRegistered;
    if (index < 0 || index >= Count()) throw std::out_of_range("DataBlueprintList: index out of range");
    return _listInternal[static_cast<std::size_t>(index)];
}

const DataBlueprint* DataBlueprintList::GetBlueprint(std::string_view name) const {
    // Turned away before the search, so an empty name gives nullptr even when a stored blueprint
    // has an empty name.
    if (name.empty()) return nullptr;
    const int index = IndexOf(name);
    return index < 0 ? nullptr : &_listInternal[static_cast<std::size_t>(index)];
}

int DataBlueprintList::IndexOf(std::string_view name) const {
    return IndexOf([name](const DataBlueprint& blueprint) { return blueprint._name == name; });
}

int DataBlueprintList::IndexOf(const std::function<bool(const DataBlueprint&)>& match) const {
    if (!match) return -1;
    const auto found = std::find_if(_listInternal.begin(), _listInternal.end(), match);
    return found == _listInternal.end() ? -1 : static_cast<int>(found - _listInternal.begin());
}

int DataBlueprintList::IndexOf(const DataBlueprint* item) const {
    return IndexOf([item](const DataBlueprint& blueprint) { return &blueprint == item; });
}

void DataBlueprintList::CopyTo(std::vector<DataBlueprint>& array, int arrayIndex) const {
    // With 3 blueprints and arrayIndex 2 the array needs at least 5 entries; it is never grown
    // here. The negative test comes first because the cast would turn -1 into a huge size.
    if (arrayIndex < 0 || static_cast<std::size_t>(arrayIndex) + _listInternal.size() > array.size())
        throw std::out_of_range("DataBlueprintList: the array is too small");
    std::copy(_listInternal.begin(), _listInternal.end(), array.begin() + arrayIndex);
}

void DataBlueprintList::OnBlueprintManagerInitialise() {
    for (DataBlueprint& blueprint : _listInternal) blueprint.OnBlueprintManagerInitialise(this);
    ReportParentLoops();
}

void DataBlueprintList::ReportParentLoops() const {
    for (int start = 0; start < Count(); ++start) {
        const DataBlueprint* first = &_listInternal[static_cast<std::size_t>(start)];
        std::vector<const DataBlueprint*> chain{first};
        const DataBlueprint* next = first->GetParent();
        // Stops at a root or at the first repeat. Take the list A, B, D with A -> B -> A and D ->
        // A. From A the walk returns to A and is reported. From B it also closes, but A has the
        // lower index, so B is skipped. From D it stops at A, which is not D, so D is no member of
        // the loop.
        while (next && std::find(chain.begin(), chain.end(), next) == chain.end()) {
            chain.push_back(next);
            next = next->GetParent();
        }
        // Report a loop only from its first member, so each loop is named once.
        if (next != first) continue;
        const bool isFirstOfLoop = std::all_of(chain.begin(), chain.end(),
                                               [&](const DataBlueprint* member) { return IndexOf(member) >= start; });
        if (!isFirstOfLoop) continue;
        std::string names;
        for (const DataBlueprint* member : chain) names += member->_name + " -> ";
        kiln::Debug::LogError(std::string(LOG_TAG) + "Parent chain loops: " + names + first->_name);
    }
}

}  // namespace DataBlueprints
