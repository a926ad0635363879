/*
 * Tests a formula evaluator that works in two stages: construction parses the text under a set of
 * options, and evaluation runs the result on a stack of float values. Names the evaluator does not
 * know go to a callback, which pops arguments, pushes results and reports whether it handled the
 * name. Bad syntax fails at construction, missing operands fail at evaluation, and unhandled names
 * are reported by name. Parsed expressions can be evaluated repeatedly with different values.
 */
#include "foundation/expressions/SimpleMathExpression.h"
#include "tests/foundation/MutateText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using PelkoEngine::SimpleMathExpression;
using Options = PelkoEngine::SimpleMathParser::EParseOptions;

// Handles x (2), y (5) and f(a) = 10a; anything else is not handled.
bool Variables(std::string_view name, SimpleMathExpression::IValueStack& stack) {
    // A variable is a name that takes nothing from the stack and pushes one value.
    if (name == "x" || name == "y") {
        const float value[1] = {name == "x" ? 2.0f : 5.0f};
        stack.PushValues(value);
        return true;
    }
    if (name == "f") {
        float arg[1];
        // A function finds its argument already on the stack. If there is none to pop, the name is
        // reported as not handled.
        if (!stack.PopValues(1, arg)) return false;
        const float result[1] = {arg[0] * 10.0f};
        stack.PushValues(result);
        return true;
    }
    return false;
}

// Turns the documented exception into its text so it can be compared in one line. Only
// std::invalid_argument is caught; another type escapes and fails the test.
std::string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return "no error";
}

TEST(SimpleMathExpressionTest, EvaluatesWithPrecedenceAndAssociativity) {
    struct Case {
        const char* expr;
        Options options;
        float expected;
    };
    // Powers group from the right, 2^(3^2) = 2^9 = 512, while division and subtraction group from
    // the left, (8/2)/2 = 2. int cuts towards zero, so -2.7 gives -2, and sign counts zero as
    // positive. With x = 2 and y = 5, "xy" under ALGEBRA is 2 * 5 = 10, and f(x) + f(1) is 20 + 10
    // = 30.
    const Case cases[] = {
        {"1 + 2 * 3", Options::NONE, 7.0f},
        {"(1 + 2) * 3", Options::NONE, 9.0f},
        {"2^3^2", Options::NONE, 512.0f},
        {"8/2/2", Options::NONE, 2.0f},
        {"10-4-3", Options::NONE, 3.0f},
        {"-2^2", Options::NONE, 4.0f},  // the "-" belongs to the number
        {"-x^2", Options::NONE, 4.0f},  // negation binds tighter than "^"
        {"3 - -2", Options::NONE, 5.0f},
        {"2^-1", Options::NONE, 0.5f},
        {"1 2", Options::NONE, 12.0f},  // white space is removed before scanning
        {".5 + 5.", Options::NONE, 5.5f},
        {"max(1, 5)", Options::NONE, 5.0f},
        {"min(1, max(2, 3))", Options::NONE, 1.0f},
        {"int(-2.7)", Options::NONE, -2.0f},
        {"sign(0)", Options::NONE, 1.0f},
        {"sign(-0.5)", Options::NONE, -1.0f},
        {"abs(-3) + sqrt(16)", Options::NONE, 7.0f},
        {"2(3)", Options::IMPLICIT_MULTIPLICATION, 6.0f},
        {"2x + 1", Options::ALGEBRA, 5.0f},
        {"xy", Options::ALGEBRA, 10.0f},
        {"x(x+1)", Options::ALGEBRA, 6.0f},
        {"f(x) + f(1)", Options::NONE, 30.0f},
        {"sin(1", Options::NONE, std::sin(1.0f)},  // a left-over function marker still applies
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expr);
        // Starts at a value that none of the passing cases expect, apart from sign(-0.5), so a
        // result that was not written shows up.
        float result = -1.0f;
        EXPECT_TRUE(SimpleMathExpression(c.expr, c.options).TryEvaluate(Variables, result));
        EXPECT_FLOAT_EQ(result, c.expected);
    }
    EXPECT_NEAR(SimpleMathExpression::Evaluate("atan2(1, 0)", Options::NONE, {}), 1.5708f, 1e-4f);
    // Float division by zero follows IEEE rules and yields infinity; it is not treated as an
    // error.
    EXPECT_TRUE(std::isinf(SimpleMathExpression::Evaluate("1/0", Options::NONE, {})));
}

