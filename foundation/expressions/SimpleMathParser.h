#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace PelkoEngine {

/// Scans an infix arithmetic text into tokens and reports them, in order,
/// through callbacks; SimpleMathExpression builds on it. Stateless; main
/// thread only.
///
/// Tokens: numbers (an optional "-", digits with at most one ".", at least one
/// digit: "-2", ".5", "5."), the binary operators % * + - / ^, a prefix "-",
/// names (a letter or "_", then letters, digits and "_"; a name followed by
/// "(" is a function), "(", ")" and ",". When the text holds a space, every
/// run of white space is removed first; otherwise white space stops the scan.
///
/// The scanner alternates between expecting an operand and expecting an
/// operator. With IMPLICIT_MULTIPLICATION a number, name or "(" where an
/// operator is expected reports "*" first ("2x", "x(x+1)", "2(3)"). With
/// SINGLE_LETTER_VARIABLES names start with a letter only, a longer name that
/// is not a function is cut to its first letter ("xy" is x then y), and, with
/// implicit multiplication too, a one-letter name before "(" is a variable.
class SimpleMathParser final {
public:
    enum class EParseOptions : int {
        NONE = 0,
        IMPLICIT_MULTIPLICATION = 1,
        SINGLE_LETTER_VARIABLES = 2,
        ALGEBRA = 3,  // both
        PROGRAM = 0,  // same as NONE
    };
    friend constexpr EParseOptions operator|(EParseOptions a, EParseOptions b) { return EParseOptions(int(a) | int(b)); }
    friend constexpr bool HasFlag(EParseOptions options, EParseOptions flag) { return (int(options) & int(flag)) != 0; }

    static constexpr const char* LOG_TAG = "[SimpleMathParser] ";

    using DOnNumber = std::function<void(std::string_view text, float value)>;
    /// Arity 0 for a binary operator, -1 for a prefix minus.
    using DOnOperator = std::function<void(std::string_view text, int arity)>;
    /// The function's name, or nullopt for a plain "(".
    using DOnOpenParenthesis = std::function<void(std::optional<std::string_view> functionName)>;
    using DOnCloseParenthesis = std::function<void()>;
    using DOnVariable = std::function<void(std::string_view name)>;
    using DOnSeparator = std::function<void()>;
    using DOnEnd = std::function<void(int index)>;

    /// Scans `expr` (after the white-space rule above) and reports each token;
    /// any callback may be empty. `onEnd` receives the index, in the scanned
    /// text, where scanning stopped. True when the whole text was consumed; a
    /// text ending where an operand is expected ("3+") still counts as
    /// consumed. False at the first character that fits no token there.
    static bool ParseExpression(std::string_view expr, const DOnNumber& onNumber, const DOnOperator& onOperator,
                                const DOnOpenParenthesis& onOpenParenthesis, const DOnCloseParenthesis& onCloseParenthesis,
                                const DOnVariable& onVariable, const DOnSeparator& onSeparator, const DOnEnd& onEnd,
                                EParseOptions parseOptions);

    /// The recognisers; each answers false when `start` is at or past the end.
    /// A number whose value is beyond the float range is no number.
    static bool IsNumber(std::string_view str, int start, int& outLength, float& outValue);
    static bool IsOperator(std::string_view str, int start, bool isExpectingInfixOrPostfix, int& outLength, int& outArity);
    static bool IsName(std::string_view str, int start, int& outLength, std::string& outName, bool& outIsFunction,
                       EParseOptions options);
};

}  // namespace PelkoEngine
