#pragma once

#include "foundation/expressions/SimpleMathParser.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace PelkoEngine {

/// An infix arithmetic expression, turned into reverse Polish order when it
/// is constructed (shunting-yard over SimpleMathParser's tokens) and then
/// evaluated any number of times on a stack of floats. Built once, evaluated
/// on the main thread; no recursion anywhere, so nesting depth costs memory
/// only.
///
/// Operators: + - (1, left), * / (2, left), ^ (3, right: 2^3^2 is 512), and
/// negation ~ (4, right) made from a prefix "-": -x^2 at x = 2 is 4, and a
/// "-" before digits is part of the number (-2^2 is 4). "%" scans but has no
/// meaning, so an expression using it does not construct.
///
/// Built-in functions (exact, case-sensitive names): abs, sign (1 for a >= 0,
/// -1 otherwise), sqrt, int (truncation toward zero to a 32-bit integer;
/// values beyond that range are clamped to it and NaN gives 0), sin, cos, tan,
/// asin, acos, atan (radians), atan2(y, x), min, max. Division is IEEE (a zero
/// divisor gives an infinity or NaN). Every other name (a variable, an unknown
/// function, a left-over "(") goes to the caller's handler.
///
/// Failures, all std::invalid_argument:
///   - construction: "Failed to parse expression: " + expr (the scanner
///     stopped early, a ")" or "," without an open bracket, an operator
///     without meaning);
///   - evaluation: "Unhandled token: " + name when no handler takes a name
///     (from TryEvaluate too); Evaluate adds "Failed to evaluate expression: "
///     + expr where TryEvaluate answers false (too few values for an operator
///     or function, or not exactly one value left); EvaluateForX raises
///     "Unexpected variable: " + name for names other than x and X.
/// Exceptions from a caller's handler pass through unchanged.
class SimpleMathExpression final {
public:
    using EParseOptions = SimpleMathParser::EParseOptions;

    static constexpr const char* LOG_TAG = "[SimpleMathExpression] ";
    static constexpr std::int32_t OPERATOR_PRECEDENCE_OPEN_BRACKET = 10;

    /// A number when `_value` holds one; otherwise an operator, function or
    /// variable name.
    struct RpnToken {
        std::string _str;
        std::optional<float> _value;
    };

    /// An operator table entry; with precedence 10 it marks an open bracket
    /// ("(") or a function (its name) on the operator stack.
    struct Operator {
        std::string _str;
        std::int32_t _prec = 0;
        bool _left = true;
    };

    /// The value stack offered to a handler while it runs.
    class IValueStack {
    public:
        virtual ~IValueStack() = default;
        /// Pushes the values in order (the last one ends on top).
        virtual void PushValues(std::span<const float> values) = 0;
        /// Pops `popCount` values into values[0] (the deepest) ..
        /// values[popCount - 1] (the top). False, popping nothing, when the
        /// stack or `values` holds fewer.
        virtual bool PopValues(int popCount, std::span<float> values) = 0;
    };

    /// Pushes a value for a variable, or pops arguments and pushes a result
    /// for a function; true when it handled `name`.
    using DNamedTokenHandler = std::function<bool(std::string_view name, IValueStack& stack)>;

    SimpleMathExpression(std::string expr, EParseOptions parseOptions);

    /// False, with `outResult` 0, when an operator or function lacks values or
    /// not exactly one value is left.
    bool TryEvaluate(const DNamedTokenHandler& namedTokenHandler, float& outResult) const;
    float Evaluate(const DNamedTokenHandler& namedTokenHandler) const;
    /// Evaluate with x and X standing for `x`.
    float EvaluateForX(float x) const;

    /// One-shot forms: construct, then evaluate (EvaluateForX with ALGEBRA).
    static bool TryEvaluate(std::string expr, EParseOptions parseOptions, const DNamedTokenHandler& namedTokenHandler,
                            float& outResult);
    static float Evaluate(std::string expr, EParseOptions parseOptions, const DNamedTokenHandler& namedTokenHandler);
    static float EvaluateForX(std::string expr, float x);

    const std::string& _pExpression() const { return _expr; }
    const std::vector<RpnToken>& _pRpnTokens() const { return _rpnTokens; }

private:
    void CreateRpn();
    bool EvaluateRpn(const DNamedTokenHandler& namedTokenHandler, float& outResult) const;
    const Operator* FindOperator(std::string_view opStr);
    static bool IsOperator(const RpnToken& token);
    static std::int32_t GetOperatorPrecedence(const Operator& op) { return op._prec; }
    static bool IsOperatorLeftAssociative(const Operator& op) { return op._left; }

    static const std::vector<Operator> _sOperators;

    std::string _expr;
    EParseOptions _parseOptions;
    std::vector<RpnToken> _rpnTokens;
    std::string _cachedOpStr;
    const Operator* _cachedOp = nullptr;
};

}  // namespace PelkoEngine
