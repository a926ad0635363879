/*
 * Moves an on-screen stick from the player input's drag events and polled values. Each show
 * measures the enclosing screen and takes fresh subscriptions. A drag start turns the object on,
 * and Update then repeats the same two steps, pad first and knob second, until a drag end turns it
 * off. The tutorial is a routine that moves the same knob, so a drag start has to stop it first.
 * The cached screen rectangle serves sizing, drag placement and the tutorial, and is filled only
 * in OnShowScreen, so that call must come before the others.
 */
#include "game/hud/DPad.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Mathf.h"
#include "engine/platform/Screen.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

#include "foundation/easing/Easing.h"
#include "game/input/PlayerInput.h"
#include "game/race/GameController.h"
#include "presentation/screens/ScreenBase.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

void DPad::Reflect(kiln::TypeBuilder<DPad>& type) {
    type.Field("_knob", &DPad::_knob);
    type.Field("_hand", &DPad::_hand);
}

// Looks the rectangle up on its own object when the cached reference is empty, so the knob can be
// placed even before OnShowScreen has filled the cache.
kiln::RectTransform* DPad::Pad() const {
    if (kiln::RectTransform* pad = _rectTransform.Get()) return pad;
    return kiln::RectTransform::Of(gameObject());
}

void DPad::OnShowScreen() {
    gameObject().SetActive(false);

    // Cleared first, so a pad that no longer sits under a screen does not keep the rectangle of an
    // earlier show. The walk starts at the parent and stops at the first match.
    _screenRect = {};
    for (kiln::Transform* t = transform().parent(); t; t = t->parent()) {
        if (t->gameObject().GetComponent<ScreenBase>()) {
            _screenRect = kiln::RectTransform::Of(t->gameObject());
            break;
        }
    }
    _rectTransform = kiln::RectTransform::Of(gameObject());

    PlayerInput* input = PlayerInput::_pInstance();
    kiln::RectTransform* screenRect = _screenRect.Get();
    kiln::RectTransform* pad = _rectTransform.Get();
    if (input && screenRect && pad) {
        const kiln::Rect area = screenRect->rect();
        // The radius is a fraction of the shorter side, so turning the screen does not change the
        // pad's size. A fraction of 0.1 in a 1080 x 1920 rectangle gives 2 * 0.1 * 1080 = 216.
        const float diameter = 2.0f * input->_pDragRadiusAsPortionOfScreen() * std::min(area.width, area.height);
        pad->SetSizeWithCurrentAnchors(kiln::RectTransform::Axis::Horizontal, diameter);
        pad->SetSizeWithCurrentAnchors(kiln::RectTransform::Axis::Vertical, diameter);
    } else {
        kiln::Debug::LogWarning(std::string(LOG_TAG) + "OnShowScreen: " +
                                    (!input ? "no player input" : !screenRect ? "no screen above the pad" : "no pad rectangle") +
                                    ", the pad keeps its size",
                                this);
    }

    if (kiln::CanvasGroup* hand = _hand.Get()) hand->gameObject().SetActive(false);

    // The old subscriptions end even when the input or the controller is absent this time, so no
    // handler from an earlier show is left.
    _onDragStart.Reset();
    _onDragEnd.Reset();
    _onStartRace.Reset();
    if (input) {
        _onDragStart = input->_OnDragStart.Subscribe([this] { PlayerInput_OnDragStart(); });
        _onDragEnd = input->_OnDragEnd.Subscribe([this] { PlayerInput_OnDragEnd(); });
    }
    if (GameController* controller = GameController::_pInstance())
        _onStartRace = controller->_OnStartRace.Subscribe([this] { ShowTutorial(); });
}

void DPad::OnExitScreen() {
    _onDragStart.Reset();
    _onDragEnd.Reset();
    _onStartRace.Reset();
    StopTutorial();
}

// Each coordinate becomes a fraction of the screen size, then a point between the rectangle's
// edges. On a screen 1000 pixels wide, x = 250 gives 0.25, which in a rectangle from -540 to 540
// lands at -270. Without a screen rectangle the point comes back unchanged.
kiln::Vector2 DPad::DeviceSpace2UISpace(kiln::Vector2 deviceScreenPoint) const {
    const kiln::RectTransform* screenRect = _screenRect.Get();
    if (!screenRect) return deviceScreenPoint;
    const kiln::Rect area = screenRect->rect();
    const float u = kiln::Mathf::Clamp01(deviceScreenPoint.x / static_cast<float>(kiln::Screen::width()));
    const float v = kiln::Mathf::Clamp01(deviceScreenPoint.y / static_cast<float>(kiln::Screen::height()));
    return {kiln::Mathf::Lerp(area.xMin(), area.xMax(), u), kiln::Mathf::Lerp(area.yMin(), area.yMax(), v)};
}

