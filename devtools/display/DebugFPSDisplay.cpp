/*
 * Supplies the frame-rate text and the reflected settings of the readout. Reflect registers the
 * settings by name, Awake hides the UI root, and _pCurrentFpsString formats whatever rate the
 * tracker reports at the moment of the call, so nothing is cached between calls.
 */
#include "devtools/display/DebugFPSDisplay.h"

#include "engine/core/FieldCodec.h"
#include "engine/ui/SdfText.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cstdio>

namespace {
// The registered name "NULL" differs from the enumerator NULL_, because NULL is a macro in C++ and
// cannot name an enumerator.
const bool kDisplayTypeRegistered = kiln::RegisterEnum<DebugFPSDisplay::EDisplayType>(
    "DebugFPSDisplay.EDisplayType", {{"NULL", 0}, {"ONGUI", 1}, {"UITEXT", 2}, {"TMPRO_3D", 3}, {"TMPRO_UI", 4}});
}  // namespace

const std::map<kiln::TextAnchor, kiln::Vector2>& DebugFPSDisplay::_sOnGuiTextPosNorm() {
    using kiln::TextAnchor;
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const std::map<TextAnchor, kiln::Vector2> table = {
        {TextAnchor::UpperLeft, {0.0f, 0.0f}},    {TextAnchor::UpperCenter, {0.5f, 0.0f}},  {TextAnchor::UpperRight, {1.0f, 0.0f}},
        {TextAnchor::MiddleLeft, {0.0f, 0.5f}},   {TextAnchor::MiddleCenter, {0.5f, 0.5f}}, {TextAnchor::MiddleRight, {1.0f, 0.5f}},
        {TextAnchor::LowerLeft, {0.0f, 1.0f}},    {TextAnchor::LowerCenter, {0.5f, 1.0f}},  {TextAnchor::LowerRight, {1.0f, 1.0f}},
    };
    return table;
}

// The tracker and the GUI skin are not registered; the tracker arrives through _pFrameRateTracker
// instead.
void DebugFPSDisplay::Reflect(kiln::TypeBuilder<DebugFPSDisplay>& type) {
    (void)kDisplayTypeRegistered;
    type.Field("_measurePeriod", &DebugFPSDisplay::_measurePeriod);
    type.Field("_decimalPlaces", &DebugFPSDisplay::_decimalPlaces);
    type.Field("_displayType", &DebugFPSDisplay::_displayType);
    type.Field("_onGuiTextPos", &DebugFPSDisplay::_onGuiTextPos);
    type.Field("_onGuiTextPosAdjustNorm", &DebugFPSDisplay::_onGuiTextPosAdjustNorm);
    type.Field("_onGuiFontSize", &DebugFPSDisplay::_onGuiFontSize);
    type.Field("_onGuiTextColour", &DebugFPSDisplay::_onGuiTextColour);
    type.Field("_kilnUIText", &DebugFPSDisplay::_kilnUIText);
    type.Field("_sdfText3D", &DebugFPSDisplay::_sdfText3D);
    type.Field("_sdfTextUI", &DebugFPSDisplay::_sdfTextUI);
    type.Field("_uiRoot", &DebugFPSDisplay::_uiRoot);
}

void DebugFPSDisplay::Awake() {
    if (kiln::GameObject* root = _uiRoot.Get()) root->SetActive(false);
}

std::string DebugFPSDisplay::_pCurrentFpsString() const {
    if (!_frameRateTracker) return {};
    char text[160];
    // Clamping bounds the length: the largest float has 39 integer digits, so sign, digits, point,
    // 99 decimals and terminator need 141 of the 160 bytes. A rate of 59.6 with 0 decimals gives
    // "60".
    std::snprintf(text, sizeof text, "%.*f", std::clamp(_decimalPlaces, 0, 99), static_cast<double>(_frameRateTracker->_pCurrentFps()));
    return text;
}
