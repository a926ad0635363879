/*
 * Rates the device at start-up and applies the settings that follow from the rating.
 * OnStartInitialising runs the whole job in one call: score the device, switch the quality level
 * if it is weak, then set the frame rate. Other components read the verdict through
 * _pIsLowFidelity, which is worked out afresh from the stored score and the scene-set fields on
 * each call.
 */
#include "services/fidelity/FidelityFacade.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/math/Mathf.h"
#include "engine/platform/QualitySettings.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"

#include <algorithm>
#include <iterator>
#include <vector>

void FidelityFacade::Reflect(kiln::TypeBuilder<FidelityFacade>& type) {
    type.Field("_lowFidelityThreshold", &FidelityFacade::_lowFidelityThreshold)
        .Field("_lowFidelityQuality", &FidelityFacade::_lowFidelityQuality)
        .Field("_isApplyFullLoFiQualitySettings", &FidelityFacade::_isApplyFullLoFiQualitySettings)
        .Field("_lowFidelityCameraFarClip", &FidelityFacade::_lowFidelityCameraFarClip)
        .Field("_isForceLowFidelity", &FidelityFacade::_isForceLowFidelity)
        .Field("_targetFrameRate", &FidelityFacade::_targetFrameRate);
}

FidelityFacade::FidelityFacade() = default;

// The comparison is strict: a score equal to the threshold is not low-fidelity, unless the force
// flag is set.
bool FidelityFacade::_pIsLowFidelity() const { return _deviceScore < _lowFidelityThreshold || _isForceLowFidelity; }

void FidelityFacade::ApplyCameraSettings(kiln::Camera* camera) const {
    if (!camera || !_pIsLowFidelity() || _lowFidelityCameraFarClip <= 0.0f) return;
    camera->SetFarClipPlane(_lowFidelityCameraFarClip);
}

void FidelityFacade::OnStartInitialising() {
    _initState = InitialisationState::INITIALISING;
    DoInit();
    // The state is already FINISHED when this call returns, so OnUpdateInitialising has nothing
    // left to wait for.
    _initState = InitialisationState::FINISHED;
}

void FidelityFacade::DoInit() {
    _deviceAnalyser.CalculateScores();
    // Must come before the low-fidelity test below, which reads _deviceScore. Truncation rounds
    // down here: 749.9 becomes 749 and stays under a threshold of 750.
    _deviceScore = kiln::Mathf::TruncToInt(_deviceAnalyser._pOverallScore());
    if (_pIsLowFidelity() && !_lowFidelityQuality.empty()) ApplyLowFidelityQuality();
    kiln::Application::SetTargetFrameRate(_targetFrameRate);
}

void FidelityFacade::ApplyLowFidelityQuality() const {
    const std::vector<std::string> names = kiln::QualitySettings::names();
    const auto found = std::find(names.begin(), names.end(), _lowFidelityQuality);
    if (found == names.end()) {
        kiln::Debug::LogError(std::string(LOG_TAG) + "Failed to find quality settings: " + _lowFidelityQuality, this);
        return;
    }
    // The position in the name list serves as the quality level number.
    const int index = static_cast<int>(std::distance(names.begin(), found));
    if (index == kiln::QualitySettings::GetQualityLevel()) return;
    if (_isApplyFullLoFiQualitySettings) {
        kiln::Debug::LogWarning(std::string(LOG_TAG) + "Changing quality to '" + _lowFidelityQuality +
                                    "', including expensive changes",
                                this);
    }
    kiln::QualitySettings::SetQualityLevel(index, _isApplyFullLoFiQualitySettings);
}
