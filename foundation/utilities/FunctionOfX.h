#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

/// An editor-set function of one variable: the sum of terms
/// multiplier * x^power, each power an integer or a float. A registered
/// record ("FunctionOfX"), so it can be a field of components and assets.
class FunctionOfX final {
public:
    /// One term. Its power is `_powerFloat` when `_doUsePowerFloat` is set,
    /// else `_powerInt`. Registered as "FunctionOfX.FunctionSegment".
    struct FunctionSegment {
        float _multiplier = 0.0f;
        std::int32_t _powerInt = 0;
        bool _doUsePowerFloat = false;
        float _powerFloat = 0.0f;

        float Power() const { return _doUsePowerFloat ? _powerFloat : static_cast<float>(_powerInt); }
    };

    /// Marks a field for the editor's formula display; carries no data.
    struct FunctionOfXDescriptionAttribute {};

    FunctionOfX() = default;
    explicit FunctionOfX(std::vector<FunctionSegment> segments) : _segments(std::move(segments)) {}

    /// Sum over the segments in order of multiplier * term. The term of a
    /// float power p is 1 for p = 0, forX for p = 1, else pow(forX, p); of an
    /// integer power n it is forX multiplied n times (1 for n <= 0). No
    /// segments give 0.
    float Run(float forX) const;

    /// The function as a formula, highest power first: (2, x^2), (-3, x),
    /// (5, 1) give "2x^2 -3x + 5"; one segment (1, x) gives "x", (1, 1) "1";
    /// no segments "0". Multipliers and float powers in their shortest
    /// invariant form. Sorts a copy: the caller's segments keep their order.
    static std::string MakeFunctionDescriptionString(const std::vector<FunctionSegment>& segments);

private:
    static const bool kRecordRegistered;

    std::vector<FunctionSegment> _segments;
    std::string _functionDescriptionString;   // shown by the editor
};
