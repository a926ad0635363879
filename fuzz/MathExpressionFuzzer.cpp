// The expression parser and evaluator. Its documented failure is
// std::invalid_argument (a text that does not parse, a name nobody handles);
// anything else escaping, or any sanitizer report, is a finding.
#include "fuzz/FuzzSupport.h"

#include "foundation/expressions/SimpleMathExpression.h"

#include <algorithm>
#include <stdexcept>

using PelkoEngine::SimpleMathExpression;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::StartEngine();
    if (size == 0) return 0;
    using Options = SimpleMathExpression::EParseOptions;
    const Options options = static_cast<Options>(data[0] & 3);
    const std::string text(fuzz::Text(data + 1, size - 1));
    try {
        const SimpleMathExpression expression(text, options);
        float result = 0.0f;
        (void)expression.TryEvaluate(
            [](std::string_view name, SimpleMathExpression::IValueStack& stack) {
                if (name == "x" || name == "X") {
                    const float value = 0.5f;
                    stack.PushValues({&value, 1});
                    return true;
                }
                if (name == "max") {
                    float two[2];
                    if (!stack.PopValues(2, two)) return false;
                    const float larger = std::max(two[0], two[1]);
                    stack.PushValues({&larger, 1});
                    return true;
                }
                return false;
            },
            result);
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