// Maps each axis from -1..1 to 0..1 and then between the pad's edges. In a pad reaching from -100
// to 100, x = 0.5 becomes 0.75 and then 50. The result is written as a local position, so it fits
// a knob that is a direct child of the pad.
void DPad::SetDPadKnobPosition(kiln::Vector2 normPos) {
    kiln::RectTransform* knob = _knob.Get();
    const kiln::RectTransform* pad = Pad();
    if (!knob || !pad) return;
    const kiln::Rect area = pad->rect();
    const float x = kiln::Mathf::Lerp(area.xMin(), area.xMax(), kiln::Mathf::InverseLerp(-1.0f, 1.0f, normPos.x));
    const float y = kiln::Mathf::Lerp(area.yMin(), area.yMax(), kiln::Mathf::InverseLerp(-1.0f, 1.0f, normPos.y));
    const float z = knob->transform().localPosition().z;
    knob->transform().SetLocalPosition({x, y, z});
}

// The pad may sit anywhere below the screen, so the point goes through world space.
void DPad::PlacePadAtDragStart() {
    const PlayerInput* input = PlayerInput::_pInstance();
    const kiln::RectTransform* screenRect = _screenRect.Get();
    if (!input || !screenRect) return;
    const kiln::Vector3 start = input->_pScreenSpaceDragStartPos();
    const kiln::Vector2 local = DeviceSpace2UISpace({start.x, start.y});
    kiln::Vector3 world = screenRect->transform().TransformPoint({local.x, local.y, 0.0f});
    // The transformed point lies in the screen's plane; keeping the pad's own depth stops it from
    // being pulled there.
    world.z = transform().position().z;
    transform().SetPosition(world);
}

void DPad::ShowTutorial() {
    StopTutorial();
    // OnShowScreen leaves the object inactive, so it is turned on before the routine starts.
    gameObject().SetActive(true);
    _tutorial = StartRoutine(Tutorial());
}

// May be called with no tutorial running. The routine's second loop has no exit, so it has to be
// ended from outside.
void DPad::StopTutorial() {
    if (kiln::CanvasGroup* hand = _hand.Get()) hand->gameObject().SetActive(false);
    if (_tutorial.IsRunning()) StopRoutine(_tutorial);
    _tutorial = {};
}

void DPad::PlayerInput_OnDragStart() {
    gameObject().SetActive(true);
    // Stopped before the knob is placed, or the routine would pull the knob back into its own
    // swing.
    StopTutorial();
    PlacePadAtDragStart();
    if (const PlayerInput* input = PlayerInput::_pInstance()) SetDPadKnobPosition(input->_pJoystick());
}

void DPad::PlayerInput_OnDragEnd() { gameObject().SetActive(false); }

void DPad::Update() {
    const PlayerInput* input = PlayerInput::_pInstance();
    // Leaving the knob alone while there is no drag lets the tutorial move it.
    if (!input || !input->_pIsDragging()) return;
    PlacePadAtDragStart();
    SetDPadKnobPosition(input->_pJoystick());
}

kiln::Routine DPad::Tutorial() {
    if (kiln::RectTransform* pad = Pad()) {
        const kiln::RectTransform* screenRect = _screenRect.Get();
        // In a rectangle 1920 high and centred on its pivot, yMin is -960, so the pad goes to
        // -480, halfway between the middle and the bottom edge.
        const float yMin = screenRect ? screenRect->rect().yMin() : 0.0f;
        pad->SetAnchoredPosition({0.0f, yMin * 0.5f});
    }
    SetDPadKnobPosition({0.0f, 0.0f});
    if (kiln::CanvasGroup* hand = _hand.Get()) hand->gameObject().SetActive(true);

    float t = 0.0f;
    for (;;) {
        // Counting at double speed makes the hand fade in and shrink to normal size within half a
        // second. The cap lands the last step exactly on 1, so the end values are applied before
        // the loop breaks.
        t = std::min(t + 2.0f * kiln::Time::deltaTime(), 1.0f);
        if (kiln::CanvasGroup* hand = _hand.Get()) {
            hand->SetAlpha(Easing::Ease(Easing::EaseType::Linear, t, 1.0f, 0.0f, 1.0f));
            hand->transform().SetLocalScale(
                Easing::Ease(Easing::EaseType::EaseOut, t, 1.0f, kiln::Vector3(2.0f, 2.0f, 2.0f), kiln::Vector3(1.0f, 1.0f, 1.0f)));
        }
        if (t >= 1.0f) break;
        co_await kiln::NextFrame{};
    }

    t = 0.0f;
    for (;;) {
        // Minus cosine starts at -1, which InverseLerp turns into 0, so the swing begins at the
        // middle where the knob already is. At t = 0.5 the knob is at the top edge and at t = 1 it
        // is back; it does not go below the middle.
        const float swing = -std::cos(2.0f * std::numbers::pi_v<float> * t);
        SetDPadKnobPosition({0.0f, kiln::Mathf::InverseLerp(-1.0f, 1.0f, swing)});
        co_await kiln::NextFrame{};
        t += kiln::Time::deltaTime();
    }
}
