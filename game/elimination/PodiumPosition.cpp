/*
 * Stands a character on a podium and plays its launch as a chain of routines. Spring starts a
 * routine that waits, shakes the model, calls back, and then starts two more that run side by
 * side, one lifting the model and one stretching the spring. They share `_character` and `_spring`
 * and fetch them again on each step, so an empty reference skips only its own part of the motion.
 * The motion goes into the model offset, while the character's transform stays where the setter
 * teleported it.
 */
#include "game/elimination/PodiumPosition.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Quaternion.h"
#include "engine/render/ParticleSystem.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Time.h"

#include "game/character/Character.h"
#include "presentation/sound/SoundFacade.h"

#include <algorithm>
#include <cmath>

namespace {

// Radians in one full cycle, so that frequency times seconds can be fed to the sine calls below.
constexpr float kTwoPi = 6.28318530718f;

}  // namespace

void PodiumPosition::Reflect(kiln::TypeBuilder<PodiumPosition>& type) {
    type.Field("_spring", &PodiumPosition::_spring)
        .Field("_particles", &PodiumPosition::_particles)
        .Field("_camInitialCloseup", &PodiumPosition::_camInitialCloseup)
        .Field("_camWinnerCloseup", &PodiumPosition::_camWinnerCloseup);
}

void PodiumPosition::Awake() {
    // The spring stays hidden until StretchAndWobbleRoutine switches it on at launch.
    if (kiln::Transform* spring = _spring.Get()) spring->gameObject().SetActive(false);
}

Character* PodiumPosition::_pCharacter() const { return _character.Get(); }
kiln::Transform* PodiumPosition::_pCamInitialCloseup() const { return _camInitialCloseup.Get(); }
kiln::Transform* PodiumPosition::_pCamWinnerCloseup() const { return _camWinnerCloseup.Get(); }
kiln::Transform* PodiumPosition::_pSpring() const { return _spring.Get(); }

void PodiumPosition::_pCharacter(Character* character) {
    // Stored before the null check, so passing nullptr empties the podium.
    _character = character;
    if (!character) return;
    character->_pIsKinematic(true);
    character->_pPenguinPhysicsEnabled(false);
    character->Teleport(transform().position());
    character->transform().SetRotation(kiln::Quaternion::Euler(0.0f, 180.0f, 0.0f));
}

void PodiumPosition::_pSpringStretchDistance(float distance) {
    kiln::Transform* spring = _spring.Get();
    if (!spring) return;
    const kiln::Vector3 scale = spring->localScale();
    // Scale 1 is full height, so a distance of 0.635 gives 0.635 / 1.27 = 0.5. The width scales
    // are kept.
    spring->SetLocalScale(kiln::Vector3(scale.x, distance / SPRING_HEIGHT, scale.z));
}

void PodiumPosition::PlayParticles() {
    if (kiln::ParticleSystem* particles = _particles.Get()) particles->Play();
}

void PodiumPosition::Spring(float delay, float speed, DOnSpring onSpring) {
    if (!isActiveAndEnabled()) {
        // No routine can run here; the caller still counts this launch as done.
        if (onSpring) onSpring();
        return;
    }
    StartRoutine(SpringRoutine(delay, speed, std::move(onSpring)));
}

kiln::Routine PodiumPosition::SpringRoutine(float delay, float speed, DOnSpring onSpring) {
    co_await kiln::WaitSeconds{delay};
    float progress = 0.0f;
    // Progress is a fraction of SHAKE_DURATION: a frame of 0.015 s adds 0.02, so the shake takes
    // about 50 such frames.
    while (progress < 1.0f) {
        // Twelve shakes a second, 0.08 units up and down. The phase comes from the global clock,
        // so characters shaking together move in step.
        if (Character* character = _character.Get())
            character->_pModelOffset(kiln::Vector3::up() * (std::sin(kTwoPi * 12.0f * kiln::Time::time()) * 0.08f));
        co_await kiln::NextFrame{};
        progress += kiln::Time::deltaTime() / SHAKE_DURATION;
    }
    // Runs after the delay and the whole shake, just before the character leaves, so whatever the
    // caller counts changes at the moment of launch.
    if (onSpring) onSpring();
    if (SoundFacade* sound = SoundFacade::_pInstance()) sound->PlayOneShotSFX("FX_BOUNCE", 0.0f, {}, "", "SoundSpawnBehaviourBase");
    // Started as separate routines because the lift ends at LAUNCH_HEIGHT while the wobble goes
    // on.
    StartRoutine(LaunchRoutine(speed));
    StartRoutine(StretchAndWobbleRoutine(speed));
}

kiln::Routine PodiumPosition::LaunchRoutine(float speed) {
    float offset = 0.0f;
    for (;;) {
        // Written before the end test, so the exact final height is applied before the routine
        // ends. The first pass writes 0 and clears what the shake left behind.
        if (Character* character = _character.Get()) character->_pModelOffset(kiln::Vector3::up() * offset);
        if (offset >= LAUNCH_HEIGHT) co_return;
        co_await kiln::NextFrame{};
        offset = std::min(offset + kiln::Time::deltaTime() * speed, LAUNCH_HEIGHT);
    }
}

kiln::Routine PodiumPosition::StretchAndWobbleRoutine(float speed) {
    if (kiln::Transform* spring = _spring.Get()) spring->gameObject().SetActive(true);
    float stretch = 0.0f;
    // Uses the same speed as the lift, so the spring keeps pace with the character for the first
    // 1.27 units.
    while (stretch < SPRING_HEIGHT) {
        _pSpringStretchDistance(stretch);
        co_await kiln::NextFrame{};
        stretch = std::min(stretch + kiln::Time::deltaTime() * speed, SPRING_HEIGHT);
    }
    _pSpringStretchDistance(SPRING_HEIGHT);

    // The swing shrinks by e^-tau, to about 37% after one second and 5% after three.
    const float decay = 1.0f;
    const float stretchFreq = 2.0f;
    // Each axis draws its own frequency, size and direction, so two springs seldom sway alike.
    const float freqX = kiln::Random::Range(0.5f, 2.0f);
    const float freqZ = kiln::Random::Range(0.5f, 2.0f);
    const float stretchMagnitude = 1.0f;
    const float signX = kiln::Random::value() >= 0.5f ? 1.0f : -1.0f;
    // The tilt size lies between 10 and 20 degrees to either side, never close to zero.
    const float magnitudeX = kiln::Random::Range(0.5f, 1.0f) * 20.0f * signX;
    const float signZ = kiln::Random::value() >= 0.5f ? 1.0f : -1.0f;
    const float magnitudeZ = kiln::Random::Range(0.5f, 1.0f) * 20.0f * signZ;
    float tau = 0.0f;
    for (;;) {
        const float envelope = std::exp(-tau * decay);
        // At tau 0.125 the sine is 1 and the envelope 0.88, so the height peaks near 2.15. At
        // 0.375 it dips to about 0.58, so it stays above zero.
        _pSpringStretchDistance(SPRING_HEIGHT + envelope * std::sin(kTwoPi * stretchFreq * tau) * stretchMagnitude);
        if (kiln::Transform* spring = _spring.Get()) {
            // The yaw is read back and written unchanged, so only the x and z tilt moves.
            const float y = spring->localEulerAngles().y;
            spring->SetLocalEulerAngles(kiln::Vector3(envelope * std::sin(kTwoPi * freqX * tau) * magnitudeX, y,
                                                      envelope * std::sin(kTwoPi * freqZ * tau) * magnitudeZ));
        }
        co_await kiln::NextFrame{};
        tau += kiln::Time::deltaTime();
    }
}
