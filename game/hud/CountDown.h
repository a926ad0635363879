#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <array>
#include <string>

namespace kiln {
class Animator;
}

class ThreeLayerText;

/// The count of three to the race start, on the in-race screen. StartCounting
/// shows "3" at once; each step lasts TIME_PER_STAGE seconds of game time
/// ("2", "1", then "GO!" about 3 s after the start), and 1 s after "GO!" the
/// text is cleared and the count goes idle. Each step sets its text, beeps
/// (low, then high on "GO!") and sets the animator trigger "Pulse" ("Go" on
/// the last step); the "GO!" step starts the race through the race
/// controller, exactly once per count. Each step's timer restarts at 1 and
/// ignores the overshoot of the frame before.
///
/// "GO!" is the localised text "CountDown/GO". The text is the first
/// ThreeLayerText below this object and the animator the one on it, both
/// taken at creation and optional; a missing sound facade or race controller
/// is skipped. Main thread only.
class CountDown final : public kiln::Behaviour {
    KILN_COMPONENT(CountDown, kiln::Behaviour);

public:
    static constexpr std::array<const char*, 4> TEXT_NODES = {"3", "2", "1", "GO!"};
    static constexpr float TIME_PER_STAGE = 1.0f;
    static constexpr const char* LOC_KEY_GO = "CountDown/GO";

    /// True from StartCounting until the last step has run its second.
    bool _pActive() const { return _stageIndex != -1; }
    int _pStageIndex() const { return _stageIndex; }

    void StartCounting();
    void TriggerStage();

protected:
    void Awake() override;
    void Update() override;

private:
    static std::string StageText(int stageIndex);

    int _stageIndex = -1;
    float _timerStage = 0.0f;
    kiln::Ref<ThreeLayerText> _txt2Stroke;
    kiln::Ref<kiln::Animator> _anims;
};
