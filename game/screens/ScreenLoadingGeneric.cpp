/*
 * Turns the loading wheel a little each frame, working from the wheel's current angles, so no
 * rotation state is kept here.
 */
#include "game/screens/ScreenLoadingGeneric.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/runtime/Time.h"

#include "foundation/defines/GlobalDefines.h"

void ScreenLoadingGeneric::Reflect(kiln::TypeBuilder<ScreenLoadingGeneric>& type) { type.Field("_spinner", &ScreenLoadingGeneric::_spinner); }

void ScreenLoadingGeneric::Update() {
    ScreenBaseProject::Update();
    kiln::GameObject* spinner = _spinner.Get();
    if (!spinner) return;
    kiln::Transform& wheel = spinner->transform();
    // Degrees for this frame: at a speed of 180, a 0.1 s frame gives 18.
    const float step = GameDefines::GlobalDefines::SPEED_SPIN_LOADERS * kiln::Time::unscaledDeltaTime();
    wheel.SetEulerAngles(wheel.eulerAngles() - kiln::Vector3(0.0f, 0.0f, step));
}
