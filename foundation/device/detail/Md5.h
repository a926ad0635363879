#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace PelkoEngine::detail {

/// The MD5 digest (RFC 1321) of the bytes. MD5 is long broken as a
/// cryptographic hash; it serves only where a peer expects its value.
std::array<std::uint8_t, 16> Md5(std::string_view bytes);

}  // namespace PelkoEngine::detail
