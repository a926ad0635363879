#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace kiln {
class AudioSource;
class SphereCollider;
}  // namespace kiln

/// A rolling ball fed onto the course by a BallSpawner. At creation it
/// schedules its own destruction after MAX_LIFETIME seconds of game time and
/// starts the looping sound "FX_BALL_ROLL" following it (none without a
/// sound facade); it is destroyed as soon as it is below y = -20, and its
/// loop stops with it. Its template carries a Rigidbody and the sphere
/// collider `_collider`. Main thread only.
class Ball final : public kiln::Behaviour {
    KILN_COMPONENT(Ball, kiln::Behaviour);

public:
    static constexpr float MAX_LIFETIME = 30.0f;   // seconds
    static constexpr float KILL_Y = -20.0f;

    /// The sphere collider's radius times the ball's world scale x; 0 without a collider.
    float _pRadius() const;
    /// The rolling loop's source, or null.
    kiln::AudioSource* _pAudioLoopSource() const;

    static void Reflect(kiln::TypeBuilder<Ball>& type);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    kiln::Ref<kiln::SphereCollider> _collider;
    kiln::Ref<kiln::AudioSource> _audioLoopSource;
};
