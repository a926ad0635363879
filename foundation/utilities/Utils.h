#pragma once

#include "engine/core/math/Color.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kiln {
class Texture2D;
}

/// Small project utilities: a one-colour texture, identifier labels as the property editor shows
/// them and memory sizes with binary units. Static only; main thread.
class Utils final {
public:
    Utils() = delete;

    /// A new width x height texture in the default format (RGBA32), every
    /// pixel `colour`, already applied. The caller owns it: keep a Ref and
    /// Destroy it when done. Sizes outside 1..16384 assert and are clamped.
    static kiln::Texture2D* GetSolidTexture(kiln::Color colour, int width, int height);

    /// An identifier as spaced words: leading characters that are neither
    /// letters nor digits are dropped, the first letter or digit is upper
    /// case, and a space goes before each later upper-case letter or digit
    /// whose predecessor is none of upper case, digit or '_' (ASCII classes):
    /// "camelCaseVar" -> "Camel Case Var", "_mySpeed" -> "My Speed",
    /// "value2" -> "Value 2", "ABCValue" stays, "my_var" -> "My_var".
    static std::string FormatLikeInspectorVariable(std::string_view text);

    /// `bytes` in the largest unit of B, KB, MB, GB, TB (steps of 1024) that
    /// keeps the number at 1024 or more below it, formatted with
    /// `numberFormat`, a blank, and the unit padded on the right with blanks
    /// to `minSuffixLength` (when 1 or more): ("0.0", 2) gives "1.5 KB" for
    /// 1536 and "512.0 B " for 512; -2048 gives "-2.0 KB".
    ///
    /// `numberFormat` is a custom numeric pattern, invariant: '0' a digit
    /// always written, '#' a digit written when significant, one '.' for the
    /// decimals, ',' in the whole part for groups of three; characters
    /// before and after the pattern are copied. Rounding is half away from
    /// zero on 15 significant digits. An empty format gives the shortest
    /// round-trip form.
    static std::string MemSizeToString(std::int64_t bytes, std::string_view numberFormat, int minSuffixLength);

private:
    static constexpr std::array<std::string_view, 5> _fileSizeSuffixes = {"B", "KB", "MB", "GB", "TB"};
};
