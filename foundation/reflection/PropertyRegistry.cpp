/*
 * Keeps one list of properties in registration order, each tied to its class by the address of its
 * TypeInfo. Add replaces or appends entries; the queries scan the list from the start and hand out
 * pointers into it.
 */
#include "foundation/reflection/PropertyRegistry.h"

#include <deque>

namespace PelkoEngine::PropertyRegistry {

namespace {

struct Entry {
    const kiln::TypeInfo* owner;
    PropertyInfo info;
};

// A deque keeps the addresses handed out stable while later classes register.
std::deque<Entry>& Entries() {
    // Created on first use, so static initialisers can register in any order, and never deleted,
    // so it outlasts static destruction.
    static std::deque<Entry>* entries = new std::deque<Entry>();
    return *entries;
}

}  // namespace

void Add(const kiln::TypeInfo& owner, PropertyInfo property) {
    for (Entry& entry : Entries()) {
        if (entry.owner == &owner && entry.info.name == property.name) {
            // Assigning in place keeps the entry's position and address, so pointers handed out
            // earlier now show the new property.
            entry.info = std::move(property);
            return;
        }
    }
    Entries().push_back(Entry{&owner, std::move(property)});
}

std::vector<const PropertyInfo*> OwnProperties(const kiln::TypeInfo& owner) {
    std::vector<const PropertyInfo*> result;
    for (const Entry& entry : Entries())
        if (entry.owner == &owner) result.push_back(&entry.info);
    return result;
}

std::vector<const PropertyInfo*> AllProperties(const kiln::TypeInfo& owner) {
    std::vector<const PropertyInfo*> result;
    if (owner.base()) result = AllProperties(*owner.base());
    for (const PropertyInfo* property : OwnProperties(owner)) result.push_back(property);
    return result;
}

std::vector<const PropertyInfo*> All() {
    std::vector<const PropertyInfo*> result;
    for (const Entry& entry : Entries()) result.push_back(&entry.info);
    return result;
}

}  // namespace PelkoEngine::PropertyRegistry
