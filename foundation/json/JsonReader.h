#pragma once

#include "engine/core/TypeInfo.h"
#include "engine/resources/FileText.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace PelkoEngine {

/// Tokens of a JSON text, in reading order.
enum class JsonToken : int {
    None = 0,
    ObjectStart,
    PropertyName,
    ObjectEnd,
    ArrayStart,
    ArrayEnd,
    Int,
    Long,
    Double,
    String,
    Boolean,
    Null,
};

/// "None", "ObjectStart", "PropertyName", ... "Null".
const char* ToString(JsonToken token);

/// A pull reader of the tokens of one JSON text (outside data). The text is
/// checked whole when the reader is made; Read then hands out the tokens one
/// at a time. Owned by its user; main thread only.
///
/// Malformed text never throws: the tokens before the fault are handed out,
/// then Read answers false and `_pHasError` / `_pError` tell why. Nesting
/// deeper than MAX_DEPTH counts as malformed, so a reader of the tokens may
/// recurse per level. An empty or blank text has no tokens and no error.
///
/// Integers in the 32-bit range are Int, other integers Long (beyond the
/// signed 64-bit range: Double); numbers with a fraction or exponent Double.
class JsonReader final {
public:
    static constexpr int MAX_DEPTH = kiln::kMaxJsonDepth;   // the one limit of every outside JSON reader

    explicit JsonReader(std::string_view json);

    /// Moves to the next token; false at the end of the tokens.
    bool Read();

    /// The current token (None before the first Read and after the last).
    JsonToken _pToken() const;
    /// The current token's value: the name of a PropertyName, the value of a
    /// scalar token, null otherwise.
    const kiln::Json& _pValue() const;
    bool _pEndOfInput() const { return _next >= _tokens.size(); }
    bool _pHasError() const { return !_error.empty(); }
    const std::string& _pError() const { return _error; }

private:
    friend class JsonReaderSax;
    struct Token {
        JsonToken type;
        kiln::Json value;
    };

    std::vector<Token> _tokens;
    std::size_t _next = 0;  // tokens handed out so far
    std::string _error;
};

}  // namespace PelkoEngine
