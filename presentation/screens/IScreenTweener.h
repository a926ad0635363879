#pragma once

/// A component below a screen that animates the screen's show or exit.
///
/// ScreenBase collects every component implementing this on its object and
/// descendants at its first show, starts those that take part, and completes
/// its show or exit when the longest timed duration has passed or when the
/// tweener reports the end itself (ScreenBase::EndTweenIn / EndTweenOut).
/// A duration below 0 means "untimed": the tweener must report the end.
/// Implementations are kiln components; the screen reaches them through
/// handles, so they may be destroyed at any time.
class IScreenTweener {
public:
    virtual ~IScreenTweener() = default;

    /// Takes part in the show.
    virtual bool _pIsAutoTweenIn() const = 0;
    /// Takes part in the exit.
    virtual bool _pIsAutoTweenOut() const = 0;
    /// Seconds of the tween in on the unscaled clock; below 0: untimed.
    virtual float _pAutoTweenInDuration() const = 0;
    /// Seconds of the tween out on the unscaled clock; below 0: untimed.
    virtual float _pAutoTweenOutDuration() const = 0;
    /// Its tween out holds back the next screen (the soft exit waits for it).
    virtual bool _pIsAutoTweenOutBlocking() const = 0;
    virtual bool _pIsTweeningIn() const = 0;
    virtual bool _pIsTweeningOut() const = 0;

    virtual void BeginAutoTweenIn() = 0;
    virtual void BeginAutoTweenOut() = 0;
    /// Jumps to the end of the running tween; nothing when none runs.
    virtual void ForceEndTween() = 0;
};
