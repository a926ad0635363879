/*
 * Hashes the animator trigger names and registers three enumerations during static initialisation,
 * then supplies the comparison, parsing and formatting routines. ParseEnumValue is the untyped
 * half of the ParseEnum template and depends on such registrations being in place. Number
 * formatting groups the digits first, then adds a rich-text colour tag and a suffix.
 */
#include "foundation/defines/GlobalDefines.h"

#include "engine/anim/Animator.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/math/Color.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Engine.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace GameDefines {

const std::int32_t GlobalDefines::ANIMTRIG_SHOW = kiln::Animator::StringToHash("Show");
const std::int32_t GlobalDefines::ANIMTRIG_HIDE = kiln::Animator::StringToHash("Hide");
const std::int32_t GlobalDefines::ANIMTRIG_PULSE = kiln::Animator::StringToHash("Pulse");
const std::int32_t GlobalDefines::ANIMTRIG_GO = kiln::Animator::StringToHash("Go");
const std::int32_t GlobalDefines::ANIMTRIG_REVEAL = kiln::Animator::StringToHash("Reveal");

namespace {

const bool kDamageCoreRegistered = kiln::RegisterEnum<eDamageTypeCore>(
    "GameDefines.eDamageTypeCore",
    {{"DEFAULT", 0}, {"FIRE", 1}, {"BULLET", 2}, {"IMPACT", 3}, {"PROJECTILE", 4}, {"NUM_DAMAGE_TYPES_CORE", 5}});
// MAGIC takes 5, the same number as NUM_DAMAGE_TYPES_CORE, because the project kinds start where
// the core kinds end. Adding a core kind means shifting these values too.
const bool kDamageProjectRegistered = kiln::RegisterEnum<eDamageTypeProject>(
    "GameDefines.eDamageTypeProject", {{"MAGIC", 5}, {"NUM_DAMAGE_TYPES_PROJECT", 6}});
const bool kSpawnTypeRegistered = kiln::RegisterEnum<eSpawnObjectType>(
    "GameDefines.eSpawnObjectType", {{"NULL", 0}, {"SOUND_EFFECT_AT_POS", 1}});

// RRGGBBAA in upper-case hexadecimal, as rich-text colour tags take it.
std::string HexRGBA(kiln::Color colour) {
    const kiln::Color32 c(colour);
    // Eight hexadecimal digits plus the terminating zero.
    char text[9];
    std::snprintf(text, sizeof(text), "%02X%02X%02X%02X", c.r, c.g, c.b, c.a);
    return text;
}

// "{0:N0}" in the invariant culture: whole number, halves away from zero,
// "," between groups of three digits.
std::string WholeNumberWithGroups(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    const double rounded = std::round(value);
    // Room for the largest double, which has 309 digits in fixed notation, so the conversion
    // cannot run out of space.
    char digits[400];
    const auto result = std::to_chars(digits, digits + sizeof(digits), std::fabs(rounded), std::chars_format::fixed, 0);
    const std::string_view plain(digits, static_cast<std::size_t>(result.ptr - digits));
    // The sign comes from the rounded value: -0.4 rounds to negative zero, which is not below 0,
    // and so prints as "0".
    std::string text = rounded < 0 ? "-" : "";
    for (std::size_t i = 0; i < plain.size(); ++i) {
        // A comma goes in wherever a multiple of three digits remains. For -1234567 the seven
        // digits get commas before positions 1 and 4, giving "-1,234,567".
        if (i > 0 && (plain.size() - i) % 3 == 0) text += ',';
        text += plain[i];
    }
    return text;
}

}  // namespace

bool GlobalDefines::IsApproximately(float a, float b, float tolerance) {
    // A NaN on either side makes this false, and so does a tolerance of 0, even for equal values.
    return std::fabs(a - b) < tolerance;
}

bool GlobalDefines::IsApproximately(kiln::Vector3 a, kiln::Vector3 b, float tolerance) {
    return IsApproximately(a.x, b.x, tolerance) && IsApproximately(a.y, b.y, tolerance) &&
           IsApproximately(a.z, b.z, tolerance);
}

std::string GlobalDefines::RemoveSpaces(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        if (c != ' ') result += c;
    }
    return result;
}

std::int64_t GlobalDefines::ParseEnumValue(std::type_index type, std::string_view text) {
    const kiln::EnumInfo* info = kiln::EnumRegistry::Find(type);
    if (!KILN_ASSERT(info != nullptr, "register the enumeration with kiln::RegisterEnum before parsing it")) return 0;
    std::int64_t value = 0;
    if (text.empty() || !info->ValueOf(text, value, true)) return 0;
    return value;
}

std::string GlobalDefines::DoubleToFormattedString(double value, std::string* builder) {
    if (DOUBLE_TO_STRING_VALUE_APPENDS.empty()) return "UNKNOWN";
    // Tested before rounding, so 999.6 passes and comes out as "1,000". NaN also passes, since the
    // comparison is false for it.
    if (value >= 1000.0) return "MAXIMUM";
    std::string text = WholeNumberWithGroups(value);
    text += "<#";
    text += HexRGBA(kiln::Color::white());
    text += '>';
    text += DOUBLE_TO_STRING_VALUE_APPENDS[0];
    if (!builder) return text;
    *builder += text;
    return {};
}

}  // namespace GameDefines
