#pragma once

#include <cstdint>

namespace PelkoEngine {

/// Target platforms, as scene data names them. Values are fixed (stored by
/// number in scenes). The text forms are the member names ("NULL" for NULL_).
enum class ETargetPlatform : std::int32_t {
    NULL_ = 0,
    STANDALONE = 1,
    ANDROID = 2,
    IOS = 3,
    WEBPLAYER = 4,
    WEBGL = 5,
    WSA = 6,
    TVOS = 7,
    SWITCH = 8,
};

}  // namespace PelkoEngine
