/*
 * Evaluates a sum of power terms and writes the same terms out as a formula. Run adds up Term for
 * each segment in stored order, while the description works on a sorted copy and leaves evaluation
 * untouched. The registrations run during static initialisation and tie field names to members, so
 * renaming a member does not rename its field.
 */
#include "foundation/utilities/FunctionOfX.h"

#include "foundation/collections/detail/TextForm.h"

#include "engine/core/FieldCodec.h"

#include <algorithm>
#include <cmath>

namespace {

const bool kSegmentRegistered = kiln::RegisterRecord<FunctionOfX::FunctionSegment>(
    "FunctionOfX.FunctionSegment", [](auto& record) {
        record.Field("_multiplier", &FunctionOfX::FunctionSegment::_multiplier)
            .Field("_powerInt", &FunctionOfX::FunctionSegment::_powerInt)
            .Field("_doUsePowerFloat", &FunctionOfX::FunctionSegment::_doUsePowerFloat)
            .Field("_powerFloat", &FunctionOfX::FunctionSegment::_powerFloat);
    });

// Integer powers use repeated multiplication, so the cost grows with the power and a power of zero
// or less leaves the term at 1.
float Term(const FunctionOfX::FunctionSegment& segment, float x) {
    if (segment._doUsePowerFloat) {
        const float p = segment._powerFloat;
        if (p == 0.0f) return 1.0f;
        if (p == 1.0f) return x;
        return std::pow(x, p);
    }
    float term = 1.0f;
    for (std::int32_t i = 0; i < segment._powerInt; ++i) term *= x;
    return term;
}

// A NaN power sorts last, so the order stays a strict weak one.
float SortKey(const FunctionOfX::FunctionSegment& segment) {
    const float power = segment.Power();
    return std::isnan(power) ? -INFINITY : power;
}

// Reads the integer itself, not Power(), whose float conversion would turn 16777217 into 16777216.
std::string PowerText(const FunctionOfX::FunctionSegment& segment) {
    if (segment._doUsePowerFloat) return PelkoEngine::detail::FloatText(segment._powerFloat);
    return PelkoEngine::detail::IntegerText(segment._powerInt);
}

}  // namespace

// A static member, so that its initialiser may name the private fields.
const bool FunctionOfX::kRecordRegistered = kiln::RegisterRecord<FunctionOfX>("FunctionOfX", [](auto& record) {
    record.Field("_segments", &FunctionOfX::_segments).Field("_functionDescriptionString", &FunctionOfX::_functionDescriptionString);
});

float FunctionOfX::Run(float forX) const {
    float sum = 0.0f;
    for (const FunctionSegment& segment : _segments) sum += segment._multiplier * Term(segment, forX);
    return sum;
}

std::string FunctionOfX::MakeFunctionDescriptionString(const std::vector<FunctionSegment>& segments) {
    if (segments.empty()) return "0";
    std::vector<FunctionSegment> sorted = segments;
    // Stable, so equal powers keep their given order; they are not merged: (2, x), (3, x) gives
    // "2x + 3x".
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const FunctionSegment& a, const FunctionSegment& b) { return SortKey(a) > SortKey(b); });
    std::string text;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        const FunctionSegment& segment = sorted[i];
        const float power = segment.Power();
        // A negative multiplier brings its own minus sign, so only the others need a plus.
        if (i > 0 && segment._multiplier >= 0.0f) text += "+ ";
        // A multiplier of 1 is left out before x but must be printed for a constant, which would
        // otherwise have no text.
        if (segment._multiplier != 1.0f || power == 0.0f) text += PelkoEngine::detail::FloatText(segment._multiplier);
        if (power != 0.0f) {
            text += 'x';
            if (power != 1.0f) {
                text += '^';
                text += PowerText(segment);
            }
        }
        if (i + 1 < sorted.size()) text += ' ';
    }
    return text;
}
