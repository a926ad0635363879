#pragma once

#include "devtools/pages/PelkoDebugMenu_TwoInfoColumns.h"

#include <memory>
#include <string>

class DeviceAnalyser;

/// "SYSTEM INFO": the engine's device facts in two columns, with the
/// sub-pages "QUALITY" (the current level and a button per level) and
/// "DEVICE ANALYSER" (the four device scores, calculated once per page on
/// the first read). Main thread only.
class PelkoDebugMenu_SystemInfo final : public PelkoDebugMenu_TwoInfoColumns {
public:
    explicit PelkoDebugMenu_SystemInfo(std::string menuName);
    ~PelkoDebugMenu_SystemInfo() override;

    static std::string GetLeftDebugText();
    static std::string GetRightDebugText();
    /// "Level:\t" and the current level's name, no line end.
    static std::string GetQualityOutput();
    /// Four score lines, each score with its fraction dropped; the last line
    /// has no line end.
    std::string GetDeviceAnalyserOutput();

private:
    std::unique_ptr<DeviceAnalyser> analyser;
};
