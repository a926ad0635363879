#pragma once

namespace kiln {

/// What a curve or a clip does outside its key range.
///  - Default: defer (a clip state uses its clip's mode; a clip uses Once).
///  - Once (= Clamp): a curve holds its end values; a legacy clip stops at its
///    end and rewinds to 0.
///  - Loop: repeats from the start.
///  - PingPong: runs forwards, then backwards, and so on.
///  - ClampForever: holds the end value; a legacy clip keeps playing at its
///    last frame (isPlaying stays true, normalised time grows past 1).
/// Registered as "WrapMode" for data files (names or values).
enum class WrapMode : int { Default = 0, Once = 1, Clamp = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

}  // namespace kiln
