/*
 * Turns an infix text into a flat token list in reverse Polish order, then runs that list over a
 * stack of floats. The constructor does the conversion: the scanner's callbacks append numbers and
 * variables to the output at once, and hold operators, brackets and function names on a second
 * stack until their operands are out. Evaluation only reads the list and builds a fresh value
 * stack per call, so earlier runs leave nothing behind. The static forms build a temporary object
 * and take the same path.
 */
#include "foundation/expressions/SimpleMathExpression.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace PelkoEngine {

// A higher precedence binds tighter. The marker precedence 10 exceeds each entry here, so markers
// must be ruled out before precedences are compared. FindOperator returns pointers into this
// vector, which stay valid because it is const and never reallocates.
const std::vector<SimpleMathExpression::Operator> SimpleMathExpression::_sOperators = {
    {"+", 1, true}, {"-", 1, true}, {"*", 2, true}, {"/", 2, true}, {"^", 3, false}, {"~", 4, false},
};

namespace {

// Grows as needed: a handler may push more values than there are tokens.
class ValueStack final : public SimpleMathExpression::IValueStack {
public:
    explicit ValueStack(std::size_t capacity) { _values.reserve(capacity); }

    void PushValues(std::span<const float> values) override { _values.insert(_values.end(), values.begin(), values.end()); }
    // Both sizes are checked before anything is written, so a refused pop also leaves the caller's
    // buffer as it was. With 5, 7, 9 on the stack, popping 2 writes 7 then 9 and leaves 5; popping
    // 0 succeeds and changes nothing.
    bool PopValues(int popCount, std::span<float> values) override {
        if (popCount < 0) return false;
        const auto count = static_cast<std::size_t>(popCount);
        if (_values.size() < count || values.size() < count) return false;
        std::copy(_values.end() - static_cast<std::ptrdiff_t>(count), _values.end(), values.begin());
        _values.resize(_values.size() - count);
        return true;
    }
    void Push(float value) { _values.push_back(value); }
    std::size_t Count() const { return _values.size(); }
    // Needs a non-empty stack; EvaluateRpn calls it only once Count() has answered 1.
    float Top() const { return _values.back(); }

private:
    std::vector<float> _values;
};

// Truncation toward zero, clamped to the 32-bit range first (never undefined).
float TruncateToInt(float a) {
    if (std::isnan(a)) return 0.0f;
    // 2^31 is one above INT_MAX but exact as a float, so this catches the first value the cast
    // below could not hold. INT_MAX has no exact float and comes back as 2147483648.
    if (a >= 2147483648.0f) return static_cast<float>(INT_MAX);
    if (a <= -2147483648.0f) return static_cast<float>(INT_MIN);
    return static_cast<float>(static_cast<std::int32_t>(a));
}

// Applies the built-in named `name`, if there is one (`outIsBuiltIn`); false
// when the stack lacks its arguments.
bool ApplyBuiltIn(std::string_view name, ValueStack& stack, bool& outIsBuiltIn) {
    using Unary = float (*)(float);
    using Binary = float (*)(float, float);
    // NaN fails the >= test, so sign gives -1 for it.
    static const std::pair<std::string_view, Unary> kUnary[] = {
        {"~", [](float a) { return -a; }},
        {"abs", [](float a) { return std::fabs(a); }},
        {"sign", [](float a) { return a >= 0.0f ? 1.0f : -1.0f; }},
        {"sqrt", [](float a) { return std::sqrt(a); }},
        {"int", TruncateToInt},
        {"sin", [](float a) { return std::sin(a); }},
        {"cos", [](float a) { return std::cos(a); }},
        {"tan", [](float a) { return std::tan(a); }},
        {"asin", [](float a) { return std::asin(a); }},
        {"acos", [](float a) { return std::acos(a); }},
        {"atan", [](float a) { return std::atan(a); }},
    };
    // The deeper value is the first argument: 7-2 pops 7 into a and 2 into b. When either is NaN,
    // the comparison in min and max fails and b is returned, so min(NaN, 1) is 1 but min(1, NaN)
    // is NaN.
    static const std::pair<std::string_view, Binary> kBinary[] = {
        {"+", [](float a, float b) { return a + b; }},           {"-", [](float a, float b) { return a - b; }},
        {"*", [](float a, float b) { return a * b; }},           {"/", [](float a, float b) { return a / b; }},
        {"^", [](float a, float b) { return std::pow(a, b); }},  {"atan2", [](float a, float b) { return std::atan2(a, b); }},
        {"min", [](float a, float b) { return a < b ? a : b; }}, {"max", [](float a, float b) { return a > b ? a : b; }},
    };
    // Set before the lookup, so a false return for missing arguments still reports the name as
    // built in.
    outIsBuiltIn = true;
    float args[2] = {0.0f, 0.0f};
    for (const auto& [text, fn] : kUnary) {
        if (text != name) continue;
        if (!stack.PopValues(1, args)) return false;
        stack.Push(fn(args[0]));
        return true;
    }
    for (const auto& [text, fn] : kBinary) {
        if (text != name) continue;
        if (!stack.PopValues(2, args)) return false;
        stack.Push(fn(args[0], args[1]));
        return true;
    }
    outIsBuiltIn = false;
    return true;
}

}  // namespace

