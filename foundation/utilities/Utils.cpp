/*
 * Helpers that make a solid texture, turn identifiers into labels and print byte counts.
 * MemSizeToString scales the count to a unit and hands it to FormatNumber, which reads the pattern
 * with ParsePattern, gets decimal digits from RoundedDigits, then applies padding, grouping, sign
 * and surrounding text. The character tests cover ASCII only, so results do not depend on the
 * locale.
 */
#include "foundation/utilities/Utils.h"

#include "foundation/collections/detail/TextForm.h"

#include "engine/render/Texture2D.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetterOrDigit(char c) { return IsUpper(c) || IsLower(c) || IsDigit(c); }
char ToUpper(char c) { return IsLower(c) ? static_cast<char>(c - 'a' + 'A') : c; }

struct NumberPattern {
    std::string prefix;
    std::string suffix;
    int minWholeDigits = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool grouped = false;
};

bool IsPatternChar(char c) { return c == '0' || c == '#' || c == '.' || c == ','; }

// Splits a format into literal text around the pattern and the digit rules within it. "#,##0.0#"
// gives one whole digit at least, grouping, and one to two decimals.
NumberPattern ParsePattern(std::string_view format) {
    NumberPattern pattern;
    const std::size_t first = format.find_first_of("0#.,");
    const std::size_t last = format.find_last_of("0#.,");
    if (first == std::string_view::npos) {
        pattern.prefix = std::string(format);
        return pattern;
    }
    pattern.prefix = std::string(format.substr(0, first));
    pattern.suffix = std::string(format.substr(last + 1));
    bool inDecimals = false;
    for (char c : format.substr(first, last - first + 1)) {
        if (!IsPatternChar(c)) continue;
        if (c == '.') {
            inDecimals = true;
        } else if (c == ',') {
            if (!inDecimals) pattern.grouped = true;
        } else if (inDecimals) {
            ++pattern.maxDecimals;
            // The last 0 after the point sets the minimum, so a # before it counts as required
            // too: "0.#0" needs two decimals.
            if (c == '0') pattern.minDecimals = pattern.maxDecimals;
        } else if (c == '0') {
            ++pattern.minWholeDigits;
        }
    }
    return pattern;
}

// The digits of |value| rounded half away from zero to `decimals` places,
// starting from its 15 significant digits: whole part and decimal part.
void RoundedDigits(double value, int decimals, std::string& whole, std::string& fraction) {
    char buffer[64];
    // Precision 14 after the leading digit makes 15 significant digits. For 1234.5 the exponent is
    // 3, so pointAt is 4; with no decimals four digits are kept, the next is 5, and the result is
    // 1235.
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), std::fabs(value), std::chars_format::scientific, 14);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t e = text.find('e');
    std::string digits;   // 15 significant digits d1 d2 ... : value = 0.d1d2... x 10^(exponent + 1)
    for (char c : text.substr(0, e)) {
        if (IsDigit(c)) digits += c;
    }
    int pointAt = std::atoi(std::string(text.substr(e + 1)).c_str()) + 1;   // digits before the point
    if (value == 0.0) pointAt = 1;
    int keep = pointAt + decimals;   // digits that survive the rounding
    // Even the first digit lies beyond the first dropped place, so the value rounds to zero: 0.001
    // to one decimal gives keep = -1. A keep of exactly 0 goes to the branch below, where 0.05 can
    // still round up to 0.1.
    if (keep < 0) {
        digits.assign(1, '0');
        pointAt = 1;
        keep = 1;
    } else if (keep < static_cast<int>(digits.size())) {
        const bool up = digits[static_cast<std::size_t>(keep)] >= '5';
        digits.resize(static_cast<std::size_t>(keep));
        if (up) {
            int i = keep - 1;
            for (; i >= 0 && digits[static_cast<std::size_t>(i)] == '9'; --i) digits[static_cast<std::size_t>(i)] = '0';
            if (i >= 0) ++digits[static_cast<std::size_t>(i)];
            else {
                // The carry ran through all the kept digits, so the number gains one in front and
                // the point moves right: 9.96 to one decimal goes from "99" to "100", read as
                // 10.0.
                digits.insert(digits.begin(), '1');
                ++pointAt;
            }
        }
    }
    while (static_cast<int>(digits.size()) < pointAt + decimals) digits += '0';
    if (pointAt <= 0) {
        whole.clear();
        // Puts back the zeros between the point and the first significant digit: 0.00123 to four
        // decimals keeps "12" with pointAt -2, giving "0012".
        fraction = std::string(static_cast<std::size_t>(-pointAt), '0') + digits;
    } else {
        whole = digits.substr(0, static_cast<std::size_t>(pointAt));
        fraction = digits.substr(static_cast<std::size_t>(pointAt));
    }
    fraction.resize(static_cast<std::size_t>(decimals), '0');
    const std::size_t nonZero = whole.find_first_not_of('0');
    // A whole part of zero becomes empty, leaving the pattern to decide whether a 0 is shown: 0.5
    // is ".5" under "#.0" and "0.5" under "0.0".
    whole = nonZero == std::string::npos ? std::string() : whole.substr(nonZero);
}

