/*
 * Walks an infix text from left to right with a two-state loop and reports each token through a
 * callback. Where an operand is expected it tries a number, a name, an open bracket and a prefix
 * minus, in that order; elsewhere it looks for an operator, a closing bracket, a comma or an
 * implied product. The recognisers keep no state: they look at one position and give back a
 * length, and only the loop moves forward. Bracket balance is not checked here, so a stray ")"
 * after an operand is simply reported.
 */
#include "foundation/expressions/SimpleMathParser.h"

#include <charconv>
#include <climits>
#include <string>
#include <system_error>

namespace PelkoEngine {

namespace {

bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Every run of white space removed, when the text holds a space at all.
std::string Prepare(std::string_view expr) {
    // Only a plain space triggers the removal, so a tab alone stays and stops the scan. Removal
    // also joins neighbours: "1 2" is scanned as 12.
    if (expr.find(' ') == std::string_view::npos) return std::string(expr);
    std::string text;
    text.reserve(expr.size());
    for (char c : expr)
        if (!IsWhiteSpace(c)) text.push_back(c);
    return text;
}

template <class F>
void Call(const F& callback, auto&&... args) {
    // Calling an empty std::function throws, so this test is what lets a caller leave callbacks
    // out.
    if (callback) callback(args...);
}

}  // namespace

// Finds the extent by hand first, then converts exactly that range. The sign counts towards
// outLength, so "-2.5+1" gives length 4 and value -2.5.
bool SimpleMathParser::IsNumber(std::string_view str, int start, int& outLength, float& outValue) {
    outLength = 0;
    outValue = 0.0f;
    if (start < 0 || static_cast<std::size_t>(start) >= str.size()) return false;
    std::size_t i = static_cast<std::size_t>(start);
    if (str[i] == '-') ++i;
    int digits = 0;
    bool hasPoint = false;
    for (; i < str.size(); ++i) {
        if (IsDigit(str[i])) {
            ++digits;
        } else if (str[i] == '.' && !hasPoint) {
            hasPoint = true;
        } else {
            break;
        }
    }
    // Rejects a lone "-" or "."; for "-x" this lets the scanner go on to read the minus as a
    // prefix operator.
    if (digits == 0) return false;
    const char* begin = str.data() + start;
    const char* end = str.data() + i;
    float value = 0.0f;
    // Ending the range at i keeps from_chars from reading an exponent: in "2e3" the number is 2,
    // and e3 is left for the next token.
    const std::from_chars_result result = std::from_chars(begin, end, value);
    if (result.ec != std::errc() || result.ptr != end) return false;
    outLength = static_cast<int>(end - begin);
    outValue = value;
    return true;
}

// The same "-" is binary or prefix depending only on what the caller expects at that position, and
// outArity tells the two apart.
bool SimpleMathParser::IsOperator(std::string_view str, int start, bool isExpectingInfixOrPostfix, int& outLength,
                                  int& outArity) {
    outLength = 0;
    outArity = 0;
    if (start < 0 || static_cast<std::size_t>(start) >= str.size()) return false;
    const char c = str[static_cast<std::size_t>(start)];
    if (isExpectingInfixOrPostfix) {
        if (std::string_view("%*+-/^").find(c) == std::string_view::npos) return false;
        outLength = 1;
        outArity = 0;
        return true;
    }
    if (c != '-') return false;
    outLength = 1;
    outArity = -1;
    return true;
}

bool SimpleMathParser::IsName(std::string_view str, int start, int& outLength, std::string& outName, bool& outIsFunction,
                              EParseOptions options) {
    outLength = 0;
    outName.clear();
    outIsFunction = false;
    if (start < 0 || static_cast<std::size_t>(start) >= str.size()) return false;
    const bool isSingleLetter = HasFlag(options, EParseOptions::SINGLE_LETTER_VARIABLES);
    const std::size_t first = static_cast<std::size_t>(start);
    const char c = str[first];
    if (!IsLetter(c) && (c != '_' || isSingleLetter)) return false;
    // Takes the longest run first, because the character after the whole run decides whether this
    // is a function.
    std::size_t end = first + 1;
    while (end < str.size() && (IsLetter(str[end]) || IsDigit(str[end]) || str[end] == '_')) ++end;
    bool isFunction = end < str.size() && str[end] == '(';
    if (isSingleLetter) {
        // Makes x(x+1) a product instead of a call. It also means that no one-letter function can
        // be called while both options are set.
        if (end - first == 1 && isFunction && HasFlag(options, EParseOptions::IMPLICIT_MULTIPLICATION)) {
            isFunction = false;
        } else if (end - first > 1 && !isFunction) {
            // The rest is scanned again as new tokens: "x2" gives x here, then 2, which is x*2
            // under implicit multiplication. A longer name before "(" stays whole, so sin(x)
            // survives.
            end = first + 1;
        }
    }
    outLength = static_cast<int>(end - first);
    outName = std::string(str.substr(first, end - first));
    outIsFunction = isFunction;
    return true;
}

bool SimpleMathParser::ParseExpression(std::string_view expr, const DOnNumber& onNumber, const DOnOperator& onOperator,
                                       const DOnOpenParenthesis& onOpenParenthesis, const DOnCloseParenthesis& onCloseParenthesis,
                                       const DOnVariable& onVariable, const DOnSeparator& onSeparator, const DOnEnd& onEnd,
                                       EParseOptions parseOptions) {
    // Positions and lengths are ints from here on, so a longer text is refused before the casts;
    // onEnd still gets its call.
    if (expr.size() > static_cast<std::size_t>(INT_MAX)) {
        Call(onEnd, 0);
        return false;
    }
    // Must outlive the loop, since number and operator views point into it. Name views point into
    // the reused `name` below, so a view is good only during its callback.
    const std::string text = Prepare(expr);
    const int length = static_cast<int>(text.size());
    const bool isImplicit = HasFlag(parseOptions, EParseOptions::IMPLICIT_MULTIPLICATION);
    bool isExpectingOperand = true;
    int pos = 0;
    int tokenLength = 0;
    float value = 0.0f;
    int arity = 0;
    std::string name;
    bool isFunction = false;

    while (pos < length) {
        const char c = text[static_cast<std::size_t>(pos)];
        if (isExpectingOperand) {
            // Tried before the prefix minus, so the sign joins the digits: 3--2 reports 3, a
            // binary - and -2.
            if (IsNumber(text, pos, tokenLength, value)) {
                Call(onNumber,
                     std::string_view(text).substr(static_cast<std::size_t>(pos), static_cast<std::size_t>(tokenLength)), value);
                pos += tokenLength;
                isExpectingOperand = false;
            } else if (IsName(text, pos, tokenLength, name, isFunction, parseOptions)) {
                if (isFunction) {
                    Call(onOpenParenthesis, std::optional<std::string_view>(name));
                    // An operand is still expected, now the first argument. A ")" straight after
                    // the bracket fits nothing there, so f() stops the scan.
                    pos += tokenLength + 1;  // the name and its "("
                } else {
                    Call(onVariable, std::string_view(name));
                    pos += tokenLength;
                    isExpectingOperand = false;
                }
            } else if (c == '(') {
                Call(onOpenParenthesis, std::optional<std::string_view>());
                ++pos;
            } else if (IsOperator(text, pos, false, tokenLength, arity)) {
                Call(onOperator, std::string_view("-"), arity);
                pos += tokenLength;
            } else {
                break;
            }
        } else {
            // Operators come before the implied product, because IsNumber accepts a leading "-":
            // tested first, it would turn 3-2 into 3 times -2.
            if (IsOperator(text, pos, true, tokenLength, arity)) {
                Call(onOperator, std::string_view(text).substr(static_cast<std::size_t>(pos), 1), arity);
                pos += tokenLength;
                isExpectingOperand = true;
            } else if (c == ')') {
                // The closed group counts as a complete operand, so an operator is still expected
                // next.
                Call(onCloseParenthesis);
                ++pos;
            } else if (c == ',') {
                Call(onSeparator);
                ++pos;
                isExpectingOperand = true;
            } else if (isImplicit && (IsNumber(text, pos, tokenLength, value) ||
                                      IsName(text, pos, tokenLength, name, isFunction, parseOptions) || c == '(')) {
                // The position stays put, yet the loop cannot stall: the test that matched here
                // matches again in the operand branch, which consumes the token. So 2x reports 2,
                // * and x.
                Call(onOperator, std::string_view("*"), 0);
                isExpectingOperand = true;  // the same position again, as an operand
            } else {
                break;
            }
        }
    }
    // Runs after a full scan and after an early stop alike; pos is below length only in the second
    // case.
    Call(onEnd, pos);
    return pos >= length;
}

}  // namespace PelkoEngine