TEST(SimpleMathExpressionTest, EvaluatesFormulasOfX) {
    // The shortcut for x accepts implicit multiplication without being given options, and upper
    // case X works as well.
    EXPECT_FLOAT_EQ(SimpleMathExpression::EvaluateForX("2x + 1", 3.0f), 7.0f);
    EXPECT_FLOAT_EQ(SimpleMathExpression::EvaluateForX("x(x+1)", 2.0f), 6.0f);
    EXPECT_FLOAT_EQ(SimpleMathExpression::EvaluateForX("X^2", 3.0f), 9.0f);
    // Evaluates the same parsed object twice: the first run must not use it up or leave values
    // behind for the second.
    const SimpleMathExpression reused("x*x", Options::ALGEBRA);
    EXPECT_FLOAT_EQ(reused.EvaluateForX(4.0f), 16.0f);
    EXPECT_FLOAT_EQ(reused.EvaluateForX(-1.0f), 1.0f);
    EXPECT_EQ(MessageOf([] { SimpleMathExpression::EvaluateForX("2y", 1.0f); }), "Unexpected variable: y");
}

// Converting an out-of-range float or a NaN to int is undefined in C++, so int() has to limit the
// value first. INT_MAX is 2147483647, which a float cannot hold, so it rounds up to 2147483648.
TEST(SimpleMathExpressionTest, IntClampsValuesBeyondThe32BitRange) {
    struct Case {
        const char* expr;
        float expected;
    };
    const Case cases[] = {
        {"int(3000000000)", 2147483648.0f},  // INT_MAX, as a float
        {"int(-3000000000)", -2147483648.0f},
        {"int(2147483520)", 2147483520.0f},  // the largest float below 2^31 stays
        {"int(sqrt(-1))", 0.0f},             // NaN
        {"int(1/0)", 2147483648.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expr);
        EXPECT_EQ(SimpleMathExpression::Evaluate(c.expr, Options::NONE, {}), c.expected);
    }
}

TEST(SimpleMathExpressionTest, MalformedExpressionsFailAsDocumented) {
    // Names the stage at which a case fails: while parsing, while running out of operands, or on a
    // name that the callback turns down.
    enum class Failure { Construction, Evaluation, UnhandledToken };
    struct Case {
        const char* expr;
        Options options;
        Failure failure;
        std::string message;
    };
    // "3+" parses because the missing operand is noticed only when "+" finds one value on the
    // stack. The open bracket in "(1" also survives parsing, and reaches evaluation as a token
    // that nobody handles, unlike the unclosed "sin(1" above, which still evaluates.
    const Case cases[] = {
        {"f()", Options::NONE, Failure::Construction, "Failed to parse expression: f()"},
        {"2(3)", Options::NONE, Failure::Construction, "Failed to parse expression: 2(3)"},
        {"1 + )", Options::NONE, Failure::Construction, "Failed to parse expression: 1 + )"},
        {"1)", Options::NONE, Failure::Construction, "Failed to parse expression: 1)"},
        {"1,2", Options::NONE, Failure::Construction, "Failed to parse expression: 1,2"},
        {"7 % 2", Options::NONE, Failure::Construction, "Failed to parse expression: 7 % 2"},
        {"2\t+1", Options::NONE, Failure::Construction, "Failed to parse expression: 2\t+1"},
        {"1..2", Options::NONE, Failure::Construction, "Failed to parse expression: 1..2"},
        {"$", Options::NONE, Failure::Construction, "Failed to parse expression: $"},
        {"99999999999999999999999999999999999999999", Options::NONE, Failure::Construction,
         "Failed to parse expression: 99999999999999999999999999999999999999999"},
        {"3+", Options::NONE, Failure::Evaluation, "Failed to evaluate expression: 3+"},
        {"", Options::NONE, Failure::Evaluation, "Failed to evaluate expression: "},
        {"max(1)", Options::NONE, Failure::Evaluation, "Failed to evaluate expression: max(1)"},
        {"(1", Options::NONE, Failure::UnhandledToken, "Unhandled token: ("},
        {"z + 1", Options::NONE, Failure::UnhandledToken, "Unhandled token: z"},
        {"g(1)", Options::NONE, Failure::UnhandledToken, "Unhandled token: g"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expr);
        if (c.failure == Failure::Construction) {
            EXPECT_EQ(MessageOf([&] { SimpleMathExpression(c.expr, c.options); }), c.message);
            // There is no object to evaluate once construction has failed.
            continue;
        }
        const SimpleMathExpression expression(c.expr, c.options);
        if (c.failure == Failure::Evaluation) {
            float result = -1.0f;
            EXPECT_FALSE(expression.TryEvaluate(Variables, result));
            // A failed TryEvaluate overwrites the result with 0, so the -1 from above must be
            // gone.
            EXPECT_EQ(result, 0.0f);
            EXPECT_EQ(MessageOf([&] { expression.Evaluate(Variables); }), c.message);
        } else {
            EXPECT_EQ(MessageOf([&] { expression.Evaluate(Variables); }), c.message);
        }
    }
}

