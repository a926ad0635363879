/*
 * Keeps a panel's anchors matched to the safe area and steps the fade-in of a canvas group.
 * OnShowScreen and Update both run the safe-area check, which goes on to ApplySafeArea only when
 * the reading differs from _lastSafeArea. Update then advances _screenAlpha, which OnShowScreen
 * has set back to 0. A subclass that overrides either hook without calling the base version loses
 * that part.
 */
#include "game/screens/ScreenBaseProject.h"

#include "engine/core/FieldCodec.h"
#include "engine/platform/Screen.h"
#include "engine/runtime/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

#include "foundation/singletons/Facades.h"
#include "presentation/screens/ScreenFacade.h"
#include "presentation/sound/SoundFacade.h"

#include <algorithm>

namespace {

// Registered during static initialisation. The names and numbers repeat the enumerators, so both
// lists must change together.
const bool kGuiSoundsRegistered = kiln::RegisterEnum<ScreenBaseProject::eGuiSounds>(
    "ScreenBaseProject.eGuiSounds",
    {{"GUI_FORWARDS", 0}, {"GUI_BACKWARDS", 1}, {"GUI_ACCEPT", 2}, {"GUI_DECLINE", 3}, {"GUI_TADA", 4}});

// The last area is kept as it was given, so an unchanged reading compares equal without a
// tolerance.
bool SameArea(kiln::Rect a, kiln::Rect b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

}  // namespace

void ScreenBaseProject::Reflect(kiln::TypeBuilder<ScreenBaseProject>& type) {
    (void)kGuiSoundsRegistered;
    type.Field("_screenSafeRect", &ScreenBaseProject::_screenSafeRect)
        .Field("_screenFadeCanvasGroup", &ScreenBaseProject::_screenFadeCanvasGroup)
        .Field("_fadeInSpeed", &ScreenBaseProject::_fadeInSpeed);
}

const char* ScreenBaseProject::GuiSoundName(eGuiSounds sound) {
    switch (sound) {
        case eGuiSounds::GUI_FORWARDS:
            return "GUI_FORWARDS";
        case eGuiSounds::GUI_BACKWARDS:
            return "GUI_BACKWARDS";
        case eGuiSounds::GUI_ACCEPT:
            return "GUI_ACCEPT";
        case eGuiSounds::GUI_DECLINE:
            return "GUI_DECLINE";
        case eGuiSounds::GUI_TADA:
            return "GUI_TADA";
    }
    return "";
}

kiln::AudioSource* ScreenBaseProject::PlayGuiSound(eGuiSounds sound, float delay) {
    SoundFacade* facade = SoundFacade::_pInstance();
    if (!facade) return nullptr;
    return facade->PlayOneShotSFX(GuiSoundName(sound), delay, {}, "", "SoundSpawnBehaviourBase");
}

bool ScreenBaseProject::_pUseSafeArea() const { return static_cast<bool>(_screenSafeRect); }

kiln::Rect ScreenBaseProject::GetSafeArea() { return kiln::Screen::safeArea(); }

void ScreenBaseProject::RefeshScreenSafe() {
    const kiln::Rect area = GetSafeArea();
    if (!SameArea(area, _lastSafeArea)) ApplySafeArea(area);
}

void ScreenBaseProject::ApplySafeArea(kiln::Rect area) {
    kiln::RectTransform* panel = _screenSafeRect.Get();
    if (!panel) return;
    // Stored only past the panel check, so an area that could not be applied still counts as
    // changed next time.
    _lastSafeArea = area;
    // Screen sizes are at least one pixel, so the divisions are safe.
    const float width = static_cast<float>(kiln::Screen::width());
    const float height = static_cast<float>(kiln::Screen::height());
    // On a 1000 x 2000 screen, a safe area at (0, 100) sized 1000 x 1800 gives anchors from (0,
    // 0.05) to (1, 0.95).
    panel->SetAnchorMin(kiln::Vector2(area.x / width, area.y / height));
    panel->SetAnchorMax(kiln::Vector2((area.x + area.width) / width, (area.y + area.height) / height));
}

void ScreenBaseProject::OnBtnSettings() {
    if (Facades<ScreenFacade>::Instance()) PlayGuiSound(eGuiSounds::GUI_FORWARDS, 0.0f);
}

void ScreenBaseProject::OnBtnOptions() {
    if (Facades<ScreenFacade>::Instance()) PlayGuiSound(eGuiSounds::GUI_FORWARDS, 0.0f);
}

void ScreenBaseProject::OnShowScreen() {
    ScreenBase::OnShowScreen();
    if (_pUseSafeArea()) RefeshScreenSafe();
    _screenAlpha = 0.0f;
    // The group is set along with the counter; otherwise it would keep its former alpha until the
    // next Update.
    if (kiln::CanvasGroup* group = _screenFadeCanvasGroup.Get()) group->SetAlpha(0.0f);
}

void ScreenBaseProject::Update() {
    ScreenBase::Update();
    // The safe area can change while the screen is up, for example when the device is rotated.
    if (_pUseSafeArea()) RefeshScreenSafe();
    StepFade();
}

void ScreenBaseProject::StepFade() {
    // A negative speed would fade out and leave the screen invisible: treat it as no fade.
    if (_fadeInSpeed <= 0.0f)
        _screenAlpha = 1.0f;
    else
        _screenAlpha += kiln::Time::deltaTime() / _fadeInSpeed;
    // The last step can overshoot: at speed 2 a frame of 0.5 s adds 0.25, so 0.9 would become 1.15
    // and is cut to 1.
    _screenAlpha = std::clamp(_screenAlpha, 0.0f, 1.0f);
    if (kiln::CanvasGroup* group = _screenFadeCanvasGroup.Get()) group->SetAlpha(_screenAlpha);
}
