/*
 * Checks an expression scanner that reports its findings through callbacks instead of returning a
 * list. ScanTokens turns those callbacks into one ordered list of short texts plus the end index
 * and the result, so a table row can state the outcome of a whole scan. The second test calls the
 * single recognisers directly and reads back the lengths, values and arities they hand out.
 */
#include "foundation/expressions/SimpleMathParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using PelkoEngine::SimpleMathParser;
using Options = SimpleMathParser::EParseOptions;

struct Scan {
    std::vector<std::string> tokens;
    // Starts at -1, which no row expects, so a scan that did not report its end would show up.
    int end = -1;
    bool consumed = false;
};

// The token stream as texts: numbers "n:2", operators "op:+" / "neg", "(" or
// "f:name(", ")", variables "v:x", ",".
Scan ScanTokens(std::string_view expr, Options options) {
    Scan s;
    s.consumed = SimpleMathParser::ParseExpression(
        expr, [&](std::string_view text, float) { s.tokens.push_back("n:" + std::string(text)); },
        [&](std::string_view text, int arity) { s.tokens.push_back(arity == -1 ? "neg" : "op:" + std::string(text)); },
        [&](std::optional<std::string_view> name) { s.tokens.push_back(name ? "f:" + std::string(*name) + "(" : "("); },
        [&] { s.tokens.push_back(")"); }, [&](std::string_view name) { s.tokens.push_back("v:" + std::string(name)); },
        [&] { s.tokens.push_back(","); }, [&](int index) { s.end = index; }, options);
    return s;
}

TEST(SimpleMathParserTest, ScansTokensUnderEachOption) {
    struct Case {
        const char* expr;
        Options options;
        std::vector<std::string> tokens;
        bool consumed;
        int end;
    };
    // End indexes count characters after spaces are dropped: "3 - -2" is scanned as "3--2" and
    // ends at 4. When a scan stops early, the tokens before the stop have already been reported,
    // as in "2(3)", which yields n:2 and ends at 1.
    const Case cases[] = {
        {"3 - -2", Options::NONE, {"n:3", "op:-", "n:-2"}, true, 4},
        {"-x", Options::NONE, {"neg", "v:x"}, true, 2},
        {"max(a_1, .5)", Options::NONE, {"f:max(", "v:a_1", ",", "n:.5", ")"}, true, 11},
        {"2x", Options::IMPLICIT_MULTIPLICATION, {"n:2", "op:*", "v:x"}, true, 2},
        {"xy", Options::ALGEBRA, {"v:x", "op:*", "v:y"}, true, 2},
        {"xy", Options::NONE, {"v:xy"}, true, 2},
        {"x(1)", Options::ALGEBRA, {"v:x", "op:*", "(", "n:1", ")"}, true, 4},
        {"x(1)", Options::SINGLE_LETTER_VARIABLES, {"f:x(", "n:1", ")"}, true, 4},
        {"sin(x)", Options::ALGEBRA, {"f:sin(", "v:x", ")"}, true, 6},
        {"_a", Options::SINGLE_LETTER_VARIABLES, {}, false, 0},
        {"3+", Options::NONE, {"n:3", "op:+"}, true, 2},
        {"2(3)", Options::NONE, {"n:2"}, false, 1},
        {"1\t+2", Options::NONE, {"n:1"}, false, 1},  // no space: white space is kept and stops the scan
        {"7 % 2", Options::NONE, {"n:7", "op:%", "n:2"}, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expr);
        const Scan s = ScanTokens(c.expr, c.options);
        EXPECT_EQ(s.tokens, c.tokens);
        EXPECT_EQ(s.consumed, c.consumed);
        EXPECT_EQ(s.end, c.end);
    }
}

TEST(SimpleMathParserTest, RecognisersRefuseWhatIsNotTheirs) {
    int length = -1;
    float value = -1.0f;
    EXPECT_FALSE(SimpleMathParser::IsNumber("-", 0, length, value));
    EXPECT_FALSE(SimpleMathParser::IsNumber(".", 0, length, value));
    EXPECT_FALSE(SimpleMathParser::IsNumber("12", 2, length, value));  // at the end
    // Starting at the '-', the number takes "-1.5" and stops at the second point, hence length 4.
    ASSERT_TRUE(SimpleMathParser::IsNumber("x-1.5.2", 1, length, value));
    EXPECT_EQ(length, 4);
    EXPECT_FLOAT_EQ(value, -1.5f);

    int arity = 9;
    EXPECT_FALSE(SimpleMathParser::IsOperator("*", 0, false, length, arity));
    // The third argument decides how a sign is read: with false the '-' is unary with arity -1 and
    // '*' is refused, with true '%' is accepted with arity 0.
    ASSERT_TRUE(SimpleMathParser::IsOperator("-", 0, false, length, arity));
    EXPECT_EQ(arity, -1);
    ASSERT_TRUE(SimpleMathParser::IsOperator("%", 0, true, length, arity));
    EXPECT_EQ(arity, 0);

    std::string name;
    bool isFunction = true;
    EXPECT_FALSE(SimpleMathParser::IsName("1a", 0, length, name, isFunction, Options::NONE));
    // Several letters before a bracket stay one function name even under ALGEBRA, where "xy"
    // splits into x * y.
    ASSERT_TRUE(SimpleMathParser::IsName("abc(", 0, length, name, isFunction, Options::ALGEBRA));
    EXPECT_EQ(name, "abc");
    EXPECT_TRUE(isFunction);
}

}  // namespace
