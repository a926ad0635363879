/*
 * Shows progress towards the next player level and animates it in ticks. AnimateToPlayerLevelAndXp
 * works out the points and time per tick, Update turns frame time into ticks, and Tick adds points
 * up to the level's need or the target. Ticks change the values through the _pPlayerLevel and _pXp
 * setters, which snap labels and bar; AddXpWithBarSlide then plays the growth of the bar as a
 * short routine.
 */
#include "game/ui/XPBar.h"

#include "engine/anim/Animation.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/math/Mathf.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include "foundation/easing/Easing.h"
#include "game/data/GameData.h"
#include "game/ui/UIRewardImage.h"
#include "game/ui/UiAnimation.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

void Replay(const kiln::Ref<kiln::Animation>& animation) { UiAnimation::Replay(animation.Get()); }

}  // namespace

void XPBar::Reflect(kiln::TypeBuilder<XPBar>& type) {
    type.Field("_animation_XpIncreased", &XPBar::_animation_XpIncreased)
        .Field("_animation_PlayerLevelIncreased", &XPBar::_animation_PlayerLevelIncreased)
        .Field("_txtPlayerLevelNext", &XPBar::_txtPlayerLevelNext)
        .Field("_txtXp", &XPBar::_txtXp)
        .Field("_xpSlider", &XPBar::_xpSlider)
        .Field("_rewardImage", &XPBar::_rewardImage);
}

// The result is at least 1, so callers may divide by it. Without GameData, XP_PAST_LAST_LEVEL
// serves as the need.
int XPBar::NeedOf(int level) const {
    GameData* data = GameData::_pInstance();
    const int need = data ? data->GetPlayerLevelData(level)._xpToLevelUp : GameData::XP_PAST_LAST_LEVEL;
    return std::max(need, 1);   // a zero need from data would fill every level at once
}

void XPBar::_pPlayerLevel(int value) {
    _playerLevel = value;
    // The label names the next level, counted from 1, while value counts from 0: level 0 shows
    // "2". The sum is done in long long so it cannot overflow int.
    if (kiln::Text* label = _txtPlayerLevelNext.Get()) label->SetText(std::to_string(static_cast<long long>(value) + 2));
    if (UIRewardImage* reward = _rewardImage.Get()) {
        GameData* data = GameData::_pInstance();
        // The reward belongs to the level after this one, to match the label.
        const GameData::PlayerLevelData next = data ? data->GetPlayerLevelData(value + 1) : GameData::PlayerLevelData{};
        reward->_pHat(next._hatToUnlock);
        reward->_pSkin(next._skinToUnlock);
    }
    RefreshLabelsAndBar();
}

void XPBar::_pXp(int value) {
    _xp = value;
    RefreshLabelsAndBar();
}

void XPBar::RefreshLabelsAndBar() {
    const int need = NeedOf(_playerLevel);
    if (kiln::Text* label = _txtXp.Get()) label->SetText(std::to_string(_xp) + "/" + std::to_string(need));
    _pXpSliderWidthNorm(static_cast<float>(_xp) / static_cast<float>(need));
    // A slide still running would overwrite the width just set on its next frame.
    StopRoutine(_animateXpBarRoutine);
    _animateXpBarRoutine = {};
}

// Reverses the setter: if the minimum were 20 and the parent 220 wide, a width of 120 would read
// as 0.5. A parent no wider than the minimum gives 0, which also avoids dividing by zero.
float XPBar::_pXpSliderWidthNorm() const {
    const kiln::Image* fill = _xpSlider.Get();
    if (!fill) return 0.0f;
    const kiln::RectTransform& rect = fill->rectTransform();
    const float full = rect.parentRect().width;
    if (full <= FILL_BAR_WIDTH_MIN) return 0.0f;
    return kiln::Mathf::Clamp01((rect.sizeDelta().x - FILL_BAR_WIDTH_MIN) / (full - FILL_BAR_WIDTH_MIN));
}

void XPBar::_pXpSliderWidthNorm(float value) {
    kiln::Image* fill = _xpSlider.Get();
    if (!fill) return;
    kiln::RectTransform& rect = fill->rectTransform();
    const float full = rect.parentRect().width;
    // The inner max keeps the range from turning round when the parent is narrower than the
    // minimum.
    const float width = kiln::Mathf::Lerp(FILL_BAR_WIDTH_MIN, std::max(full, FILL_BAR_WIDTH_MIN), kiln::Mathf::Clamp01(value));
    rect.SetSizeDelta(kiln::Vector2(width, rect.sizeDelta().y));
}

// Abandons an animation left over from an earlier showing without calling its completion callback.
void XPBar::OnShowScreen() {
    _isAnimating = false;
    _animationPaused = false;
}

