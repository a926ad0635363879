/*
 * Shows device facts as text and offers two sub-pages, for quality levels and device scores. The
 * constructor wires everything: the two column functions and the quality text are static and read
 * the engine on each call, while the score text is bound to this page because it keeps its
 * analyser there. Small overloads turn strings, numbers and booleans into uniform labelled lines.
 * The scores pass through a clamp before they are printed as whole numbers.
 */
#include "devtools/pages/PelkoDebugMenu_SystemInfo.h"

#include "engine/platform/QualitySettings.h"
#include "engine/platform/SystemInfo.h"

#include "services/fidelity/DeviceAnalyser.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

std::string Line(const char* label, const std::string& value) { return label + value + PelkoDebugMenu::NEW_LINE; }
std::string Line(const char* label, int value) { return Line(label, std::to_string(value)); }
// The std::string wrapper is essential. A bare literal is a pointer, which converts to bool in
// preference to std::string, so Line(label, "True") would choose this very overload and recurse
// without end. Callers with literal text need the same wrapper.
std::string Line(const char* label, bool value) { return Line(label, std::string(value ? "True" : "False")); }

// Scores come from outside measures: clamp before dropping the fraction.
int TruncatedScore(float score) {
    // NaN needs its own exit: std::clamp would pass it through, since comparisons with NaN are
    // false, and converting it to int is undefined.
    if (std::isnan(score)) return 0;
    // Works in double because it holds both int limits exactly, whereas float would round
    // 2147483647 up to 2147483648, just out of range. So 73.9 gives 73, -2.5 gives -2 and 1e12
    // gives 2147483647.
    const double clamped = std::clamp(static_cast<double>(score), static_cast<double>(std::numeric_limits<int>::min()),
                                      static_cast<double>(std::numeric_limits<int>::max()));
    return static_cast<int>(clamped);
}

}  // namespace

PelkoDebugMenu_SystemInfo::PelkoDebugMenu_SystemInfo(std::string menuName) : PelkoDebugMenu_TwoInfoColumns(std::move(menuName)) {
    AddInfoTextFunction(&GetLeftDebugText, &GetRightDebugText, false);

    auto quality = std::make_shared<PelkoDebugMenu>("QUALITY");
    quality->AddInfoTextFunction(&GetQualityOutput, true);
    const std::vector<std::string> levels = kiln::QualitySettings::names();
    // The position in the name list doubles as the quality level: the third button sets level 2.
    // The captions are read once, when the page is built.
    for (int i = 0; i < static_cast<int>(levels.size()); ++i)
        quality->AddButton(levels[static_cast<std::size_t>(i)], [i] { kiln::QualitySettings::SetQualityLevel(i); });
    AddButton(quality);

    auto deviceAnalyser = std::make_shared<PelkoDebugMenu>("DEVICE ANALYSER");
    // The sub-page is owned by this page's button, so it never outlives `this`.
    deviceAnalyser->AddInfoTextFunction([this] { return GetDeviceAnalyserOutput(); }, true);
    AddButton(deviceAnalyser);
}

// Defined here, where DeviceAnalyser is a complete type. The header only declares that class, and
// the unique_ptr cannot delete an incomplete type, so a destructor defaulted in the header would
// not compile.
PelkoDebugMenu_SystemInfo::~PelkoDebugMenu_SystemInfo() = default;

std::string PelkoDebugMenu_SystemInfo::GetLeftDebugText() {
    using kiln::SystemInfo::NameOf;
    // Taken once per call, so that all lines of the column come from the same reading.
    const kiln::DeviceInfo info = kiln::SystemInfo::Current();
    return Line("DeviceModel: ", info.deviceModel) + Line("DeviceName: ", info.deviceName) +
           Line("DeviceType: ", NameOf(info.deviceType)) + Line("MaxTextureSize: ", info.maxTextureSize) +
           Line("NpotSupport: ", NameOf(info.npotSupport)) + Line("OperatingSystem: ", info.operatingSystem) +
           Line("ProcessorCount: ", info.processorCount) + Line("ProcessorType: ", info.processorType) +
           Line("MaxTextureSize: ", info.maxTextureSize) + Line("SystemMemorySize: ", info.systemMemorySize) +
           Line("SupportedRenderTargetCount: ", info.supportedRenderTargetCount) +
           Line("Supports3DTextures: ", info.supports3DTextures) + Line("SupportsAccelerometer: ", info.supportsAccelerometer) +
           Line("SupportsComputeShaders: ", info.supportsComputeShaders) + Line("SupportsGyroscope: ", info.supportsGyroscope);
}

std::string PelkoDebugMenu_SystemInfo::GetRightDebugText() {
    using kiln::SystemInfo::NameOf;
    const kiln::DeviceInfo info = kiln::SystemInfo::Current();
    return Line("SupportsImageEffects: ", info.supportsImageEffects) +
           Line("SupportsLocationService: ", info.supportsLocationService) +
           Line("SupportsRenderTextures: ", info.supportsRenderTextures) +
           Line("SupportsRenderToCubemap: ", info.supportsRenderToCubemap) + Line("SupportsShadows: ", info.supportsShadows) +
           Line("SupportsSparseTextures: ", info.supportsSparseTextures) + Line("SupportsVibration: ", info.supportsVibration) +
           Line("GraphicsDeviceID: ", info.graphicsDeviceID) + Line("GraphicsDeviceName: ", info.graphicsDeviceName) +
           Line("GraphicsDeviceType: ", NameOf(info.graphicsDeviceType)) +
           Line("GraphicsDeviceVendor: ", info.graphicsDeviceVendor) +
           Line("GraphicsDeviceVendorID: ", info.graphicsDeviceVendorID) +
           Line("GraphicsDeviceVersion: ", info.graphicsDeviceVersion) +
           Line("GraphicsMemorySize: ", info.graphicsMemorySize) + Line("GraphicsMultiThreaded: ", info.graphicsMultiThreaded) +
           Line("GraphicsShaderLevel: ", info.graphicsShaderLevel);
}

// The level is asked for on every call, so the text follows a press on one of the level buttons at
// its next refresh.
std::string PelkoDebugMenu_SystemInfo::GetQualityOutput() {
    const std::vector<std::string> levels = kiln::QualitySettings::names();
    const int current = kiln::QualitySettings::GetQualityLevel();
    // Guards the index below: a level outside the list, or an empty list, gives the label with no
    // name after it.
    const bool known = current >= 0 && current < static_cast<int>(levels.size());
    return std::string("Level:\t") + (known ? levels[static_cast<std::size_t>(current)] : std::string());
}

std::string PelkoDebugMenu_SystemInfo::GetDeviceAnalyserOutput() {
    // The first read creates the analyser and calculates; later reads reuse it. Refreshing the
    // text therefore repeats the same scores, and only a new page measures again.
    if (!analyser) {
        analyser = std::make_unique<DeviceAnalyser>();
        analyser->CalculateScores();
    }
    return "OVERALL SCORE: " + std::to_string(TruncatedScore(analyser->_pOverallScore())) + NEW_LINE +
           "Processor Score: " + std::to_string(TruncatedScore(analyser->_pProcessorScore())) + NEW_LINE +
           "RAM Score: " + std::to_string(TruncatedScore(analyser->_pRAMScore())) + NEW_LINE +
           "Graphics RAM Score: " + std::to_string(TruncatedScore(analyser->_pGraphicsRAMScore()));
}