SimpleMathExpression::SimpleMathExpression(std::string expr, EParseOptions parseOptions)
    : _expr(std::move(expr)), _parseOptions(parseOptions) {
    CreateRpn();
}

// Keeps the last match, so a repeated operator skips the table; a miss returns null and leaves the
// cached entry alone. Updating the cache is what keeps this method from being const.
const SimpleMathExpression::Operator* SimpleMathExpression::FindOperator(std::string_view opStr) {
    if (_cachedOp && _cachedOpStr == opStr) return _cachedOp;
    for (const Operator& op : _sOperators) {
        if (op._str == opStr) {
            _cachedOpStr = opStr;
            _cachedOp = &op;
            return &op;
        }
    }
    return nullptr;
}

bool SimpleMathExpression::IsOperator(const RpnToken& token) {
    if (token._value) return false;
    return std::any_of(_sOperators.begin(), _sOperators.end(), [&](const Operator& op) { return op._str == token._str; });
}

void SimpleMathExpression::CreateRpn() {
    std::vector<Operator> stack;
    // The callbacks have no way to stop the scan, so a failure is noted here and raised after
    // scanning and draining.
    bool isValid = true;
    auto isMarker = [](const Operator& op) { return op._prec == OPERATOR_PRECEDENCE_OPEN_BRACKET; };
    auto output = [this](const Operator& op) { _rpnTokens.push_back({op._str, std::nullopt}); };
    // Pops operators down to the nearest marker; false when there is none.
    auto popToMarker = [&]() {
        while (!stack.empty() && !isMarker(stack.back())) {
            output(stack.back());
            stack.pop_back();
        }
        return !stack.empty();
    };

    // The text views passed to the callbacks point into buffers local to the scanner, so each
    // token and marker stores its own string.
    const bool isScanned = SimpleMathParser::ParseExpression(
        _expr,
        [&](std::string_view text, float value) {
            _rpnTokens.push_back({std::string(text), value});
        },
        [&](std::string_view text, int arity) {
            if (arity == -1) {
                // Nothing is popped first, because a prefix minus has no left operand that could
                // complete an earlier operator: 2*-x becomes 2 x ~ *.
                stack.push_back(*FindOperator("~"));
                return;
            }
            const Operator* op = FindOperator(text);
            if (!op) {
                isValid = false;  // "%": scanned, but no meaning
                return;
            }
            // Equal precedence pops only a left-associative operator. So 8-3-2 becomes 8 3 - 2 -
            // and gives 3, while 2^3^2 becomes 2 3 2 ^ ^ with the right power applied first.
            while (!stack.empty() && !isMarker(stack.back()) &&
                   (GetOperatorPrecedence(stack.back()) > op->_prec ||
                    (GetOperatorPrecedence(stack.back()) == op->_prec && IsOperatorLeftAssociative(stack.back())))) {
                output(stack.back());
                stack.pop_back();
            }
            stack.push_back(*op);
        },
        [&](std::optional<std::string_view> functionName) {
            stack.push_back(
                {functionName ? std::string(*functionName) : std::string("("), OPERATOR_PRECEDENCE_OPEN_BRACKET, false});
        },
        [&] {
            if (!popToMarker()) {
                isValid = false;
                return;
            }
            const Operator marker = stack.back();
            stack.pop_back();
            // A plain bracket vanishes here, while a function name follows its arguments: max(1,2)
            // becomes 1 2 max. The argument count is not recorded, so max(1,2,3) leaves both 1 and
            // 3 on the value stack.
            if (marker._str != "(") output(marker);
        },
        [&](std::string_view name) {
            _rpnTokens.push_back({std::string(name), std::nullopt});
        },
        [&] {
            // The marker stays in place to bound the next argument too, while the finished
            // argument's operators go out: max(1+2,3) becomes 1 2 + 3 max.
            if (!popToMarker()) isValid = false;
        },
        {}, _parseOptions);

    // Markers still open are drained as well, so "sin(1" becomes 1 sin.
    while (!stack.empty()) {
        output(stack.back());
        stack.pop_back();
    }
    if (!isScanned || !isValid) throw std::invalid_argument("Failed to parse expression: " + _expr);
}

