/*
 * Does the untemplated work behind the EnumUtils templates, finding an enumeration by its
 * type_index and handling its values as 64-bit numbers. Parse trims the text and chooses by its
 * first character between one number and a comma-separated list of names. The result comes back
 * through a signed and an unsigned output; the caller reads the one that fits its underlying type
 * and does the range check for narrower types.
 */
#include "foundation/reflection/EnumUtils.h"

#include "engine/core/FieldCodec.h"
#include "engine/runtime/Debug.h"

#include <charconv>

namespace PelkoEngine::EnumUtils::detail {

namespace {

const kiln::EnumInfo* Registered(std::type_index type) {
    const kiln::EnumInfo* info = kiln::EnumRegistry::Find(type);
    // Callers still test the result for null and give an empty or false answer.
    KILN_ASSERT(info, "register the enumeration with kiln::RegisterEnum before using EnumUtils on it");
    return info;
}

std::string_view Trimmed(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// Takes the sign off by hand, because std::from_chars accepts no '+' and, for an unsigned target,
// no '-'. Only the output chosen by isSigned is written, and only on success.
bool ParseNumber(std::string_view text, bool isSigned, std::int64_t& outSigned, std::uint64_t& outUnsigned) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || text.front() < '0' || text.front() > '9') return false;
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    // The digits must fill the whole text: "12a" stops early and "18446744073709551616" overflows,
    // so both fail.
    if (error != std::errc() || end != text.data() + text.size()) return false;
    if (!isSigned) {
        // "-0" passes as 0, while "-1" has no unsigned value.
        if (negative && magnitude != 0) return false;
        outUnsigned = magnitude;
        return true;
    }
    constexpr std::uint64_t kMaxPositive = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    // The negative range reaches one further: "-9223372036854775808" has a magnitude of max + 1.
    // Negating it while still unsigned avoids signed overflow.
    if (magnitude > kMaxPositive + (negative ? 1 : 0)) return false;
    outSigned = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
    return true;
}

}  // namespace

std::vector<std::int64_t> SortedValues(std::type_index type) {
    std::vector<std::int64_t> values;
    const kiln::EnumInfo* info = Registered(type);
    if (!info) return values;
    for (const auto& member : info->members) values.push_back(member.second);
    std::sort(values.begin(), values.end(),
              [](std::int64_t a, std::int64_t b) { return static_cast<std::uint64_t>(a) < static_cast<std::uint64_t>(b); });
    // std::unique drops only neighbouring duplicates, so the sort must come first; two names for
    // one value give one entry.
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

bool HasMemberNamed(std::type_index type, std::string_view name) {
    const kiln::EnumInfo* info = Registered(type);
    if (!info) return false;
    for (const auto& member : info->members)
        if (member.first == name) return true;
    return false;
}

bool Parse(std::type_index type, std::string_view input, bool isSigned, std::int64_t& outSigned, std::uint64_t& outUnsigned) {
    const kiln::EnumInfo* info = Registered(type);
    if (!info) return false;
    const std::string_view text = Trimmed(input);
    if (text.empty()) return false;
    const char first = text.front();
    // A leading digit or sign commits to the number form, so "1,2" fails instead of being read as
    // a list.
    if ((first >= '0' && first <= '9') || first == '-' || first == '+')
        return ParseNumber(text, isSigned, outSigned, outUnsigned);
    std::uint64_t bits = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        const std::string_view name =
            Trimmed(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        std::int64_t value = 0;
        // An empty piece, as in "A,,B" or "A,", fails the whole parse before either output is
        // written.
        if (name.empty() || !info->ValueOf(name, value)) return false;
        bits |= static_cast<std::uint64_t>(value);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    // Names with values 1 and 4 give 5; both outputs get the same bits, so isSigned plays no part
    // for names.
    outSigned = static_cast<std::int64_t>(bits);
    outUnsigned = bits;
    return true;
}

}  // namespace PelkoEngine::EnumUtils::detail
