/*
 * Holds the process-wide table of reflected types and answers lookups by name, by C++ type and
 * along base chains. AddType normalizes the written name, creates one entry per C++ type and
 * indexes it; factory and fields are added to that entry afterwards. The public lookups first call
 * RegisterEngine, then read the same shared registry. Entries are never removed, so pointers to
 * them can be kept.
 */
#include "engine/core/TypeInfo.h"

#include "engine/EngineRegistration.h"
#include "engine/core/Object.h"
#include "engine/runtime/Debug.h"

#include <cxxabi.h>

#include <cstdlib>
#include <deque>
#include <map>
#include <ostream>

namespace kiln {

namespace {
// Both maps point into the deque, whose emplace_back never moves existing elements; a vector would
// leave them dangling as it grew. The transparent std::less<> lets Find search with a string_view
// without building a string.
struct Registry {
    std::deque<TypeInfo> types;                           // stable addresses
    std::map<std::string, const TypeInfo*, std::less<>> byName;
    std::map<std::type_index, const TypeInfo*> byCppType;
};
Registry& TheRegistry() {
    // Created on first use and deliberately never deleted, so it works for registrations during
    // static initialization and for lookups during shutdown.
    static Registry* registry = new Registry();
    return *registry;
}
}  // namespace

std::ostream& operator<<(std::ostream& out, const FieldTypeName& name) { return out << name.Text(); }

TypeInfo::TypeInfo(std::string fullName, const TypeInfo* base, std::type_index cppType)
    : _fullName(std::move(fullName)), _base(base), _cppType(cppType) {
    // The last '.' outside template arguments: "A.B<C.D>" is short "B<C.D>".
    std::size_t dot = std::string::npos;
    int depth = 0;
    for (std::size_t i = 0; i < _fullName.size(); ++i) {
        // Only dots at depth 0 count and the last one wins, so "a.b.C" gives "C". A name without
        // such a dot is its own short name.
        if (_fullName[i] == '<') ++depth;
        else if (_fullName[i] == '>') --depth;
        else if (_fullName[i] == '.' && depth == 0) dot = i;
    }
    _shortName = dot == std::string::npos ? _fullName : _fullName.substr(dot + 1);
}

bool TypeInfo::IsA(const TypeInfo& other) const {
    // Comparing addresses is enough because AddType keeps one entry per C++ type.
    for (const TypeInfo* t = this; t; t = t->_base)
        if (t == &other) return true;
    return false;
}

std::unique_ptr<Object> TypeInfo::Create() const { return _factory ? _factory() : nullptr; }

// The pointers refer to elements of each type's field vector, so a later AddField on one of those
// types can invalidate them.
std::vector<const FieldInfo*> TypeInfo::AllFields() const {
    std::vector<const FieldInfo*> result;
    if (_base) result = _base->AllFields();
    for (const FieldInfo& f : _fields) result.push_back(&f);
    return result;
}

// Searches from the derived type upwards, so a field hides a base field of the same name;
// AllFields lists both.
const FieldInfo* TypeInfo::FindField(std::string_view name) const {
    for (const TypeInfo* t = this; t; t = t->_base)
        for (const FieldInfo& f : t->_fields)
            if (f.name == name) return &f;
    return nullptr;
}

// Lookups see every engine type, however few engine files a program links.
namespace TypeRegistry {
const TypeInfo* Find(std::string_view name) {
    detail::RegisterEngine();
    Registry& r = TheRegistry();
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : it->second;
}
const TypeInfo* Find(std::type_index cppType) {
    detail::RegisterEngine();
    Registry& r = TheRegistry();
    auto it = r.byCppType.find(cppType);
    return it == r.byCppType.end() ? nullptr : it->second;
}
// Includes types registered as unnamed, which a lookup by name cannot find.
std::vector<const TypeInfo*> All() {
    detail::RegisterEngine();
    std::vector<const TypeInfo*> result;
    for (const TypeInfo& t : TheRegistry().types) result.push_back(&t);
    return result;
}
}  // namespace TypeRegistry

namespace detail {

namespace {
// "a::b::C" -> "a.b.C": the registry's form of a qualified C++ name.
std::string DottedName(const std::string& name) {
    std::string result;
    result.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Only a pair of colons becomes a dot, and the extra increment skips the second one; a
        // single colon is copied as it is.
        if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            result += '.';
            ++i;
        } else {
            result += name[i];
        }
    }
    return result;
}

// "PelkoEngine::Ads::AdFacade" -> "PelkoEngine.Ads.AdFacade"; "kiln::" and a
// leading "::" are dropped, spaces go.
std::string RegisteredName(std::string_view written) {
    std::string name;
    name.reserve(written.size());
    for (char c : written)
        if (c != ' ') name += c;
    // The leading "::" has to go first, or "::kiln::Scene" would not match the next test; together
    // they leave "Scene". A "kiln::" further inside the name stays.
    if (name.rfind("::", 0) == 0) name.erase(0, 2);
    if (name.rfind("kiln::", 0) == 0) name.erase(0, 6);
    return DottedName(name);
}

// Indexes `name` for `info` unless another class holds it already.
void IndexName(Registry& r, const std::string& name, const TypeInfo& info) {
    // emplace leaves an existing entry alone. If A.Job and then B.Job register, "Job" keeps
    // finding A.Job and the clash is logged, while B.Job is still found by its full name and C++
    // type.
    auto [it, added] = r.byName.emplace(name, &info);
    if (added || it->second == &info) return;
    Debug::LogError("Type registry: " + info.fullName() + " and " + it->second->fullName() + " both register the name '" +
                    name + "'; '" + name + "' keeps naming " + it->second->fullName() + ". Rename one of the classes.");
}
}  // namespace

TypeInfo& AddType(std::string_view writtenName, const TypeInfo* base, std::type_index cppType, bool unnamed) {
    Registry& r = TheRegistry();
    // Makes repeated registration harmless: the first entry comes back and the new name and base
    // are ignored. The cast is valid because the entries in the deque are not const.
    if (auto it = r.byCppType.find(cppType); it != r.byCppType.end()) return const_cast<TypeInfo&>(*it->second);
    TypeInfo& info = r.types.emplace_back(RegisteredName(writtenName), base, cppType);
    r.byCppType.emplace(cppType, &info);
    if (unnamed) return info;
    IndexName(r, info.fullName(), info);
    if (info.shortName() != info.fullName()) IndexName(r, info.shortName(), info);
    return info;
}

// The null base ends every walk up a base chain.
const TypeInfo& RegisterRootType() { return AddType("Object", nullptr, typeid(Object)); }

std::string FullTypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer that the caller must free, or null on failure, in
    // which case the raw type name is used and free does nothing.
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : type.name();
    std::free(demangled);
    if (name.rfind("kiln::", 0) == 0) name = name.substr(6);   // engine types read as the engine's own
    return DottedName(name);
}

}  // namespace detail
}  // namespace kiln
