#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/runtime/Routine.h"

#include <cstdint>
#include <functional>

namespace kiln {
class Animation;
class Image;
class Text;
}  // namespace kiln
class UIRewardImage;

/// The player's level and experience: the next level's number, "xp/needed",
/// a fill bar and the picture of what the next level unlocks. The front end
/// sets it straight from the profile; the results screen animates it from
/// the race's opening snapshot to the profile's values, one experience point
/// per tick (8 a second, the whole run within 1.5 s), calling onPreLevelUp
/// with the level just filled, so the caller can pause the bar on an unlock
/// panel.
///
/// The bar always completes: a target behind the shown values logs the error
/// and jumps straight to the target (onComplete runs); experience at or above
/// a level's need counts as that level filled. Runs with a very large gap
/// (bad stored data) move several points per tick so a frame stays short;
/// each tick still stops at a level's end and at the target. Main thread only.
///
/// Editor-set fields: `_animation_XpIncreased`, `_animation_PlayerLevelIncreased`
/// (may be unset), `_txtPlayerLevelNext`, `_txtXp`, `_xpSlider` (the fill; its
/// parent's width is the full bar), `_rewardImage`.
class XPBar final : public kiln::Behaviour {
    KILN_COMPONENT(XPBar, kiln::Behaviour);

public:
    static constexpr float ANIMATE_XP_PER_SECOND = 8.0f;
    static constexpr float ANIMATE_XP_DURATION_MAX = 1.5f;
    static constexpr float FILL_BAR_WIDTH_MIN = 112.0f;
    /// Ticks of one animation at most; a longer run moves several points a tick.
    static constexpr int MAX_TICKS_PER_ANIMATION = 2000;

    using DOnPreLevelUp = std::function<void(int level)>;
    using DOnComplete = std::function<void()>;

    static void Reflect(kiln::TypeBuilder<XPBar>& type);

    int _pPlayerLevel() const { return _playerLevel; }
    void _pPlayerLevel(int value);
    int _pXp() const { return _xp; }
    void _pXp(int value);
    float _pXpSliderWidthNorm() const;
    void _pXpSliderWidthNorm(float value);
    bool _pAnimationPaused() const { return _animationPaused; }
    void _pAnimationPaused(bool paused) { _animationPaused = paused; }
    bool _pIsAnimating() const { return _isAnimating; }

    void OnShowScreen();
    void ResetAnimations() { _isAnimating = false; }
    void AnimateToPlayerLevelAndXp(int newPlayerLevel, int newXp, DOnPreLevelUp onPreLevelUp, DOnComplete onComplete);

protected:
    void Update() override;

private:
    void RefreshLabelsAndBar();
    void Tick();
    void AddXpWithBarSlide(int points);
    int NeedOf(int level) const;
    void Complete();
    kiln::Routine SlideFill(float from, float to);

    kiln::Ref<kiln::Animation> _animation_XpIncreased;
    kiln::Ref<kiln::Animation> _animation_PlayerLevelIncreased;
    kiln::Ref<kiln::Text> _txtPlayerLevelNext;
    kiln::Ref<kiln::Text> _txtXp;
    kiln::Ref<kiln::Image> _xpSlider;
    kiln::Ref<UIRewardImage> _rewardImage;

    bool _isAnimating = false;
    std::int32_t _playerLevelToAnimateTo = 0;
    std::int32_t _xpToAnimateTo = 0;
    float _animationTimer = 0.0f;
    DOnPreLevelUp _onPreLevelUp;
    DOnComplete _onAnimateComplete;
    float _animationDeltaTime = 0.125f;
    int _pointsPerTick = 1;
    kiln::RoutineHandle _animateXpBarRoutine;
    std::int32_t _playerLevel = 0;
    std::int32_t _xp = 0;
    bool _animationPaused = false;
};
