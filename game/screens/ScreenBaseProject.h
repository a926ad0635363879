#pragma once

#include "engine/core/Ref.h"
#include "engine/core/math/Rect.h"

#include "presentation/screens/ScreenBase.h"

#include <cstdint>

namespace kiln {
class AudioSource;
class CanvasGroup;
class RectTransform;
}  // namespace kiln

/// The base of every game screen. On top of ScreenBase it
///  - fits `_screenSafeRect` (when set) to the device's safe area: on each
///    show and each frame the safe area is read and, when any of its four
///    values changed, the panel's anchors become the safe area divided by the
///    screen size (pixels). Without the panel the safe area is never read;
///  - fades `_screenFadeCanvasGroup` (when set) in after each show: the alpha
///    goes to 0 on the show and rises by scaled frame time / `_fadeInSpeed`
///    each frame, so it holds still while the time scale is 0. A fade speed
///    of 0 (or less) shows the group opaque on the first frame;
///  - plays the interface sounds by name (PlayGuiSound).
/// Subclasses override the hooks and call the base versions. Main thread only.
///
/// Editor-set fields: `_screenSafeRect`, `_screenFadeCanvasGroup`,
/// `_fadeInSpeed` (seconds from alpha 0 to 1, default 2).
class ScreenBaseProject : public ScreenBase {
    KILN_COMPONENT(ScreenBaseProject, ScreenBase);

public:
    /// The member names are the identifiers of the sound groups played.
    enum class eGuiSounds : std::int32_t { GUI_FORWARDS = 0, GUI_BACKWARDS = 1, GUI_ACCEPT = 2, GUI_DECLINE = 3, GUI_TADA = 4 };

    static void Reflect(kiln::TypeBuilder<ScreenBaseProject>& type);

    /// "GUI_ACCEPT" for GUI_ACCEPT; "" for a value outside the list.
    static const char* GuiSoundName(eGuiSounds sound);

    /// Plays the one-shot group named after `sound` after `delay` seconds
    /// (the sound facade's clock: unscaled), no completion, no tag, spawn
    /// behaviour "SoundSpawnBehaviourBase". The source the facade returns (a
    /// loan), or nullptr without a sound facade (then nothing plays).
    static kiln::AudioSource* PlayGuiSound(eGuiSounds sound, float delay);

    bool _pUseSafeArea() const;
    /// The device's current safe area in pixels (y = 0 at the bottom).
    static kiln::Rect GetSafeArea();
    void RefeshScreenSafe();
    /// Without `_screenSafeRect`: nothing. Else keeps `area` as the last safe
    /// area and sets the panel's anchors from it.
    void ApplySafeArea(kiln::Rect area);

    /// Button handlers: GUI_FORWARDS, only while a screen facade exists.
    void OnBtnSettings();
    void OnBtnOptions();

    float _pScreenAlpha() const { return _screenAlpha; }
    kiln::Rect _pLastSafeArea() const { return _lastSafeArea; }

protected:
    void OnShowScreen() override;
    void Update() override;

private:
    void StepFade();

    kiln::Ref<kiln::RectTransform> _screenSafeRect;
    kiln::Ref<kiln::CanvasGroup> _screenFadeCanvasGroup;
    float _fadeInSpeed = 2.0f;
    kiln::Rect _lastSafeArea;
    float _screenAlpha = 0.0f;
};
