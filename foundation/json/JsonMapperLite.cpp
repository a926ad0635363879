/*
 * Turns the token stream of a JsonReader into a kiln::Json tree by recursive descent. ToObject
 * takes the root token and hands over to ParseObject or parseArray, which call each other and
 * themselves for nested values and consume tokens up to and including their own end token. The
 * tree counts as a result only if an object member was stored on the way; the static
 * _loadedAnything carries that fact up from any depth, so one call has to finish before the next
 * begins. The reader's error is looked at last, because the reader still hands out the tokens that
 * precede a fault.
 */
#include "foundation/json/JsonMapperLite.h"

#include "engine/runtime/Debug.h"

#include <string>

using PelkoEngine::JsonReader;
using PelkoEngine::JsonToken;

bool JsonMapperLite::_loadedAnything = false;

namespace {

// Null does not count as a scalar, which lets ParseObject store it as text while parseArray,
// having no branch for it, drops it: [1,null,2] becomes [1,2].
bool IsScalar(JsonToken token) {
    return token == JsonToken::Int || token == JsonToken::Long || token == JsonToken::Double || token == JsonToken::String ||
           token == JsonToken::Boolean;
}

std::string ValueText(const kiln::Json& value) {
    // A string comes back bare, without quotes; for the rest, the replace handler keeps dump from
    // throwing on invalid UTF-8.
    return value.is_string() ? value.get<std::string>() : value.dump(-1, ' ', false, kiln::Json::error_handler_t::replace);
}

// "Int found [", "Array int found [", ... as the debug log names the kinds.
std::string KindName(JsonToken token, bool isInArray) {
    static const char* const kObject[] = {"Int", "Long", "Double", "String", "Boolean"};
    static const char* const kArray[] = {"int", "long", "double", "string", "bool"};
    // Both tables follow the enum order from Int to Boolean, so only a token accepted by IsScalar
    // may come here: Double is 8 and Int is 6, which gives index 2.
    const int index = static_cast<int>(token) - static_cast<int>(JsonToken::Int);
    return isInArray ? std::string("Array ") + kArray[index] : std::string(kObject[index]);
}

}  // namespace

void JsonMapperLite::DebugLog(const std::string& message) {
    if constexpr (DO_DEBUG) kiln::Debug::Log("JsonMapperLite: " + message);
}

std::optional<kiln::Json> JsonMapperLite::ToObject(JsonReader& reader) {
    _loadedAnything = false;
    std::optional<kiln::Json> result;
    while (reader.Read()) {
        switch (reader._pToken()) {
            case JsonToken::ObjectStart:
                DebugLog("Json checked and started with a Object.");
                result = ParseObject(reader, true);
                break;
            case JsonToken::ArrayStart:
                DebugLog("Json checked and started with a Array.");
                if (!result) result.emplace();
                parseArray(reader, *result);
                break;
            case JsonToken::ObjectEnd:
                break;
            default:
                kiln::Debug::LogError("Unexpected Token when reading JSONData");
                return std::nullopt;
        }
    }
    // Covers a fault at any depth: ParseObject and parseArray return what they have when the
    // tokens run out, and that partial tree is discarded here.
    if (reader._pHasError()) {
        kiln::Debug::LogError("Malformed JSON when reading JSONData: " + reader._pError());
        return std::nullopt;
    }
    if (!_loadedAnything) return std::nullopt;
    return result;
}

// Recursion is bounded by the reader, which refuses deeper nesting.
kiln::Json JsonMapperLite::ParseObject(JsonReader& reader, bool /*isRoot*/) {
    DebugLog("Object Started");
    // An object without members stays JSON null, so {"a":{}} yields null under "a", whereas an
    // empty array keeps its array type.
    kiln::Json node;  // untyped until the first member
    std::string name;
    while (reader.Read()) {
        const JsonToken token = reader._pToken();
        if (token == JsonToken::PropertyName) {
            name = reader._pValue().get<std::string>();
            DebugLog("Property name found [" + name + "]");
        } else if (token == JsonToken::ObjectStart) {
            node[name] = ParseObject(reader, false);
            _loadedAnything = true;
        } else if (token == JsonToken::ArrayStart) {
            kiln::Json array;
            parseArray(reader, array);
            node[name] = std::move(array);
            _loadedAnything = true;
        } else if (IsScalar(token)) {
            DebugLog(KindName(token, false) + " found [" + ValueText(reader._pValue()) + "]");
            // A repeated name overwrites the earlier value, so the last one wins.
            node[name] = reader._pValue();
            _loadedAnything = true;
        } else if (token == JsonToken::Null) {
            DebugLog("String found [Null]");
            node[name] = "Null";
            _loadedAnything = true;
        } else if (token == JsonToken::ObjectEnd) {
            DebugLog("Object Ended");
            return node;
        } else {
            kiln::Debug::LogWarning(std::string("Unhandled Token: ") + PelkoEngine::ToString(token));
        }
    }
    return node;  // the text ended early: the reader reports why
}

void JsonMapperLite::parseArray(JsonReader& reader, kiln::Json& arrayRoot) {
    DebugLog("Array Started");
    arrayRoot = kiln::Json::array();
    while (reader.Read()) {
        const JsonToken token = reader._pToken();
        if (token == JsonToken::ObjectStart) {
            DebugLog("Array Object Started");
            arrayRoot.push_back(ParseObject(reader, false));
        } else if (token == JsonToken::ArrayStart) {
            kiln::Json nested;
            parseArray(reader, nested);
            arrayRoot.push_back(std::move(nested));
        } else if (IsScalar(token)) {
            DebugLog(KindName(token, true) + " found [" + ValueText(reader._pValue()) + "]");
            arrayRoot.push_back(reader._pValue());
        } else if (token == JsonToken::ArrayEnd) {
            DebugLog("Array Ended");
            return;
        }
    }
}
