/*
 * Converts between JSON values and typed fields: object references, float groups, enums, records
 * and colours. Readers signal failure by returning false with a message in an error string, while
 * FieldReadContext keeps the path that tells where a problem sits. Enum and record descriptions
 * live in process-wide tables filled through Add; Find runs RegisterEngine before it looks a type
 * up. Asset references go through function pointers that stay null until their setters install
 * them. Reflection's GetField and SetField sit on top: they find a field by name and run its write
 * or read function.
 */
#include "engine/core/FieldCodec.h"

#include "engine/EngineRegistration.h"
#include "engine/runtime/Debug.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <map>

namespace kiln {

bool FieldReadContext::ResolveReference(const Json& value, const TypeInfo* expected, Object*& outObject, std::string& error) {
    // Cleared first, so a failed read leaves null rather than an old pointer. A JSON null then
    // succeeds with that null as its result.
    outObject = nullptr;
    if (value.is_null()) return true;
    if (!value.is_object()) {
        error = "expected a reference object or null, found " + detail::JsonKind(value);
        return false;
    }
    // A negative or fractional id does not match and falls through to the asset form. When both
    // keys are usable, "instance" wins.
    if (auto it = value.find("instance"); it != value.end() && it->is_number_unsigned()) {
        outObject = detail::FindLive(it->get<InstanceID>());
        return true;   // a dead target reads as absent, as it would have been
    }
    if (auto it = value.find("asset"); it != value.end() && it->is_string()) {
        if (auto sub = value.find("sub"); sub != value.end()) {
            if (!sub->is_string()) {
                error = "'sub' must name an object inside asset '" + it->get<std::string>() + "', found " + detail::JsonKind(*sub);
                return false;
            }
            // The loader supplies the error text here, since it can tell a missing asset from a
            // missing sub-object; the plain asset case below composes its own.
            outObject = detail::LoadSubAssetForReference(it->get<std::string>(), sub->get<std::string>(), expected, error);
            return outObject != nullptr;
        }
        outObject = detail::LoadAssetForReference(it->get<std::string>(), expected);
        if (!outObject) {
            error = "asset '" + it->get<std::string>() + "' not found";
            return false;
        }
        return true;
    }
    error = "a reference here must be {\"asset\": path} or {\"instance\": id}";
    return false;
}

// Joins the location and the steps with ": ". With no location, a step for field 'keys' of an
// object, then element 2, then member time of record Key gives "<object>: field 'keys': element 2:
// Key.time".
std::string FieldReadContext::DescribePath() const {
    std::string text = _location;
    auto append = [&text](std::string_view part) {
        if (!text.empty()) text += ": ";
        text += part;
    };
    for (const PathStep& step : _path) {
        if (step.member.empty()) append("element " + std::to_string(step.element));
        else if (!step.record.empty()) append(std::string(step.record) + "." + std::string(step.member));
        else {
            // The object is named only when no location was given; otherwise the location takes
            // its place at the front.
            if (_location.empty() && step.object) append(step.object->ToString());
            append("field '" + std::string(step.member) + "'");
        }
    }
    return text;
}

// Logs the problem and returns normally, so the caller can leave out the bad part and read on.
void FieldReadContext::ReportSkippedPart(const std::string& problem) {
    const std::string path = DescribePath();
    Debug::LogError(path.empty() ? problem : path + ": " + problem);
}

Json FieldWriteContext::WriteReference(const Object* target) {
    if (!target) return nullptr;
    // This form refers to a live object by id: ResolveReference looks it up with FindLive and
    // yields null once the target is gone.
    return Json{{"instance", target->GetInstanceID()}};
}

namespace detail {
namespace {
AssetLoader gAssetLoader = nullptr;
SubAssetLoader gSubAssetLoader = nullptr;
AssetReferenceWriter gAssetReferenceWriter = nullptr;
}  // namespace
}  // namespace detail

// The asset hooks are set by the resources module's registration.
Json AssetFileWriteContext::WriteReference(const Object* target) {
    // Must come before the hook is tested, because registration is what installs it.
    detail::RegisterEngine();
    if (target && detail::gAssetReferenceWriter) {
        Json reference = detail::gAssetReferenceWriter(*target);
        // A null answer from the writer means it has no asset form for the target, which is then
        // written by instance id.
        if (!reference.is_null()) return reference;
    }
    return FieldWriteContext::WriteReference(target);
}

namespace detail {

void SetAssetLoader(AssetLoader loader) { gAssetLoader = loader; }

Object* LoadAssetForReference(const std::string& path, const TypeInfo* expected) {
    RegisterEngine();
    // With no loader installed the result is null, which ResolveReference reports as an asset that
    // was not found.
    return gAssetLoader ? gAssetLoader(path, expected) : nullptr;
}

void SetSubAssetLoader(SubAssetLoader loader) { gSubAssetLoader = loader; }

Object* LoadSubAssetForReference(const std::string& path, const std::string& subName, const TypeInfo* expected,
                                 std::string& error) {
    RegisterEngine();
    if (!gSubAssetLoader) {
        error = "asset '" + path + "' not found";
        return nullptr;
    }
    return gSubAssetLoader(path, subName, expected, error);
}

void SetAssetReferenceWriter(AssetReferenceWriter writer) { gAssetReferenceWriter = writer; }

std::string JsonKind(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::object: return "an object";
        case Json::value_t::array: return "an array";
        case Json::value_t::string: return "a string";
        case Json::value_t::boolean: return "a bool";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "an integer";
        case Json::value_t::number_float: return "a number";
        default: return "an unsupported value";
    }
}

// Takes an array of exactly count numbers or an object holding the given names; extra object
// members are ignored. Values are gathered locally and copied at the end, so out is unchanged on
// failure.
bool ReadFloats(const Json& j, float* out, int count, const char* const* names, std::string& error) {
    // Fixed room for four values, so count must not exceed 4.
    float values[4] = {};
    if (j.is_array()) {
        if (static_cast<int>(j.size()) != count) {
            error = "expected " + std::to_string(count) + " numbers, found " + std::to_string(j.size());
            return false;
        }
        for (int i = 0; i < count; ++i) {
            if (!j[i].is_number()) {
                error = "element " + std::to_string(i) + " is not a number";
                return false;
            }
            values[i] = j[i].get<float>();
        }
    } else if (j.is_object()) {
        for (int i = 0; i < count; ++i) {
            auto it = j.find(names[i]);
            if (it == j.end() || !it->is_number()) {
                error = std::string("member '") + names[i] + "' missing or not a number";
                return false;
            }
            values[i] = it->get<float>();
        }
    } else {
        error = "expected an array of " + std::to_string(count) + " numbers, found " + JsonKind(j);
        return false;
    }
    std::copy(values, values + count, out);
    return true;
}

Json WriteFloats(const float* values, int count) {
    Json array = Json::array();
    for (int i = 0; i < count; ++i) array.push_back(values[i]);
    return array;
}

namespace {
struct EnumTables {
    // A deque keeps its elements in place as it grows at the end, which the pointers in both maps
    // rely on.
    std::deque<EnumInfo> infos;
    std::map<std::type_index, const EnumInfo*> byType;
    std::map<std::string, const EnumInfo*, std::less<>> byName;
};
EnumTables& Enums() {
    // Created on first use and not deleted, so the tables work during static initialisation and
    // are still there during shutdown.
    static EnumTables* tables = new EnumTables();
    return *tables;
}
struct RecordTables {
    std::deque<RecordInfo> infos;
    // Pointers are mutable here, unlike the enum table, because Add hands out a record whose
    // fields are filled in afterwards.
    std::map<std::type_index, RecordInfo*> byType;
};
RecordTables& Records() {
    static RecordTables* tables = new RecordTables();
    return *tables;
}
}  // namespace

bool ReadEnum(std::type_index type, const Json& j, std::int64_t& out, std::string& error) {
    const EnumInfo* info = EnumRegistry::Find(type);
    // Integers pass without a check against the members, even for an unregistered type, so the
    // numbers WriteEnum falls back to can be read again.
    if (j.is_number_integer()) {
        out = j.get<std::int64_t>();
        return true;
    }
    if (j.is_string() && info) {
        if (info->ValueOf(j.get<std::string>(), out)) return true;
        error = "'" + j.get<std::string>() + "' is not a member of " + info->name;
        return false;
    }
    error = "expected an enumeration name or integer, found " + JsonKind(j);
    return false;
}

Json WriteEnum(std::type_index type, std::int64_t value) {
    const EnumInfo* info = EnumRegistry::Find(type);
    if (info)
        if (const std::string* name = info->NameOf(value)) return *name;
    return value;
}

bool ReadRecord(std::type_index type, void* record, const Json& j, FieldReadContext& context, std::string& error) {
    const RecordInfo* info = RecordRegistry::Find(type);
    if (!info) {
        error = "type is not a registered record";
        return false;
    }
    if (!j.is_object()) {
        error = "expected an object for " + info->name + ", found " + JsonKind(j);
        return false;
    }
    for (const FieldInfo& f : info->fields) {
        auto it = j.find(f.name);
        if (it == j.end()) continue;   // absent members keep their defaults
        // Stays in scope for the whole iteration, so a problem reported below carries this member
        // in its path.
        ReadStep step(context, {info->name, f.name, 0, nullptr});
        std::string problem;
        if (f.read(record, *it, context, problem)) continue;
        // Outside data: like an object's field, a bad member keeps its value
        // (each member reads into a copy first) and the others still read.
        if (context.skipsBadParts()) context.ReportSkippedPart(problem);
        else {
            // Prefixes build up through nested records, as in "Outer.inner: Inner.x: ...". Members
            // read before the failing one have already been written to record.
            error = info->name + "." + f.name + ": " + problem;
            return false;
        }
    }
    return true;
}

Json WriteRecord(std::type_index type, const void* record, FieldWriteContext& context) {
    const RecordInfo* info = RecordRegistry::Find(type);
    Json j = Json::object();
    // An unregistered type writes as an empty object, whereas ReadRecord rejects it with an error.
    if (!info) return j;
    for (const FieldInfo& f : info->fields) j[f.name] = f.write(record, context);
    return j;
}

}  // namespace detail

