/*
 * Appends JSON to _text while a stack of scopes records which objects and arrays are open. Values,
 * including nested starts, pass through BeginValue, which checks the place and sets the comma
 * inside an array; in an object WritePropertyName sets it instead. Checks come before the first
 * append, so a call refused by Fail leaves the text as it was.
 */
#include "foundation/json/JsonWriter.h"

#include "engine/core/TypeInfo.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <stdexcept>

namespace PelkoEngine {

namespace {

// Strings come out quoted and escaped; without the replace handler dump would throw on invalid
// UTF-8.
std::string Dump(const kiln::Json& value) { return value.dump(-1, ' ', false, kiln::Json::error_handler_t::replace); }

}  // namespace

void JsonWriter::Fail(const char* what) const { throw std::logic_error(std::string("JsonWriter: ") + what); }

void JsonWriter::BeginValue() {
    if (_scopes.empty()) {
        if (_validate && _hasTopValue) Fail("a second value at the top level");
        // Stays set after the value is closed, so when validating only Reset makes room for
        // another one.
        _hasTopValue = true;
        return;
    }
    Scope& scope = _scopes.back();
    if (scope.context == Context::Object) {
        if (_validate && !scope.isExpectingValue) Fail("a value in an object needs a property name first");
        // The name is used up, so the next value needs a new one. No comma is due here, as it
        // already stands before the name.
        scope.isExpectingValue = false;
        return;
    }
    if (scope.count > 0) _text += ',';
    ++scope.count;
}

void JsonWriter::WriteObjectStart() {
    // Has to run before the push, as the separator belongs to the enclosing scope: in [1,{}] the
    // comma comes from the array's count.
    BeginValue();
    _text += '{';
    _scopes.push_back({Context::Object});
}

void JsonWriter::WriteObjectEnd() {
    const bool isMatching = !_scopes.empty() && _scopes.back().context == Context::Object;
    if (_validate && (!isMatching || _scopes.back().isExpectingValue)) Fail("an object end out of place");
    _text += '}';
    // Without validation an unmatched end is still written, but the open scope is left alone.
    if (isMatching) _scopes.pop_back();
}

void JsonWriter::WriteArrayStart() {
    BeginValue();
    _text += '[';
    _scopes.push_back({Context::Array});
}

void JsonWriter::WriteArrayEnd() {
    const bool isMatching = !_scopes.empty() && _scopes.back().context == Context::Array;
    if (_validate && !isMatching) Fail("an array end out of place");
    _text += ']';
    if (isMatching) _scopes.pop_back();
}

void JsonWriter::WritePropertyName(std::string_view name) {
    const bool isInObject = !_scopes.empty() && _scopes.back().context == Context::Object;
    if (_validate && (!isInObject || _scopes.back().isExpectingValue)) Fail("a property name out of place");
    if (isInObject) {
        Scope& scope = _scopes.back();
        if (scope.count > 0) _text += ',';
        ++scope.count;
        scope.isExpectingValue = true;
    }
    _text += Dump(kiln::Json(std::string(name)));
    _text += ':';
}

void JsonWriter::WriteScalar(const std::string& text) {
    BeginValue();
    _text += text;
}

void JsonWriter::Write(bool value) { WriteScalar(value ? "true" : "false"); }

void JsonWriter::Write(double value) { WriteScalar(std::isfinite(value) ? Dump(kiln::Json(value)) : std::string("null")); }

void JsonWriter::Write(std::string_view value) { WriteScalar(Dump(kiln::Json(std::string(value)))); }

void JsonWriter::WriteSigned(std::int64_t value) { WriteScalar(std::to_string(value)); }

void JsonWriter::WriteUnsigned(std::uint64_t value) { WriteScalar(std::to_string(value)); }

void JsonWriter::WriteNull() { WriteScalar("null"); }

void JsonWriter::Reset() {
    _text.clear();
    _scopes.clear();
    _hasTopValue = false;
}

}  // namespace PelkoEngine
