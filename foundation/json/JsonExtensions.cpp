/*
 * Reads, combines and writes JSON trees through free functions that accept nodes that may be
 * absent. Lookups narrow a pointer step by step and yield nullptr as soon as a shape does not fit;
 * the typed reads take such a pointer, zero their output, then switch on the node's kind, with
 * texts going through one strict number parser. Merging and adding work from private copies so
 * that source and target may overlap. Writing goes through a single shared writer slot: BeginJson
 * fills it, EndJson empties it, and SafeToJson uses that same pair around the recursive
 * WriteJsonData.
 */
#include "foundation/json/JsonExtensions.h"

#include "engine/resources/FileText.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/EngineContext.h"

#include "foundation/json/JsonReader.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <system_error>

namespace Extensions {

using PelkoEngine::GetJsonType;
using PelkoEngine::JsonType;
using PelkoEngine::JsonWriter;

namespace {

// The shared document of BeginJson/EndJson. The writer holds the text.
struct SharedJson {
    // Non-null exactly while a document is open; BeginJson and EndJson test this pointer and keep
    // no separate flag.
    std::unique_ptr<JsonWriter> writer;
    // Remembers whether EndJson owes an object end to match the start that BeginJson wrote.
    bool isBeginObject = false;
};
kiln::ContextSlot<SharedJson> gSharedJson;

// Treats a missing node and a node holding JSON null alike, so the typed reads refuse both with
// one test.
bool IsPresent(const kiln::Json* node) { return node && !node->is_null(); }

// Returns a view into the caller's text without copying, so the result lives only as long as that
// text. A text of blanks alone becomes empty.
std::string_view Trim(std::string_view text) {
    // The blanks are listed instead of asking isspace, which depends on the locale and is
    // undefined for negative char values.
    auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// A leading '+' is allowed where from_chars takes none, but "+-1" is no number.
bool StripPlus(std::string_view& text) {
    // Empty text passes here, so the caller has to test for emptiness itself. A lone "+" fails at
    // the end instead, because nothing is left after the sign.
    if (text.empty() || text.front() != '+') return true;
    text.remove_prefix(1);
    return !text.empty() && text.front() != '-';
}

// Writes `out` only on full success, so the zero a caller stored beforehand survives a failure. "
// +7 " is trimmed, loses its plus and gives 7; "+ 7" fails because from_chars skips no blanks.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
    text = Trim(text);
    if (!StripPlus(text) || text.empty()) return false;
    T value{};
    const char* end = text.data() + text.size();
    const std::from_chars_result result = std::from_chars(text.data(), end, value);
    // Two separate failures: `ec` reports no number or one beyond the target's range, while `ptr`
    // short of the end means trailing characters. "12abc" parses as 12 without an error and is
    // refused only by the second test.
    if (result.ec != std::errc() || result.ptr != end) return false;
    out = value;
    return true;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    // Sizes are compared first because std::equal with three iterators reads as many characters
    // from `b` as `a` has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for negative values other than EOF, which a plain char can
               // hold for non-ASCII bytes; hence the casts.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Leaves `out` alone when the text is neither word, so TryGetBoolValue can go on to try the same
// text as a number.
bool ParseBool(std::string_view text, bool& out) {
    text = Trim(text);
    if (EqualsIgnoreCase(text, "true")) {
        out = true;
        return true;
    }
    if (EqualsIgnoreCase(text, "false")) {
        out = false;
        return true;
    }
    return false;
}

// The value of an Int or Long node (never an unsigned beyond int64: that is a Double).
std::int64_t IntegerOf(const kiln::Json& node) {
    return node.is_number_unsigned() ? static_cast<std::int64_t>(node.get<std::uint64_t>()) : node.get<std::int64_t>();
}

bool IsInteger(JsonType type) { return type == JsonType::Int || type == JsonType::Long; }

// Gives nullptr for a bad parent, a missing member or a null one, and the value forms turn that
// into a reset output and false.
const kiln::Json* Child(const kiln::Json* parentData, std::string_view childKey) { return TryGet(parentData, childKey); }

}  // namespace

// ---- Lookups ---------------------------------------------------------------

const kiln::Json* TryGet(const kiln::Json* data, std::string_view key) {
    if (!data || !data->is_object()) return nullptr;
    auto it = data->find(key);
    if (it == data->end() || it->is_null()) return nullptr;
    return &*it;
}

kiln::Json* TryGet(kiln::Json* data, std::string_view key) {
    // Casting const away is sound because the node came in through a non-const pointer; the const
    // overload only lent its search.
    return const_cast<kiln::Json*>(TryGet(static_cast<const kiln::Json*>(data), key));
}

const kiln::Json* TryGet(const kiln::Json* data, std::string_view key, JsonType kind) {
    const kiln::Json* member = TryGet(data, key);
    return member && GetJsonType(*member) == kind ? member : nullptr;
}

const kiln::Json* JsonAtPath(const kiln::Json* root, std::string_view path) {
    // Starts with one empty name so that characters always have a name to go to. "a.b/c" gives a,
    // b, c; "a..b" gives a, an empty name, b; an empty path gives one empty name.
    std::vector<std::string> nodes(1);
    for (char c : path) {
        if (c == '.' || c == '/')
            nodes.emplace_back();
        else
            nodes.back().push_back(c);
    }
    return JsonAtPath(root, nodes, 0);
}

// Steps go through TryGet, which accepts objects only, so a path cannot index into an array: a
// name such as "0" applied to an array gives nullptr.
const kiln::Json* JsonAtPath(const kiln::Json* root, const std::vector<std::string>& nodes, int startIndex) {
    // Checked before the cast below, which would turn a negative index into a huge one and make
    // the walk silently answer `root`.
    if (startIndex < 0) throw std::out_of_range("JsonAtPath: startIndex is negative");
    const kiln::Json* node = root;
    for (std::size_t i = static_cast<std::size_t>(startIndex); i < nodes.size() && node; ++i) node = TryGet(node, nodes[i]);
    return node;
}

std::string TryGetString(const kiln::Json* data, std::string_view key, std::string defaultValue) {
    const kiln::Json* member = TryGet(data, key, JsonType::String);
    return member ? member->get<std::string>() : std::move(defaultValue);
}

// The kind must match exactly: a Long gives the default value instead of being cut to 32 bits.
// TryGetIntChildValue is the form that converts.
std::int32_t TryGetInt(const kiln::Json* data, std::string_view key, std::int32_t defaultValue) {
    const kiln::Json* member = TryGet(data, key, JsonType::Int);
    return member ? static_cast<std::int32_t>(IntegerOf(*member)) : defaultValue;
}

// An integer member does not count as a Double: for 3 the default value comes back, for 3.0 the
// member's value.
double TryGetDouble(const kiln::Json* data, std::string_view key, double defaultValue) {
    const kiln::Json* member = TryGet(data, key, JsonType::Double);
    return member ? member->get<double>() : defaultValue;
}

bool TryGetBool(const kiln::Json* data, std::string_view key, bool defaultValue) {
    const kiln::Json* member = TryGet(data, key, JsonType::Boolean);
    return member ? member->get<bool>() : defaultValue;
}

// ---- Typed reads -----------------------------------------------------------

bool TryGetStringValue(const kiln::Json* data, std::optional<std::string>& out, bool allowNonString) {
    // Reset before any test so that an early return cannot leave a caller's old text behind.
    out.reset();
    if (!IsPresent(data)) return false;
    switch (GetJsonType(*data)) {
        case JsonType::String:
            out = data->get<std::string>();
            return true;
        case JsonType::None:
            return false;
        default:
            break;
    }
    // Strings have already returned above, so the flag matters only for the other kinds.
    if (!allowNonString) return false;
    switch (GetJsonType(*data)) {
        case JsonType::Int:
        case JsonType::Long:
            out = PelkoEngine::detail::IntegerText(IntegerOf(*data));
            break;
        case JsonType::Double:
            out = PelkoEngine::detail::DoubleText(data->get<double>());
            break;
        case JsonType::Boolean:
            out = PelkoEngine::detail::BoolText(data->get<bool>());
            break;
        default:
            // With the default handler, dump throws on text that is not valid UTF-8. Replacing the
            // bad bytes keeps this read from throwing on outside data.
            out = data->dump(-1, ' ', false, kiln::Json::error_handler_t::replace);
            break;
    }
    return true;
}

// Tries the kinds in order: a real boolean needs no flag, an integer needs `allowInt`, a text
// needs `allowString`. A numeric text needs both flags: "0" then succeeds with false, while "1.5"
// fails because the number parser wants an integer to the end.
bool TryGetBoolValue(const kiln::Json* data, bool& out, bool allowString, bool allowInt) {
    out = false;
    if (!IsPresent(data)) return false;
    const JsonType type = GetJsonType(*data);
    if (type == JsonType::Boolean) {
        out = data->get<bool>();
        return true;
    }
    if (IsInteger(type) && allowInt) {
        out = IntegerOf(*data) != 0;
        return true;
    }
    if (type != JsonType::String || !allowString) return false;
    const std::string& text = data->get_ref<const std::string&>();
    if (ParseBool(text, out)) return true;
    if (!allowInt) return false;
    std::int64_t number = 0;  // a 32-bit text is a 64-bit one too
    if (!ParseNumber(text, number)) return false;
    out = number != 0;
    return true;
}

namespace {

// Shared body of TryGetIntValue and TryGetLongValue; the width of `Int` sets the range tests and
// the range the text parser accepts.
template <class Int>
bool TryGetIntegerValue(const kiln::Json* data, Int& out, bool allowDouble, bool allowString, bool allowBool) {
    out = 0;
    if (!IsPresent(data)) return false;
    switch (GetJsonType(*data)) {
        case JsonType::Int:
        case JsonType::Long: {
            const std::int64_t value = IntegerOf(*data);
            // For the 32-bit form this refuses 3000000000 instead of letting the cast wrap. For
            // the 64-bit form it can never be true.
            if (value < std::numeric_limits<Int>::min() || value > std::numeric_limits<Int>::max()) return false;
            out = static_cast<Int>(value);
            return true;
        }
        case JsonType::Double: {
            if (!allowDouble) return false;
            const double value = data->get<double>();
            // Both bounds are exact doubles; the upper one is 2^31 or 2^63, outside the range.
            const double low = static_cast<double>(std::numeric_limits<Int>::min());
            const double high = -low;
            // 2147483647 is exact as a double, so the 32-bit form can compare with <=; this
            // refuses 2147483647.5 even though it would truncate into range. The largest int64
            // rounds up to 2^63 as a double, so the 64-bit form needs the strict bound. Casting an
            // out-of-range double is undefined, so the test must come before the cast.
            const bool isInRange = sizeof(Int) == 4
                                       ? value >= low && value <= static_cast<double>(std::numeric_limits<Int>::max())
                                       : value >= low && value < high;
            if (!isInRange) return false;  // NaN included
            // The cast drops the fraction: 2.9 gives 2 and -2.9 gives -2.
            out = static_cast<Int>(value);
            return true;
        }
        case JsonType::String:
            // The text is parsed directly as an integer, so "2.5" fails even with `allowDouble`:
            // parsing stops at the point, before the end of the text.
            return allowString && ParseNumber(data->get_ref<const std::string&>(), out);
        case JsonType::Boolean:
            if (!allowBool) return false;
            out = data->get<bool>() ? 1 : 0;
            return true;
        default:
            return false;
    }
}

}  // namespace

bool TryGetIntValue(const kiln::Json* data, std::int32_t& out, bool allowDouble, bool allowString, bool allowBool) {
    return TryGetIntegerValue(data, out, allowDouble, allowString, allowBool);
}

bool TryGetLongValue(const kiln::Json* data, std::int64_t& out, bool allowDouble, bool allowString, bool allowBool) {
    return TryGetIntegerValue(data, out, allowDouble, allowString, allowBool);
}

bool TryGetFloatValue(const kiln::Json* data, float& out, bool allowString) {
    out = 0.0f;
    if (!IsPresent(data)) return false;
    switch (GetJsonType(*data)) {
        case JsonType::Int:
        case JsonType::Long:
            // A float holds 24 significant bits, so large integers round: 16777217 becomes
            // 16777216. This still counts as success.
            out = static_cast<float>(IntegerOf(*data));
            return true;
        case JsonType::Double: {
            const double value = data->get<double>();
            // Written as a negated <= so that NaN, for which every comparison is false, is refused
            // along with infinities and values such as 1e39.
            if (!(std::fabs(value) <= 3.4028235e38)) return false;
            // Just above FLT_MAX still rounds to it; clamp so the conversion stays defined.
            out = static_cast<float>(std::clamp(value, static_cast<double>(-FLT_MAX), static_cast<double>(FLT_MAX)));
            return true;
        }
        case JsonType::String:
            // The range test above covers number nodes only. A text goes to from_chars, which
            // accepts "NaN" and "Infinity" and reports a text such as "1e39" as out of range.
            return allowString && ParseNumber(data->get_ref<const std::string&>(), out);
        default:
            return false;
    }
}

bool TryGetDoubleValue(const kiln::Json* data, double& out, bool allowString) {
    out = 0.0;
    if (!IsPresent(data)) return false;
    switch (GetJsonType(*data)) {
        case JsonType::Int:
        case JsonType::Long:
            // Integers beyond 2^53 may round: 9007199254740993 becomes 9007199254740992.
            out = static_cast<double>(IntegerOf(*data));
            return true;
        case JsonType::Double:
            out = data->get<double>();
            return true;
        case JsonType::String:
            return allowString && ParseNumber(data->get_ref<const std::string&>(), out);
        default:
            return false;
    }
}

// This and the child forms below look the member up and hand the result to the matching value
// form, so the flags and the reset of `out` behave the same there.
bool TryGetStringChildValue(const kiln::Json* parentData, std::string_view childKey, std::optional<std::string>& out,
                            bool allowNonString) {
    return TryGetStringValue(Child(parentData, childKey), out, allowNonString);
}

bool TryGetBoolChildValue(const kiln::Json* parentData, std::string_view childKey, bool& out, bool allowString, bool allowInt) {
    return TryGetBoolValue(Child(parentData, childKey), out, allowString, allowInt);
}

bool TryGetIntChildValue(const kiln::Json* parentData, std::string_view childKey, std::int32_t& out, bool allowDouble,
                         bool allowString, bool allowBool) {
    return TryGetIntValue(Child(parentData, childKey), out, allowDouble, allowString, allowBool);
}

bool TryGetLongChildValue(const kiln::Json* parentData, std::string_view childKey, std::int64_t& out, bool allowDouble,
                          bool allowString, bool allowBool) {
    return TryGetLongValue(Child(parentData, childKey), out, allowDouble, allowString, allowBool);
}

bool TryGetFloatChildValue(const kiln::Json* parentData, std::string_view childKey, float& out, bool allowString) {
    return TryGetFloatValue(Child(parentData, childKey), out, allowString);
}

bool TryGetDoubleChildValue(const kiln::Json* parentData, std::string_view childKey, double& out, bool allowString) {
    return TryGetDoubleValue(Child(parentData, childKey), out, allowString);
}

// ---- Tree operations -------------------------------------------------------

std::optional<kiln::Json> LoadJson(std::string_view json, std::string* outError) {
    // Cleared first, so a caller that reuses its string can tell an empty text (nullopt, no error)
    // from a parse failure (nullopt with a reason).
    if (outError) outError->clear();
    if (json.empty()) return std::nullopt;
    // The tree is walked recursively later (copies, dumps, merges): the
    // engine's reader refuses outside text nested deep enough to exhaust the stack.
    kiln::Json parsed;
    std::string error;
    if (kiln::ParseJsonText(json, parsed, error)) return parsed;
    if (outError)
        *outError = error;
    else
        kiln::Debug::LogError(std::string(LOG_TAG) + "LoadJson: " + error);
    return std::nullopt;
}

std::optional<kiln::Json> DeepCopyJson(const kiln::Json* src) {
    if (!src) return std::nullopt;
    return *src;
}

kiln::Json MergeJsonObjects(const kiln::Json* objA, const kiln::Json* objB) {
    if (objA && objA->is_object()) {
        kiln::Json merged = *objA;
        // The answer is ignored on purpose: when B is absent or no object, nothing is merged and
        // the plain copy of A is the result.
        MergeJsonObjectChildren(&merged, objB);
        return merged;
    }
    if (objB && objB->is_object()) return *objB;
    return kiln::Json::object();
}

namespace {

// Merging {"b":{"y":2},"c":3} into {"a":1,"b":{"x":1}} gives {"a":1,"b":{"x":1,"y":2},"c":3}. A
// null in B is a value like any other here and overwrites A's member. `b` must not lie inside `a`,
// because adding members moves them; MergeJsonObjectChildren sees to that with its copy.
void MergeChildren(kiln::Json& a, const kiln::Json& b) {
    for (const auto& [key, value] : b.items()) {
        auto existing = a.find(key);
        if (value.is_object() && existing != a.end() && existing->is_object())
            MergeChildren(*existing, value);
        else
            a[key] = value;
    }
}

}  // namespace

bool MergeJsonObjectChildren(kiln::Json* objA, const kiln::Json* objB) {
    if (!objA || !objB || !objA->is_object() || !objB->is_object()) return false;
    // B may live inside A, where growing A would move it: merge from a copy.
    const kiln::Json b = *objB;
    MergeChildren(*objA, b);
    return true;
}

void TryRemove(kiln::Json* thisData, std::string_view key) {
    if (!thisData || !thisData->is_object()) return;
    auto it = thisData->find(key);
    if (it != thisData->end()) thisData->erase(it);
}

// Takes a pointer obtained from this same container, for example by TryGet. An equal sibling at
// another address stays.
void TryRemove(kiln::Json* thisData, const kiln::Json* childData) {
    if (!thisData || !childData || !(thisData->is_object() || thisData->is_array())) return;
    for (auto it = thisData->begin(); it != thisData->end(); ++it) {
        if (&*it == childData) {
            // Erasing invalidates the iterator and shifts later nodes, so the loop must end here;
            // `childData` no longer points at the removed node afterwards.
            thisData->erase(it);
            return;
        }
    }
}

// Unlike MergeJsonObjectChildren this does not descend: a nested object in `root` replaces the one
// in `data` whole. A null `data` turns into an object at the first assignment, so it stays null
// when `root` has no members.
void AddChildren(kiln::Json& data, const kiln::Json& root) {
    if (!root.is_object() || !(data.is_object() || data.is_null())) return;
    const kiln::Json members = root;  // `root` may be `data` or lie inside it
    for (const auto& [key, value] : members.items()) data[key] = value;
}

// Members holding null are passed on too, unlike with TryGet, so the action has to expect them. An
// empty `action` is refused up front, since calling it would throw.
void Enumerate(const kiln::Json* data, const std::function<void(const std::string& key, const kiln::Json& node)>& action) {
    if (!data || !data->is_object() || !action) return;
    for (const auto& [key, value] : data->items()) action(key, value);
}

// ---- Writing ---------------------------------------------------------------

JsonWriter* BeginJson(bool isBeginObject, bool isWantValidate) {
    if (gSharedJson->writer) {
        kiln::Debug::LogError("BeginJson: need to EndJson() first!");
        return nullptr;
    }
    gSharedJson->writer = std::make_unique<JsonWriter>(isWantValidate);
    gSharedJson->isBeginObject = isBeginObject;
    if (isBeginObject) gSharedJson->writer->WriteObjectStart();
    return gSharedJson->writer.get();
}

std::optional<std::string> EndJson() {
    if (!gSharedJson->writer) {
        kiln::Debug::LogError("EndJson: need to BeginJson() first!");
        return std::nullopt;
    }
    // Closed whatever happens, so a misuse does not block every later document.
    std::unique_ptr<JsonWriter> writer = std::move(gSharedJson->writer);
    if (gSharedJson->isBeginObject) writer->WriteObjectEnd();
    gSharedJson->isBeginObject = false;
    return writer->ToString();
}

void detail::RequireWriter(const JsonWriter* writer) {
    if (!writer) throw std::invalid_argument("JSON writer is null");
}

void WriteValue(JsonWriter* writer, std::string_view propertyName, bool value) {
    detail::RequireWriter(writer);
    writer->WritePropertyName(propertyName);
    writer->Write(value);
}

void WriteValue(JsonWriter* writer, std::string_view propertyName, double value) {
    detail::RequireWriter(writer);
    writer->WritePropertyName(propertyName);
    writer->Write(value);
}

void WriteValue(JsonWriter* writer, std::string_view propertyName, std::int32_t value) {
    detail::RequireWriter(writer);
    writer->WritePropertyName(propertyName);
    writer->Write(value);
}

void WriteValue(JsonWriter* writer, std::string_view propertyName, std::int64_t value) {
    detail::RequireWriter(writer);
    writer->WritePropertyName(propertyName);
    writer->Write(value);
}

void WriteValue(JsonWriter* writer, std::string_view propertyName, std::uint64_t value) {
    detail::RequireWriter(writer);
    writer->WritePropertyName(propertyName);
    writer->Write(value);
}

void WriteValue(JsonWriter* writer, std::string_view propertyName, std::string_view value) {
    detail::RequireWriter(writer);
    writer->WritePropertyName(propertyName);
    writer->Write(value);
}

// Without this overload a char pointer would choose the header's template, an exact match, over
// the string_view form. The null test comes first because a string_view cannot be built from a
// null pointer.
void WriteValue(JsonWriter* writer, std::string_view propertyName, const char* value) {
    if (!value) throw std::invalid_argument("WriteValue: value is null");
    WriteValue(writer, propertyName, std::string_view(value));
}

// Needed for the same reason: a std::string would otherwise match the template better than the
// string_view overload.
void WriteValue(JsonWriter* writer, std::string_view propertyName, const std::string& value) {
    WriteValue(writer, propertyName, std::string_view(value));
}

namespace {

template <class T>
void WriteElements(JsonWriter* writer, std::string_view propertyName, const std::vector<T>& elements) {
    detail::RequireWriter(writer);
    writer->WritePropertyName(propertyName);
    writer->WriteArrayStart();
    // Iterating a vector<bool> may yield a proxy object instead of a bool. The cast makes each
    // element its plain type, so that Write picks the overload by element type.
    for (const auto& element : elements) writer->Write(static_cast<T>(element));
    writer->WriteArrayEnd();
}

}  // namespace

void WriteArray(JsonWriter* writer, std::string_view propertyName, const std::vector<std::int32_t>& array) {
    WriteElements(writer, propertyName, array);
}

void WriteArray(JsonWriter* writer, std::string_view propertyName, const std::vector<std::string>& array) {
    WriteElements(writer, propertyName, array);
}

void WriteArray(JsonWriter* writer, std::string_view propertyName, const std::vector<bool>& array) {
    WriteElements(writer, propertyName, array);
}

void WriteList(JsonWriter* writer, std::string_view propertyName, const std::vector<std::int32_t>& list) {
    WriteElements(writer, propertyName, list);
}

void WriteList(JsonWriter* writer, std::string_view propertyName, const std::vector<bool>& list) {
    WriteElements(writer, propertyName, list);
}

namespace {

// Calling an empty std::function throws, so a missing handler is answered with false here.
bool Fail(const kiln::Json* node, std::string_view message, const DWriteErrorHandler& errorHandler) {
    return errorHandler ? errorHandler(node, message) : false;
}

}  // namespace

// Walks depth first and writes as it goes, so whatever came before a fault is already in the
// writer. The recursion is as deep as the tree is nested.
bool WriteJsonData(JsonWriter* writer, const kiln::Json* node, const DWriteErrorHandler& errorHandler) {
    detail::RequireWriter(writer);
    if (!node) return Fail(node, "Null JsonData", errorHandler);
    switch (GetJsonType(*node)) {
        case JsonType::Object:
            writer->WriteObjectStart();
            for (const auto& [key, value] : node->items()) {
                // Keys are always texts in this tree, so "Null or invalid object key" cannot arise.
                if (value.is_null()) return Fail(node, "Null or invalid object value", errorHandler);
                writer->WritePropertyName(key);
                if (!WriteJsonData(writer, &value, errorHandler)) return false;
            }
            writer->WriteObjectEnd();
            return true;
        case JsonType::Array:
            writer->WriteArrayStart();
            for (const kiln::Json& element : *node) {
                if (element.is_null()) return Fail(node, "Null array element", errorHandler);
                if (!WriteJsonData(writer, &element, errorHandler)) return false;
            }
            writer->WriteArrayEnd();
            return true;
        case JsonType::String:
            writer->Write(node->get_ref<const std::string&>());
            return true;
        case JsonType::Int:
        case JsonType::Long:
            writer->Write(IntegerOf(*node));
            return true;
        case JsonType::Double:
            // An unsigned above int64 counts as a Double but is written as an integer:
            // 18446744073709551615 would lose its exact digits as a double.
            if (node->is_number_unsigned())
                writer->Write(node->get<std::uint64_t>());
            else
                writer->Write(node->get<double>());
            return true;
        case JsonType::Boolean:
            writer->Write(node->get<bool>());
            return true;
        // Null members and elements are caught by their container above, so a JSON null arrives
        // here only as the node of the outermost call.
        case JsonType::None:
            break;
    }
    return Fail(node, "Invalid JsonData", errorHandler);
}

std::string SafeToJson(const kiln::Json* node, const DErrorHandler& errorHandler) {
    if (!node) return {};
    auto report = [&](std::string_view message) {
        if (errorHandler) errorHandler(message);
    };
    // Opened without an object start because the root may be of any kind; WriteJsonData writes the
    // root's own brackets. If a document is already open, BeginJson logs its error in addition to
    // the report below.
    JsonWriter* writer = BeginJson(false, false);
    if (!writer) {
        report("Cannot write json");
        return {};
    }
    // Always answers false, so the first fault ends the writing at every level. For {"a":null} the
    // handler hears "Null or invalid object value", then "Failed to write json".
    const bool isWritten = WriteJsonData(writer, node, [&](const kiln::Json*, std::string_view message) {
        report(message);
        return false;
    });
    // Called before the result is examined, so the shared slot is freed after a fault as well; the
    // partial text is then dropped.
    std::optional<std::string> text = EndJson();
    if (!isWritten) {
        report("Failed to write json");
        return {};
    }
    return text.value_or(std::string());
}

// Dumps directly without the shared document, so it also works between BeginJson and EndJson.
// Invalid UTF-8 is replaced instead of throwing.
std::string PrettyPrint(const kiln::Json& node) { return node.dump(4, ' ', false, kiln::Json::error_handler_t::replace); }

namespace {

void AppendDebugLines(const kiln::Json& node, std::string& text) {
    const char* name = PelkoEngine::ToString(GetJsonType(node));
    const std::size_t length = std::char_traits<char>::length(name);
    // The lengths are unsigned, so without this test a name longer than 14 would wrap the
    // subtraction into a huge padding. A name of 6 letters gets 8 spaces.
    if (length < 14) text.append(14 - length, ' ');
    text += name;
    text += '\n';
    if (node.is_object() || node.is_array())
        for (const kiln::Json& child : node) AppendDebugLines(child, text);
}

}  // namespace

std::string ToDebug(const kiln::Json* node, std::optional<std::string_view> title) {
    std::string text;
    // A title that is given but empty still produces a line holding only ":"; an absent node adds
    // no lines after it.
    if (title) {
        text += *title;
        text += ":\n";
    }
    if (node) AppendDebugLines(*node, text);
    return text;
}

}  // namespace Extensions