// When several members share a value, the one declared first is returned: Add sorts by value with
// a stable sort, which keeps aliases in their declared order.
const std::string* EnumInfo::NameOf(std::int64_t value) const {
    for (const auto& [name, v] : members)
        if (v == value) return &name;
    return nullptr;
}

bool EnumInfo::ValueOf(std::string_view memberName, std::int64_t& outValue, bool ignoreCase) const {
    for (const auto& [name, v] : members) {
        // The four-iterator std::equal also compares lengths, so a prefix does not match. The
        // casts matter because std::tolower is undefined for negative char values.
        const bool same = ignoreCase ? std::equal(name.begin(), name.end(), memberName.begin(), memberName.end(),
                                                  [](char a, char b) { return std::tolower((unsigned char)a) == std::tolower((unsigned char)b); })
                                     : name == memberName;
        if (same) {
            outValue = v;
            return true;
        }
    }
    return false;
}

namespace EnumRegistry {
const EnumInfo* Find(std::type_index type) {
    // Add leaves this call out, so adding a type does not itself start the engine's registration.
    detail::RegisterEngine();
    auto& t = detail::Enums();
    auto it = t.byType.find(type);
    return it == t.byType.end() ? nullptr : it->second;
}
const EnumInfo* Find(std::string_view name) {
    detail::RegisterEngine();
    auto& t = detail::Enums();
    auto it = t.byName.find(name);
    return it == t.byName.end() ? nullptr : it->second;
}
const EnumInfo& Add(std::type_index type, EnumInfo info) {
    auto& t = detail::Enums();
    // A repeated registration returns the stored entry and drops the new info.
    if (auto it = t.byType.find(type); it != t.byType.end()) return *it->second;
    std::stable_sort(info.members.begin(), info.members.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    const EnumInfo& stored = t.infos.emplace_back(std::move(info));
    t.byType.emplace(type, &stored);
    // If two types share a name, emplace keeps the first for lookup by name; both can still be
    // found by type.
    t.byName.emplace(stored.name, &stored);
    return stored;
}
}  // namespace EnumRegistry

namespace RecordRegistry {
const RecordInfo* Find(std::type_index type) {
    detail::RegisterEngine();
    auto& t = detail::Records();
    auto it = t.byType.find(type);
    return it == t.byType.end() ? nullptr : it->second;
}
RecordInfo& Add(std::type_index type, std::string name) {
    auto& t = detail::Records();
    // A second call returns the existing record with the fields it already has, and ignores the
    // new name.
    if (auto it = t.byType.find(type); it != t.byType.end()) return *it->second;
    RecordInfo& stored = t.infos.emplace_back(RecordInfo{std::move(name), {}});
    t.byType.emplace(type, &stored);
    return stored;
}
}  // namespace RecordRegistry

bool FieldCodec<Color>::Read(const Json& j, Color& out, FieldReadContext&, std::string& error) {
    static const char* const names[] = {"r", "g", "b", "a"};
    // Three numbers mean an opaque colour: [1, 0.5, 0] is read as [1, 0.5, 0, 1]. The object form
    // has no such default and needs all four members.
    if (j.is_array() && j.size() == 3) {
        Json withAlpha = j;
        withAlpha.push_back(1.0f);
        return detail::ReadFloats(withAlpha, &out.r, 4, names, error);
    }
    if (j.is_string()) {   // "#RRGGBB" or "#RRGGBBAA"
        const std::string s = j.get<std::string>();
        // The digits are checked first because std::stoi throws on text it cannot convert and
        // would accept a partly valid pair.
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
            std::all_of(s.begin() + 1, s.end(), [](char c) { return std::isxdigit((unsigned char)c) != 0; })) {
            // Turns two hex digits into 0..1. "#FF8000" gives 255/255 = 1, 128/255 = about 0.502
            // and 0, with alpha 1 because the text has 7 characters.
            auto byte = [&](std::size_t at) { return std::stoi(s.substr(at, 2), nullptr, 16) / 255.0f; };
            out = Color(byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f);
            return true;
        }
        error = "colour text must be #RRGGBB or #RRGGBBAA";
        return false;
    }
    // Writes through &out.r as four floats in a row, so Color must keep r, g, b, a adjacent and in
    // that order.
    return detail::ReadFloats(j, &out.r, 4, names, error);
}

namespace Reflection {

Json GetField(const Object& object, std::string_view fieldName) {
    const FieldInfo* field = object.GetType().FindField(fieldName);
    // An unknown field gives JSON null, the same result as a null reference, so callers cannot
    // tell the two apart from the value.
    if (!field) return nullptr;
    FieldWriteContext context;
    return field->write(&object, context);
}

bool SetField(Object& object, std::string_view fieldName, const Json& value, std::string* error) {
    const FieldInfo* field = object.GetType().FindField(fieldName);
    std::string reason;
    if (!field) reason = object.GetType().fullName() + " has no registered field '" + std::string(fieldName) + "'";
    else {
        FieldReadContext context;
        // On failure the codec's message is left in reason and shares the exit below with the
        // unknown-field case; error may be null when the caller needs just the result.
        if (field->read(&object, value, context, reason)) return true;
    }
    if (error) *error = reason;
    return false;
}

}  // namespace Reflection
}  // namespace kiln
