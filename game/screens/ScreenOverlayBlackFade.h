#pragma once

#include "engine/core/Ref.h"
#include "engine/runtime/Routine.h"

#include "game/screens/ScreenBaseProject.h"

#include <functional>

namespace kiln {
class CanvasGroup;
}

/// A full-screen black overlay that hides a scene change. FadeToBlack shows
/// it as a popup overlay (its own flow, so it survives with the screen
/// facade across the load) and eases `_canvasGroup`'s alpha from 0 to 1;
/// FadeFromBlack eases it back to 0 and then ends the overlay's flow, which
/// removes it. Each fade lasts FADE_DURATION seconds of game time: EaseInOut
/// at t, with t growing by frame time / FADE_DURATION in each frame after the
/// request, and the exact end value in the frame t reaches 1; a frame longer
/// than the fade ends it in that frame. onComplete (may be empty) runs once, after the end value is set.
///
/// Without an overlay, a screen facade, or when the overlay is not showing,
/// a fade cannot run: an error is logged and onComplete runs at once, so the
/// caller's scene change still happens. Main thread only.
///
/// Editor-set field: `_canvasGroup` (the black image's group).
class ScreenOverlayBlackFade final : public ScreenBaseProject {
    KILN_COMPONENT(ScreenOverlayBlackFade, ScreenBaseProject);

public:
    static constexpr const char* LOG_TAG = "[ScreenOverlayBlackFade] ";
    static constexpr float FADE_DURATION = 0.25f;  // seconds

    using DCallback = std::function<void()>;

    static void Reflect(kiln::TypeBuilder<ScreenOverlayBlackFade>& type);

    /// The overlay, set at its creation and when the facade registers it;
    /// nullptr when none lives. A loan.
    static ScreenOverlayBlackFade* _pInstance();

    static void FadeToBlack(DCallback onComplete);
    static void FadeFromBlack(DCallback onComplete);

    /// The group's alpha; 0 without a group.
    float _pFadeAlpha() const;

protected:
    void Awake() override;
    void OnRegisterScreen() override;

private:
    void RunFade(float from, float to, bool endFlowAfter, DCallback onComplete);
    static kiln::Routine FadeRoutine(kiln::Ref<ScreenOverlayBlackFade> self, float from, float to, bool endFlowAfter,
                                     DCallback onComplete);
    void SetFadeAlpha(float alpha);

    kiln::Ref<kiln::CanvasGroup> _canvasGroup;
};