void XPBar::AnimateToPlayerLevelAndXp(int newPlayerLevel, int newXp, DOnPreLevelUp onPreLevelUp, DOnComplete onComplete) {
    if (newPlayerLevel == _playerLevel && newXp == _xp) {
        // Called straight from the parameter, so the stored callbacks are left as they are.
        if (onComplete) onComplete();
        return;
    }
    _onPreLevelUp = std::move(onPreLevelUp);
    _onAnimateComplete = std::move(onComplete);
    // XP counts only within the same level: going from level 3 with 50 XP to level 4 with 0 XP is
    // forwards.
    const bool backwards = newPlayerLevel < _playerLevel || (newPlayerLevel == _playerLevel && newXp < _xp);
    if (backwards) {
        kiln::Debug::LogError("Can't animate backwards - current level/xp: " + std::to_string(_playerLevel) + "/" +
                                  std::to_string(_xp) + "; new level/xp: " + std::to_string(newPlayerLevel) + "/" +
                                  std::to_string(newXp),
                              this);
        // A bar that never finishes would hold its caller's routine for ever.
        _isAnimating = false;
        _pPlayerLevel(newPlayerLevel);
        _pXp(newXp);
        Complete();
        return;
    }
    GameData* data = GameData::_pInstance();
    // At least 1, so the tick count below cannot be zero and is fit to divide by.
    const int diff = std::max(1, data ? data->GetXpDiff(_playerLevel, std::max(_xp, 0), newPlayerLevel, newXp) : 1);
    // Both divisions round up. If the cap were 50 ticks, a diff of 120 would give 169 / 50 = 3
    // points per tick and then 122 / 3 = 40 ticks.
    _pointsPerTick = std::max(1, (diff + MAX_TICKS_PER_ANIMATION - 1) / MAX_TICKS_PER_ANIMATION);
    const int ticks = (diff + _pointsPerTick - 1) / _pointsPerTick;
    // The shorter interval wins: small gains run at the normal rate, large ones are squeezed
    // towards the maximum duration.
    _animationDeltaTime = std::min(1.0f / ANIMATE_XP_PER_SECOND, ANIMATE_XP_DURATION_MAX / static_cast<float>(ticks));
    _playerLevelToAnimateTo = newPlayerLevel;
    _xpToAnimateTo = newXp;
    _isAnimating = true;
}

void XPBar::Update() {
    if (!_isAnimating || _animationPaused) return;
    _animationTimer -= kiln::Time::deltaTime();
    // A long frame can owe several ticks, and the remainder is carried over: with a timer of 0.01,
    // an interval of 0.02 and a frame of 0.045, two ticks run and 0.005 is left. The flags are
    // tested again because a tick can complete the animation.
    while (_animationTimer <= 0.0f && _isAnimating && !_animationPaused) {
        Tick();
        _animationTimer += _animationDeltaTime;
    }
}

// A level-up takes two ticks. With a need of 100, 95 XP and 10 points per tick, the first adds
// only 5 and announces the level-up; the next finds the bar full, moves to the new level at 0 XP
// and adds points there.
void XPBar::Tick() {
    if (_playerLevel < _playerLevelToAnimateTo) {
        int need = NeedOf(_playerLevel);
        if (_xp >= need) {
            _pPlayerLevel(_playerLevel + 1);
            _pXp(0);
            // The level has changed, so the need is read again for the clipping further down.
            need = NeedOf(_playerLevel);
            if (_playerLevel == _playerLevelToAnimateTo) {
                // The new level may already be the target.
                if (_xp >= _xpToAnimateTo) { Complete(); return; }
                AddXpWithBarSlide(std::min(_pointsPerTick, _xpToAnimateTo - _xp));
                return;
            }
        }
        AddXpWithBarSlide(std::min(_pointsPerTick, std::max(need - _xp, 1)));
        if (_xp >= need) {
            Replay(_animation_PlayerLevelIncreased);
            if (_onPreLevelUp) {
                DOnPreLevelUp callback = _onPreLevelUp;   // the handler may start another animation
                // The level number has not moved yet, so the handler gets the level being left.
                callback(_playerLevel);
            }
        }
        return;
    }
    if (_xp < _xpToAnimateTo) {
        AddXpWithBarSlide(std::min(_pointsPerTick, _xpToAnimateTo - _xp));
        return;
    }
    Complete();
}

void XPBar::Complete() {
    _isAnimating = false;
    // The member is emptied before the call; clearing it afterwards would erase the callback of an
    // animation started by the handler.
    if (_onAnimateComplete) std::exchange(_onAnimateComplete, {})();
}

void XPBar::AddXpWithBarSlide(int points) {
    // Read from the widget before _pXp snaps it, so a slide cut short continues from where the bar
    // stands.
    const float before = _pXpSliderWidthNorm();
    _pXp(_xp + points);
    Replay(_animation_XpIncreased);
    const float after = _pXpSliderWidthNorm();
    // If the bar did not grow or the component is inactive, it stays at the width _pXp has set.
    if (after > before && isActiveAndEnabled()) {
        _pXpSliderWidthNorm(before);
        _animateXpBarRoutine = StartRoutine(SlideFill(before, after));
    }
}

kiln::Routine XPBar::SlideFill(float from, float to) {
    float t = 0.0f;
    while (t < 1.0f) {
        _pXpSliderWidthNorm(Easing::Ease(Easing::EaseType::EaseOutBack, t, 1.0f, from, to));
        co_await kiln::NextFrame{};
        t += 8.0f * kiln::Time::deltaTime();
    }
    // The loop ends once t reaches 1 without drawing that point, so the exact end width is set
    // here.
    _pXpSliderWidthNorm(to);
    _animateXpBarRoutine = {};
}
