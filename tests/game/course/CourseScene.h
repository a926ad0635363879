#pragma once

// Builders shared by the moving-obstacle tests: a component is added to an
// inactive object, its editor fields are set, then the object is activated,
// as a scene load does.

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/test/SceneFields.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace course_test {

using Fields = kiln::test::FieldValues;

/// An inactive object with a kinematic box body.
inline kiln::GameObject& KinematicBox(kiln::test::World& world, const char* name, kiln::Vector3 position,
                                      kiln::Vector3 size = {1, 1, 1}) {
    kiln::GameObject& go = world.CreateObject(name);
    go.SetActive(false);
    go.transform().SetPosition(position);
    go.AddComponent<kiln::BoxCollider>()->SetSize(size);
    go.AddComponent<kiln::Rigidbody>()->SetIsKinematic(true);
    return go;
}

template <class T>
T& AddConfigured(kiln::GameObject& go, const Fields& fields) {
    T* component = go.AddComponent<T>();
    kiln::test::SetFields(*component, fields);
    return *component;
}

/// Steps whole 0.02 s frames (one physics step each) for `seconds`.
inline void StepSeconds(kiln::test::World& world, float seconds) { world.Step(static_cast<int>(seconds / 0.02f + 0.5f)); }

}  // namespace course_test
