/*
 * Runs a black fade as a routine on the overlay, for callers that reach it through static methods.
 * Each request finds the living overlay, checks that a fade can run, and hands the callback on to
 * FadeRoutine, which moves the alpha frame by frame and then calls Finish. FadeFromBlack shows
 * nothing itself, so it needs an overlay that is already on show, as FadeToBlack leaves it.
 */
#include "game/screens/ScreenOverlayBlackFade.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/StaticRef.h"
#include "engine/runtime/Time.h"
#include "engine/ui/CanvasGroup.h"

#include "foundation/easing/Easing.h"
#include "foundation/singletons/Facades.h"
#include "presentation/screens/ScreenFacade.h"

#include <utility>

namespace {

kiln::StaticRef<ScreenOverlayBlackFade>& Instance() {
    static kiln::StaticRef<ScreenOverlayBlackFade> instance;
    return instance;
}

void Finish(ScreenOverlayBlackFade::DCallback& onComplete) {
    // The callback is emptied before it runs, so a second Finish on the same variable does
    // nothing.
    if (onComplete) std::exchange(onComplete, {})();
}

}  // namespace

void ScreenOverlayBlackFade::Reflect(kiln::TypeBuilder<ScreenOverlayBlackFade>& type) {
    type.Field("_canvasGroup", &ScreenOverlayBlackFade::_canvasGroup);
}

ScreenOverlayBlackFade* ScreenOverlayBlackFade::_pInstance() { return Instance().Get(); }

void ScreenOverlayBlackFade::Awake() {
    ScreenBaseProject::Awake();
    Instance() = kiln::Ref<ScreenOverlayBlackFade>(this);
}

void ScreenOverlayBlackFade::OnRegisterScreen() {
    ScreenBaseProject::OnRegisterScreen();
    // Screens wait inactive until shown, so Awake may not have run yet.
    Instance() = kiln::Ref<ScreenOverlayBlackFade>(this);
}

void ScreenOverlayBlackFade::FadeToBlack(DCallback onComplete) {
    ScreenOverlayBlackFade* overlay = _pInstance();
    ScreenFacade* facade = Facades<ScreenFacade>::Instance().Get();
    if (!overlay || !facade) {
        kiln::Debug::LogError(std::string(LOG_TAG) + "FadeToBlack: " + (overlay ? "no screen facade" : "no overlay") +
                              ", continuing without a fade");
        Finish(onComplete);
        return;
    }
    // Showing comes before the fade, because RunFade skips the fade on an overlay that is not
    // active.
    facade->ShowPopupOverlay(overlay, {}, {});
    overlay->RunFade(0.0f, 1.0f, false, std::move(onComplete));
}

void ScreenOverlayBlackFade::FadeFromBlack(DCallback onComplete) {
    ScreenOverlayBlackFade* overlay = _pInstance();
    if (!overlay) {
        kiln::Debug::LogError(std::string(LOG_TAG) + "FadeFromBlack: no overlay, continuing without a fade");
        Finish(onComplete);
        return;
    }
    overlay->RunFade(1.0f, 0.0f, true, std::move(onComplete));
}

float ScreenOverlayBlackFade::_pFadeAlpha() const {
    const kiln::CanvasGroup* group = _canvasGroup.Get();
    return group ? group->alpha() : 0.0f;
}

void ScreenOverlayBlackFade::RunFade(float from, float to, bool endFlowAfter, DCallback onComplete) {
    if (!isActiveAndEnabled()) {
        // Routines cannot run on an inactive overlay; a caller waiting for the end would wait for ever.
        kiln::Debug::LogError(std::string(LOG_TAG) + "fade asked while the overlay is not showing, fade skipped", this);
        // The end alpha is set even so, leaving the group as a finished fade would.
        SetFadeAlpha(to);
        Finish(onComplete);
        return;
    }
    // The routine gets a Ref and takes the callback by value, as it goes on after this call has
    // returned.
    StartRoutine(FadeRoutine(kiln::Ref<ScreenOverlayBlackFade>(this), from, to, endFlowAfter, std::move(onComplete)));
}

kiln::Routine ScreenOverlayBlackFade::FadeRoutine(kiln::Ref<ScreenOverlayBlackFade> self, float from, float to,
                                                  bool endFlowAfter, DCallback onComplete) {
    // The frame of the request does not count: each later frame first adds its
    // own time, so a frame longer than the fade ends it within that frame.
    float t = 0.0f;
    // With a duration of 0.25 s and frames of 0.1 s, t runs 0, 0.4, 0.8 and then 1.2, which leaves
    // the loop for the exact end value.
    while (t < 1.0f) {
        // Looked up anew on each pass, since the overlay can be destroyed while the routine waits.
        if (ScreenOverlayBlackFade* overlay = self.Get())
            overlay->SetFadeAlpha(Easing::Ease(Easing::EaseType::EaseInOut, t, 1.0f, from, to));
        co_await kiln::NextFrame{};
        t += kiln::Time::deltaTime() / FADE_DURATION;
    }
    ScreenOverlayBlackFade* overlay = self.Get();
    if (!overlay) co_return;
    overlay->SetFadeAlpha(to);
    Finish(onComplete);
    // The callback may have destroyed the overlay.
    if (endFlowAfter)
        if (ScreenOverlayBlackFade* still = self.Get()) still->EndFlow();
}

void ScreenOverlayBlackFade::SetFadeAlpha(float alpha) {
    if (kiln::CanvasGroup* group = _canvasGroup.Get()) group->SetAlpha(alpha);
}
