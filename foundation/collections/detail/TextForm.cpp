/*
 * Turns numbers, booleans and enumeration values into locale-independent text for TextOf, which
 * picks the function by type.
 */
#include "foundation/collections/detail/TextForm.h"

#include "engine/core/FieldCodec.h"

#include <charconv>

namespace PelkoEngine::detail {

namespace {

// to_chars writes "1e+20"; the invariant form uses a capital E.
template <class F>
std::string ShortestText(F value) {
    // The shortest form of a double needs at most 24 characters, so the conversion cannot run out
    // of room and its error code is not read.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    std::string text(buffer, result.ptr);
    for (char& c : text) {
        if (c == 'e') c = 'E';
    }
    if (text == "inf") return "Infinity";
    if (text == "-inf") return "-Infinity";
    if (text == "nan" || text == "-nan") return "NaN";
    return text;
}

}  // namespace

std::string IntegerText(std::int64_t value) {
    return std::to_string(value);
}

std::string UnsignedText(std::uint64_t value) {
    return std::to_string(value);
}

// Stays a float throughout: widened to double, 0.1f would print as 0.10000000149011612.
std::string FloatText(float value) {
    return ShortestText(value);
}

std::string DoubleText(double value) {
    return ShortestText(value);
}

std::string BoolText(bool value) {
    return value ? "True" : "False";
}

// Falls back to the number for an unregistered type as well as for an unnamed value.
std::string EnumText(std::type_index type, std::int64_t value) {
    if (const kiln::EnumInfo* info = kiln::EnumRegistry::Find(type)) {
        if (const std::string* name = info->NameOf(value)) return *name;
    }
    return std::to_string(value);
}

}  // namespace PelkoEngine::detail