std::string FormatNumber(double value, std::string_view format) {
    if (format.empty()) return PelkoEngine::detail::DoubleText(value);
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    const NumberPattern pattern = ParsePattern(format);
    std::string whole;
    std::string fraction;
    RoundedDigits(value, pattern.maxDecimals, whole, fraction);
    while (static_cast<int>(fraction.size()) > pattern.minDecimals && !fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    if (static_cast<int>(whole.size()) < pattern.minWholeDigits)
        whole.insert(0, static_cast<std::size_t>(pattern.minWholeDigits) - whole.size(), '0');
    if (pattern.grouped) {
        std::string grouped;
        for (std::size_t i = 0; i < whole.size(); ++i) {
            // Counts the digits still to come, so groups line up from the right: 1234567 gets
            // commas before the 2 and the 5. Padding zeros are already in and are grouped too.
            if (i > 0 && (whole.size() - i) % 3 == 0) grouped += ',';
            grouped += whole[i];
        }
        whole = grouped;
    }
    // Tested on the rounded digits, so -0.04 under "0.0" prints "0.0" without a minus.
    const bool isZero = whole.find_first_not_of("0,") == std::string::npos &&
                        fraction.find_first_not_of('0') == std::string::npos;
    std::string text = pattern.prefix;
    if (value < 0 && !isZero) text += '-';
    text += whole;
    if (!fraction.empty()) {
        text += '.';
        text += fraction;
    }
    text += pattern.suffix;
    return text;
}

}  // namespace

kiln::Texture2D* Utils::GetSolidTexture(kiln::Color colour, int width, int height) {
    kiln::Texture2D* texture = kiln::Texture2D::Create(width, height);
    texture->Fill(colour);
    texture->Apply();
    return texture;
}

std::string Utils::FormatLikeInspectorVariable(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() && !IsLetterOrDigit(text[start])) ++start;
    if (start == text.size()) return {};
    std::string label(1, ToUpper(text[start]));
    for (std::size_t i = start + 1; i < text.size(); ++i) {
        const char c = text[i];
        const char before = text[i - 1];
        // A space goes where a run of capitals or digits begins, not inside it: "maxHP2" becomes
        // "Max HP2". After an underscore none is added.
        if ((IsUpper(c) || IsDigit(c)) && !(IsUpper(before) || IsDigit(before) || before == '_')) label += ' ';
        label += c;
    }
    return label;
}

std::string Utils::MemSizeToString(std::int64_t bytes, std::string_view numberFormat, int minSuffixLength) {
    // Negated as unsigned because the lowest 64-bit value has no positive signed counterpart.
    const std::uint64_t magnitude =
        bytes < 0 ? static_cast<std::uint64_t>(0) - static_cast<std::uint64_t>(bytes) : static_cast<std::uint64_t>(bytes);
    double size = static_cast<double>(static_cast<float>(magnitude));
    std::size_t unit = 0;
    // Stops at the last suffix, so larger sizes stay above 1024 in that unit. 1536 takes one step
    // to 1.5.
    while (size >= 1024.0 && unit < _fileSizeSuffixes.size() - 1) {
        size /= 1024.0;
        ++unit;
    }
    std::string suffix(_fileSizeSuffixes[unit]);
    // Pads with trailing spaces to keep columns even; a longer suffix is never cut.
    if (minSuffixLength >= 1 && static_cast<int>(suffix.size()) < minSuffixLength)
        suffix.resize(static_cast<std::size_t>(minSuffixLength), ' ');
    return FormatNumber(bytes < 0 ? -size : size, numberFormat) + " " + suffix;
}
