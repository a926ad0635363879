#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/runtime/Routine.h"

#include <functional>

namespace kiln {
class ParticleSystem;
class Transform;
}  // namespace kiln
class Character;

/// One numbered podium of the elimination scene, with the spring that
/// launches an eliminated character off it: a shake, then the character flies
/// 20 units up while the spring stretches to full height and wobbles, dying
/// away, until the scene is unloaded. Main thread only.
///
/// Editor-set fields: `_spring` (local y scale 1 is the full height),
/// `_particles`, `_camInitialCloseup`, `_camWinnerCloseup`.
class PodiumPosition final : public kiln::Behaviour {
    KILN_COMPONENT(PodiumPosition, kiln::Behaviour);

public:
    static constexpr float SPRING_HEIGHT = 1.27f;
    static constexpr float LAUNCH_HEIGHT = 20.0f;
    static constexpr float SHAKE_DURATION = 0.75f;

    using DOnSpring = std::function<void()>;

    static void Reflect(kiln::TypeBuilder<PodiumPosition>& type);

    Character* _pCharacter() const;
    /// Stands the character here: kinematic, body physics off, teleported to
    /// the podium and turned to face the camera (yaw 180).
    void _pCharacter(Character* character);
    void _pSpringStretchDistance(float distance);
    kiln::Transform* _pCamInitialCloseup() const;
    kiln::Transform* _pCamWinnerCloseup() const;
    kiln::Transform* _pSpring() const;

    void Spring(float delay, float speed, DOnSpring onSpring);
    void PlayParticles();

protected:
    void Awake() override;

private:
    kiln::Routine SpringRoutine(float delay, float speed, DOnSpring onSpring);
    kiln::Routine LaunchRoutine(float speed);
    kiln::Routine StretchAndWobbleRoutine(float speed);

    kiln::Ref<kiln::Transform> _spring;
    kiln::Ref<kiln::ParticleSystem> _particles;
    kiln::Ref<kiln::Transform> _camInitialCloseup;
    kiln::Ref<kiln::Transform> _camWinnerCloseup;
    kiln::Ref<Character> _character;
};
