#pragma once

/// Device-class questions of another store platform; this build never runs
/// there, so both answer false.
class UwpUtils final {
public:
    UwpUtils() = delete;

    static bool _pIsDeviceMobile() { return false; }
    static bool _pIsDeviceDesktop() { return false; }
};