TEST(SimpleMathExpressionTest, DeepNestingNeedsNoRecursion) {
    // Deep enough that a parser or evaluator calling itself once per level would risk running out
    // of stack.
    const int depth = 100000;
    const std::string nested = std::string(depth, '(') + "1" + std::string(depth, ')');
    EXPECT_FLOAT_EQ(SimpleMathExpression::Evaluate(nested, Options::NONE, {}), 1.0f);
    std::string chain = "1";
    // Because powers group from the right, none of the 100000 operators can be applied before the
    // last operand has been read, so they all pile up as pending.
    for (int i = 0; i < depth; ++i) chain += "^1";
    EXPECT_FLOAT_EQ(SimpleMathExpression::Evaluate(chain, Options::NONE, {}), 1.0f);
}

// Mutated formulas: each either fails with the documented error or gives a
// value; nothing else escapes, nothing crashes.
TEST(SimpleMathExpressionTest, RandomExpressionsFailOnlyAsDocumented) {
    const std::vector<std::string> samples = {
        "1 + 2 * 3",           "(1 + 2) * 3",          "2^3^2",  "-x^2",          "max(1, 5)", "atan2(1, 0)", "2x + 1", "x(x+1)",
        "int(-2.7) + sign(0)", "f(x) * sqrt(abs(-4))", "3 - -2", "sin(x)/cos(x)",
    };
    // Holds the operators, the brackets and letters from the known names, so that mutated text
    // stays close to real formulas. The tab is included because, unlike a space, it makes parsing
    // fail.
    const std::string alphabet = "0123456789.-+*/^%(),xXyf_abcintsqr \t";
    const Options options[] = {Options::NONE, Options::IMPLICIT_MULTIPLICATION, Options::SINGLE_LETTER_VARIABLES,
                               Options::ALGEBRA};
    // Seeded with a constant, so the run can be repeated; SCOPED_TRACE then prints the formula
    // that failed.
    std::mt19937 random(158);
    int evaluated = 0;
    for (int n = 0; n < 4000; ++n) {
        std::string text = samples[random() % std::size(samples)];
        text = testing_support::MutateText(std::move(text), random, alphabet, 5);
        const Options option = options[random() % std::size(options)];
        SCOPED_TRACE(text);
        try {
            const SimpleMathExpression expression(text, option);
            float result = 0.0f;
            // A false return is as acceptable as the exception below, so only successes are
            // counted.
            if (expression.TryEvaluate(Variables, result)) ++evaluated;
        } catch (const std::invalid_argument&) {
            // the documented failures
        }
    }
    // Makes sure that enough mutated formulas still reach a value, since a run in which nearly all
    // were refused would test little of the evaluation.
    EXPECT_GT(evaluated, 100);
}

}  // namespace
