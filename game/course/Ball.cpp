/*
 * Ends a ball by whichever comes first, the timer set at creation or the height test run each
 * frame. Both go through the engine's destruction, and OnDestroy then stops the loop that Awake
 * started.
 */
#include "game/course/Ball.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/SphereCollider.h"

#include "presentation/sound/SoundFacade.h"

void Ball::Reflect(kiln::TypeBuilder<Ball>& type) { type.Field("_collider", &Ball::_collider); }

float Ball::_pRadius() const {
    const kiln::SphereCollider* collider = _collider.Get();
    // The world scale counts, so a collider radius of 0.5 on a ball with a world scale x of 2
    // gives 1.
    return collider ? collider->radius() * transform().lossyScale().x : 0.0f;
}

kiln::AudioSource* Ball::_pAudioLoopSource() const { return _audioLoopSource.Get(); }

void Ball::Awake() {
    kiln::Destroy(&gameObject(), MAX_LIFETIME);
    if (SoundFacade* sound = SoundFacade::_pInstance())
        _audioLoopSource = sound->PlayLoopingSFX("FX_BALL_ROLL", &transform(), 0.0f);
}

void Ball::Update() {
    if (transform().position().y < KILL_Y) kiln::Destroy(&gameObject());
}

void Ball::OnDestroy() {
    if (SoundFacade* sound = SoundFacade::_pInstance()) sound->StopLoopingAudioByAudioSource(_audioLoopSource.Get());
}