// For (x+1)*2 at x = 3 the tokens are x 1 + 2 *, and the stack goes 3, then 3 1, then 4, then 4 2,
// then 8.
bool SimpleMathExpression::EvaluateRpn(const DNamedTokenHandler& namedTokenHandler, float& outResult) const {
    outResult = 0.0f;
    ValueStack stack(_rpnTokens.size());
    for (const RpnToken& token : _rpnTokens) {
        if (token._value) {
            stack.Push(*token._value);
            continue;
        }
        bool isBuiltIn = false;
        // Built-ins are tried before the handler, so a variable named abs never reaches it and is
        // applied as the function.
        if (!ApplyBuiltIn(token._str, stack, isBuiltIn)) return false;
        if (isBuiltIn) continue;
        if (!namedTokenHandler || !namedTokenHandler(token._str, stack))
            throw std::invalid_argument("Unhandled token: " + token._str);
    }
    // An empty text constructs with no tokens and fails here with 0 values; (1,2) fails with 2.
    if (stack.Count() != 1) return false;
    outResult = stack.Top();
    return true;
}

bool SimpleMathExpression::TryEvaluate(const DNamedTokenHandler& namedTokenHandler, float& outResult) const {
    return EvaluateRpn(namedTokenHandler, outResult);
}

float SimpleMathExpression::Evaluate(const DNamedTokenHandler& namedTokenHandler) const {
    float result = 0.0f;
    if (!TryEvaluate(namedTokenHandler, result)) throw std::invalid_argument("Failed to evaluate expression: " + _expr);
    return result;
}

float SimpleMathExpression::EvaluateForX(float x) const {
    return Evaluate([x](std::string_view name, IValueStack& stack) {
        // Returning false instead would surface as "Unhandled token". Unknown functions arrive
        // here too, so foo(x) raises this for foo.
        if (name != "x" && name != "X") throw std::invalid_argument("Unexpected variable: " + std::string(name));
        const float value[1] = {x};
        stack.PushValues(value);
        return true;
    });
}

bool SimpleMathExpression::TryEvaluate(std::string expr, EParseOptions parseOptions, const DNamedTokenHandler& namedTokenHandler,
                                       float& outResult) {
    return SimpleMathExpression(std::move(expr), parseOptions).TryEvaluate(namedTokenHandler, outResult);
}

float SimpleMathExpression::Evaluate(std::string expr, EParseOptions parseOptions, const DNamedTokenHandler& namedTokenHandler) {
    return SimpleMathExpression(std::move(expr), parseOptions).Evaluate(namedTokenHandler);
}

float SimpleMathExpression::EvaluateForX(std::string expr, float x) {
    // An implied product has the precedence of a written *, so 1/2x is (1/2)*x, which is 2 at x =
    // 4.
    return SimpleMathExpression(std::move(expr), EParseOptions::ALGEBRA).EvaluateForX(x);
}

}  // namespace PelkoEngine
