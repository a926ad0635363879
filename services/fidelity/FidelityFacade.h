#pragma once

#include "engine/core/Registration.h"
#include "foundation/init/InitialisationProxy.h"
#include "foundation/init/InitialisationState.h"
#include "foundation/singletons/PelkoMonoSingleton.h"
#include "services/fidelity/DeviceAnalyser.h"

#include <string>
#include <string_view>

namespace kiln {
class Camera;
}

/// Decides once, at start-up, whether this device is too weak for the full
/// look, and sets the application's frame rate. A singleton of the boot scene
/// (kept across scene loads) driven as a start-up job by an
/// InitialisationProxy whose _targetScript is this component. Main thread only.
///
/// The job (OnStartInitialising) finishes in the call that starts it:
///   1. the device is scored (DeviceAnalyser) and the overall score truncated
///      to the integer device score;
///   2. on a low-fidelity device with a non-empty _lowFidelityQuality the
///      engine switches to the quality level of that exact name (with its
///      expensive changes when _isApplyFullLoFiQualitySettings is set, after
///      the warning "[FidelityFacade] Changing quality to '<name>', including
///      expensive changes"); a name the engine does not list is the error
///      "[FidelityFacade] Failed to find quality settings: <name>" and the
///      level stays; the current level again changes nothing;
///   3. the application's target frame rate becomes _targetFrameRate.
///
/// Before the job has run the device score is -1, so _pIsLowFidelity() is
/// true for any threshold above -1: objects created that early act as on a
/// weak device.
class FidelityFacade final : public PelkoMonoSingleton<FidelityFacade>, public InitialisationProxy::ITarget {
    KILN_COMPONENT(FidelityFacade, PelkoMonoSingleton<FidelityFacade>);

public:
    static constexpr std::string_view LOG_TAG = "[FidelityFacade] ";
    static constexpr int LOW_FIDELITY_THRESHOLD_DEFAULT = 750;
    static constexpr int TARGET_FRAME_RATE_DEFAULT = 300;

    static void Reflect(kiln::TypeBuilder<FidelityFacade>& type);

    FidelityFacade();

    /// Device score below _lowFidelityThreshold, or _isForceLowFidelity.
    bool _pIsLowFidelity() const;
    /// On a low-fidelity device with _lowFidelityCameraFarClip above 0, sets
    /// the camera's far clip plane to it. A null camera is ignored.
    void ApplyCameraSettings(kiln::Camera* camera) const;

    /// The truncated overall score; -1 until the job has run.
    int GetDeviceScore() const { return _deviceScore; }
    /// The scores measured by the job (all 0 before it).
    const DeviceAnalyser& GetDeviceAnalyser() const { return _deviceAnalyser; }

    // InitialisationProxy::ITarget
    InitialisationState _pInitialisationState() const override { return _initState; }
    void _pInitialisationState(InitialisationState state) override { _initState = state; }
    void OnStartInitialising() override;
    InitialisationState OnUpdateInitialising() override { return _initState; }

    // Scene-set fields.
    int _lowFidelityThreshold = LOW_FIDELITY_THRESHOLD_DEFAULT;  // scores below are low-fidelity
    std::string _lowFidelityQuality;                              // quality level name; empty: no switch
    bool _isApplyFullLoFiQualitySettings = false;                 // switch with expensive changes
    float _lowFidelityCameraFarClip = 0.0f;                       // metres; 0 or less: no change
    bool _isForceLowFidelity = false;                             // every device is low-fidelity
    int _targetFrameRate = TARGET_FRAME_RATE_DEFAULT;             // frames per second

private:
    void DoInit();
    void ApplyLowFidelityQuality() const;

    DeviceAnalyser _deviceAnalyser;
    int _deviceScore = -1;
    InitialisationState _initState = InitialisationState::WAITING_TO_START;
};
