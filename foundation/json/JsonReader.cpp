/*
 * Splits a JSON text into a flat list of typed tokens and then steps through it. The constructor
 * runs nlohmann's SAX parse with JsonReaderSax as handler, which appends to _tokens and, on a
 * fault, fills _error and stops the parse by returning false. After that the list stays unchanged
 * and Read only moves _next, from which _pToken and _pValue find the current entry. For example
 * {"a":[1,null]} gives ObjectStart, PropertyName, ArrayStart, Int, Null, ArrayEnd, ObjectEnd.
 */
#include "foundation/json/JsonReader.h"

#include "engine/core/FieldCodec.h"

#include <cstdint>
#include <limits>
#include <string>

namespace PelkoEngine {

namespace {

// The initializer makes the registration run during static initialization. The numbers repeat the
// values of JsonToken and have to change with them.
const bool kJsonTokenRegistered = kiln::RegisterEnum<JsonToken>("PelkoEngine.JsonToken", {{"None", 0},
                                                                                          {"ObjectStart", 1},
                                                                                          {"PropertyName", 2},
                                                                                          {"ObjectEnd", 3},
                                                                                          {"ArrayStart", 4},
                                                                                          {"ArrayEnd", 5},
                                                                                          {"Int", 6},
                                                                                          {"Long", 7},
                                                                                          {"Double", 8},
                                                                                          {"String", 9},
                                                                                          {"Boolean", 10},
                                                                                          {"Null", 11}});

bool IsBlank(std::string_view text) { return text.find_first_not_of(" \t\n\r") == std::string_view::npos; }

}  // namespace

// Collects the tokens of nlohmann's SAX parse into the reader.
class JsonReaderSax {
public:
    using Json = kiln::Json;
    explicit JsonReaderSax(JsonReader& reader) : _reader(reader) {}

    bool null() { return Add(JsonToken::Null, nullptr); }
    bool boolean(bool value) { return Add(JsonToken::Boolean, value); }
    // When parsing text, nlohmann calls this for negative integers and number_unsigned for the
    // others: -2147483648 is Int, -2147483649 is Long.
    bool number_integer(Json::number_integer_t value) {
        const bool fits = value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max();
        return Add(fits ? JsonToken::Int : JsonToken::Long, value);
    }
    // Values in the signed range are stored signed, so Int and Long tokens carry the same number
    // type from either callback: 2147483647 is Int, 2147483648 is Long, and 9223372036854775808,
    // one past the signed range, is Double.
    bool number_unsigned(Json::number_unsigned_t value) {
        if (value <= static_cast<Json::number_unsigned_t>(std::numeric_limits<std::int32_t>::max()))
            return Add(JsonToken::Int, static_cast<std::int64_t>(value));
        if (value <= static_cast<Json::number_unsigned_t>(std::numeric_limits<std::int64_t>::max()))
            return Add(JsonToken::Long, static_cast<std::int64_t>(value));
        return Add(JsonToken::Double, static_cast<double>(value));
    }
    bool number_float(Json::number_float_t value, const Json::string_t&) { return Add(JsonToken::Double, value); }
    bool string(Json::string_t& value) { return Add(JsonToken::String, value); }
    bool binary(Json::binary_t&) {
        _reader._error = "binary values are not JSON";
        return false;
    }
    bool start_object(std::size_t) { return Open(JsonToken::ObjectStart); }
    bool key(Json::string_t& name) { return Add(JsonToken::PropertyName, name); }
    bool end_object() { return Close(JsonToken::ObjectEnd); }
    bool start_array(std::size_t) { return Open(JsonToken::ArrayStart); }
    bool end_array() { return Close(JsonToken::ArrayEnd); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
        _reader._error = error.what();
        return false;
    }

private:
    bool Add(JsonToken type, Json value) {
        _reader._tokens.push_back({type, std::move(value)});
        return true;
    }
    bool Open(JsonToken type) {
        // The depth is counted before the token is stored, so MAX_DEPTH open levels pass and the
        // start of the next one is refused without leaving a token.
        if (++_depth > JsonReader::MAX_DEPTH) {
            _reader._error = "nesting deeper than " + std::to_string(JsonReader::MAX_DEPTH) + " levels";
            return false;
        }
        return Add(type, nullptr);
    }
    bool Close(JsonToken type) {
        --_depth;
        return Add(type, nullptr);
    }

    JsonReader& _reader;
    int _depth = 0;
};

const char* ToString(JsonToken token) {
    switch (token) {
        case JsonToken::None:
            return "None";
        case JsonToken::ObjectStart:
            return "ObjectStart";
        case JsonToken::PropertyName:
            return "PropertyName";
        case JsonToken::ObjectEnd:
            return "ObjectEnd";
        case JsonToken::ArrayStart:
            return "ArrayStart";
        case JsonToken::ArrayEnd:
            return "ArrayEnd";
        case JsonToken::Int:
            return "Int";
        case JsonToken::Long:
            return "Long";
        case JsonToken::Double:
            return "Double";
        case JsonToken::String:
            return "String";
        case JsonToken::Boolean:
            return "Boolean";
        case JsonToken::Null:
            return "Null";
    }
    return "None";
}

JsonReader::JsonReader(std::string_view json) {
    // nlohmann reports empty input as a parse error, so blank text has to leave before the parse
    // to end up with no tokens and no error.
    if (IsBlank(json)) return;
    JsonReaderSax sax(*this);
    try {
        const bool isParsed = kiln::Json::sax_parse(json, &sax);
        // A handler that returned false has already set a more exact reason, which must not be
        // replaced.
        if (!isParsed && _error.empty()) _error = "malformed JSON";
    } catch (const std::exception& e) {
        _error = e.what();
    }
}

bool JsonReader::Read() {
    if (_next >= _tokens.size()) {
        // _next is one ahead of the current index: with two tokens it goes 1, 2, then 3 at the
        // end, and stays 3 on further calls. Without the extra step _pToken would still return the
        // last token after Read answered false.
        _next = _tokens.size() + 1;  // past the last: no current token
        return false;
    }
    ++_next;
    return true;
}

JsonToken JsonReader::_pToken() const {
    return _next >= 1 && _next <= _tokens.size() ? _tokens[_next - 1].type : JsonToken::None;
}

const kiln::Json& JsonReader::_pValue() const {
    // Lets a reference be returned when there is no current token; otherwise the reference points
    // into the reader's own list and must not outlive it.
    static const kiln::Json kNull;
    return _next >= 1 && _next <= _tokens.size() ? _tokens[_next - 1].value : kNull;
}

}  // namespace PelkoEngine
