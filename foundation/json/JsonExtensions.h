#pragma once

#include "engine/core/TypeInfo.h"

#include "foundation/collections/detail/TextForm.h"
#include "foundation/json/JsonType.h"
#include "foundation/json/JsonWriter.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

/// The JSON members of the helper family `Extensions`, over kiln::Json (an
/// nlohmann ordered_json): safe lookups, typed reads with optional
/// conversions, copy and merge, removal, a shared one-document writer, an
/// error-reporting serializer and debug dumps. Main thread only.
///
/// A node is passed by pointer where it may be absent (nullptr). A member or
/// element holding JSON null counts as an absent value; see JsonType for the
/// kinds. Lookups and typed reads take trees from outside data: they never
/// throw and never change the tree, whatever its shape; a wrong shape gives
/// an absent result, the default value or false. The exceptions below are
/// for programming errors only (a null writer, a null untyped value, a
/// negative start index).
///
/// Text parsing (the string forms of the typed reads) is invariant: optional
/// blanks around, an optional sign, no thousands separators; booleans are
/// "true"/"false" in any case; floats also take "NaN" and "Infinity"; values
/// beyond the target's range fail.
namespace Extensions {

inline constexpr const char* LOG_TAG = "[JsonExtensions] ";

// ---- Lookups ---------------------------------------------------------------

/// The member `key` of the object `data`; nullptr when `data` is absent or no
/// object, or holds no such member or null there.
const kiln::Json* TryGet(const kiln::Json* data, std::string_view key);
kiln::Json* TryGet(kiln::Json* data, std::string_view key);
/// As TryGet, but nullptr unless the member is exactly of `kind`.
const kiln::Json* TryGet(const kiln::Json* data, std::string_view key, PelkoEngine::JsonType kind);
/// Every '.' of `path` read as '/', then split at '/' (empty names kept: an
/// empty path looks up the empty key) and walked with TryGet; nullptr as soon
/// as a step is.
const kiln::Json* JsonAtPath(const kiln::Json* root, std::string_view path);
/// Walks `nodes` from `startIndex` (std::out_of_range when negative; past the
/// end gives `root`).
const kiln::Json* JsonAtPath(const kiln::Json* root, const std::vector<std::string>& nodes, int startIndex);

/// The member's value when it is exactly a string, an Int (not a Long or a
/// Double), a Double or a boolean; otherwise `defaultValue`. No conversion.
std::string TryGetString(const kiln::Json* data, std::string_view key, std::string defaultValue);
std::int32_t TryGetInt(const kiln::Json* data, std::string_view key, std::int32_t defaultValue);
double TryGetDouble(const kiln::Json* data, std::string_view key, double defaultValue);
bool TryGetBool(const kiln::Json* data, std::string_view key, bool defaultValue);

// ---- Typed reads with conversions ------------------------------------------
// True on success with the value in `out`; on failure (an absent node
// included) `out` is the zero value (nullopt for text) and the answer false.

/// A string; with `allowNonString` also the text form of any other value
/// (numbers invariant, booleans "True"/"False", objects and arrays as compact
/// JSON).
bool TryGetStringValue(const kiln::Json* data, std::optional<std::string>& out, bool allowNonString);
/// A boolean; `allowString`: "true"/"false", then, with `allowInt` too, an
/// integer text (true when not 0); `allowInt`: an Int or Long (true when not 0).
bool TryGetBoolValue(const kiln::Json* data, bool& out, bool allowString, bool allowInt);
/// An Int; a Long in the 32-bit range; `allowDouble`: a Double within
/// [-2147483648, 2147483647], truncated toward zero; `allowString`: a 32-bit
/// integer text; `allowBool`: 1 or 0.
bool TryGetIntValue(const kiln::Json* data, std::int32_t& out, bool allowDouble, bool allowString, bool allowBool);
/// As TryGetIntValue over the signed 64-bit range.
bool TryGetLongValue(const kiln::Json* data, std::int64_t& out, bool allowDouble, bool allowString, bool allowBool);
/// An Int or Long converted; a Double within +-3.4028235e38, rounded;
/// `allowString`: a float text.
bool TryGetFloatValue(const kiln::Json* data, float& out, bool allowString);
/// An Int, Long or Double; `allowString`: a double text.
bool TryGetDoubleValue(const kiln::Json* data, double& out, bool allowString);

/// The value forms applied to the member `childKey` of `parentData`; false
/// unless `parentData` is an object with a present member there.
bool TryGetStringChildValue(const kiln::Json* parentData, std::string_view childKey, std::optional<std::string>& out,
                            bool allowNonString);
bool TryGetBoolChildValue(const kiln::Json* parentData, std::string_view childKey, bool& out, bool allowString, bool allowInt);
bool TryGetIntChildValue(const kiln::Json* parentData, std::string_view childKey, std::int32_t& out, bool allowDouble,
                         bool allowString, bool allowBool);
bool TryGetLongChildValue(const kiln::Json* parentData, std::string_view childKey, std::int64_t& out, bool allowDouble,
                          bool allowString, bool allowBool);
bool TryGetFloatChildValue(const kiln::Json* parentData, std::string_view childKey, float& out, bool allowString);
bool TryGetDoubleChildValue(const kiln::Json* parentData, std::string_view childKey, double& out, bool allowString);

// ---- Tree operations -------------------------------------------------------

/// The tree parsed from `json`; nullopt for an empty text and for text that
/// is not valid JSON or nests deeper than PelkoEngine::JsonReader::MAX_DEPTH.
/// The reason goes to `outError` when given (empty for an empty text);
/// without it a parse failure is logged as an error. Never throws.
std::optional<kiln::Json> LoadJson(std::string_view json, std::string* outError = nullptr);
/// A deep copy; nullopt for an absent source.
std::optional<kiln::Json> DeepCopyJson(const kiln::Json* src);
/// A new tree: a copy of A (when an object) with B's members merged in (when
/// an object); else a copy of B when it is an object; else an empty object.
/// Neither argument changes.
kiln::Json MergeJsonObjects(const kiln::Json* objA, const kiln::Json* objB);
/// Merges B's members into A in place, B's order: a member that is an object
/// on both sides merges recursively, any other replaces A's in its position
/// (new ones go last). False, nothing done, unless both are objects.
bool MergeJsonObjectChildren(kiln::Json* objA, const kiln::Json* objB);
/// Removes the member when `thisData` is an object that has it.
void TryRemove(kiln::Json* thisData, std::string_view key);
/// Removes the first element or member that is the very node `childData`
/// (identity, not equality) of the array or object `thisData`.
void TryRemove(kiln::Json* thisData, const kiln::Json* childData);
/// Sets data[key] for each member of `root` in order, to a copy (nodes cannot
/// be shared in this tree). Nothing unless `root` is an object and `data` an
/// object or null.
void AddChildren(kiln::Json& data, const kiln::Json& root);
/// Calls `action(key, node)` for each member of the object `data` in order;
/// the action must not change `data`.
void Enumerate(const kiln::Json* data, const std::function<void(const std::string& key, const kiln::Json& node)>& action);

// ---- Writing ---------------------------------------------------------------

/// Opens the one shared document: a new writer (validating when
/// `isWantValidate`), with an object start when `isBeginObject`. While one is
/// open: logs the error "BeginJson: need to EndJson() first!" and answers
/// nullptr, leaving the open one alone. The writer lives until EndJson.
PelkoEngine::JsonWriter* BeginJson(bool isBeginObject, bool isWantValidate);
/// Closes the shared document (with the object end when it was opened with
/// a start) and answers its text. With none open: logs the error "EndJson:
/// need to BeginJson() first!" and answers nullopt.
std::optional<std::string> EndJson();

/// The property name, then the value. A null writer is a programming error
/// (std::invalid_argument), as in every writing helper below.
void WriteValue(PelkoEngine::JsonWriter* writer, std::string_view propertyName, bool value);
void WriteValue(PelkoEngine::JsonWriter* writer, std::string_view propertyName, double value);
void WriteValue(PelkoEngine::JsonWriter* writer, std::string_view propertyName, std::int32_t value);
void WriteValue(PelkoEngine::JsonWriter* writer, std::string_view propertyName, std::int64_t value);
void WriteValue(PelkoEngine::JsonWriter* writer, std::string_view propertyName, std::uint64_t value);
void WriteValue(PelkoEngine::JsonWriter* writer, std::string_view propertyName, std::string_view value);
void WriteValue(PelkoEngine::JsonWriter* writer, std::string_view propertyName, const char* value);
void WriteValue(PelkoEngine::JsonWriter* writer, std::string_view propertyName, const std::string& value);

namespace detail {
void RequireWriter(const PelkoEngine::JsonWriter* writer);
}

/// The untyped form: any other value type. 64-bit integers of other spellings
/// are written as numbers; everything else as its invariant text form, as a
/// string. A null pointer value is a programming error (std::invalid_argument).
template <class T>
void WriteValue(PelkoEngine::JsonWriter* writer, std::string_view propertyName, const T& value) {
    if constexpr (std::is_pointer_v<T>) {
        if (!value) throw std::invalid_argument("WriteValue: value is null");
    }
    if constexpr (std::is_integral_v<T> && sizeof(T) == 8 && std::is_signed_v<T>) {
        WriteValue(writer, propertyName, static_cast<std::int64_t>(value));
    } else if constexpr (std::is_integral_v<T> && sizeof(T) == 8) {
        WriteValue(writer, propertyName, static_cast<std::uint64_t>(value));
    } else {
        WriteValue(writer, propertyName, PelkoEngine::detail::TextOf(value));
    }
}

/// The property name, an array start, each element in order, an array end.
void WriteArray(PelkoEngine::JsonWriter* writer, std::string_view propertyName, const std::vector<std::int32_t>& array);
void WriteArray(PelkoEngine::JsonWriter* writer, std::string_view propertyName, const std::vector<std::string>& array);
void WriteArray(PelkoEngine::JsonWriter* writer, std::string_view propertyName, const std::vector<bool>& array);
void WriteList(PelkoEngine::JsonWriter* writer, std::string_view propertyName, const std::vector<std::int32_t>& list);
void WriteList(PelkoEngine::JsonWriter* writer, std::string_view propertyName, const std::vector<bool>& list);

/// Answers whether writing goes on after a fault at `node` (may be nullptr).
using DWriteErrorHandler = std::function<bool(const kiln::Json* node, std::string_view message)>;
using DErrorHandler = std::function<void(std::string_view message)>;

/// Writes the tree recursively. A fault stops the writing and answers the
/// handler's answer (false without a handler), leaving open objects and
/// arrays unclosed: "Null JsonData" (absent node), "Null or invalid object
/// value" (a member holding null), "Null array element", "Invalid JsonData"
/// (a null node where a value is written).
bool WriteJsonData(PelkoEngine::JsonWriter* writer, const kiln::Json* node, const DWriteErrorHandler& errorHandler);
/// The tree as compact JSON through the shared document. Empty for an absent
/// node (nothing reported). When the document is busy: "Cannot write json".
/// On a fault: the fault's message, then "Failed to write json", and the
/// empty text. `errorHandler` may be empty.
std::string SafeToJson(const kiln::Json* node, const DErrorHandler& errorHandler);
/// The tree indented by four spaces, nulls written as null.
std::string PrettyPrint(const kiln::Json& node);
/// "title:" when a title is given, then one line per node, depth first (the
/// node, then its elements or member values), holding its kind's name
/// right-aligned in 14 characters. Every line ends with '\n'.
std::string ToDebug(const kiln::Json* node, std::optional<std::string_view> title);

}  // namespace Extensions
