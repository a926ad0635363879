#pragma once

// A bot as the bot template builds it (a capsule torso, a nav mesh agent, the
// bots' input driving a Character) and small nav-meshed courses for it:
// floors that are both physics boxes and nav mesh geometry.

#include "game/character/Character.h"
#include "game/character/CharacterFace.h"
#include "game/input/AIInput.h"
#include "game/race/FinishLine.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSourceGeometry.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/OffMeshLink.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/test/SceneFields.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include "tests/game/character/TestRacer.h"

#include <string>
#include <utility>
#include <vector>

namespace bot_test {

using kiln::test::RefTo;

using kiln::test::SetField;

/// A floor box whose top face is at y = 0: solid for physics, walkable for the nav mesh.
inline void AddFloor(kiln::test::World& world, kiln::Vector3 centre, kiln::Vector3 size) {
    kiln::GameObject& go = world.CreateObject("Floor");
    go.transform().SetPosition({centre.x, -0.5f, centre.z});
    go.AddComponent<kiln::BoxCollider>()->SetSize({size.x, 1.0f, size.z});
    go.AddComponent<kiln::NavMeshSourceGeometry>()->AddBox({}, {size.x, 1.0f, size.z});
}

inline void AddSurface(kiln::test::World& world) { world.CreateObject("Surface").AddComponent<kiln::NavMeshSurface>(); }

/// A link from `from` to `to` in `area`.
inline kiln::OffMeshLink& AddLink(kiln::test::World& world, kiln::Vector3 from, kiln::Vector3 to, int area) {
    kiln::GameObject& start = world.CreateObject("LinkStart");
    start.transform().SetPosition(from);
    kiln::GameObject& end = world.CreateObject("LinkEnd");
    end.transform().SetPosition(to);
    auto* link = world.CreateObject("Link").AddComponent<kiln::OffMeshLink>();
    link->SetStartTransform(&start.transform());
    link->SetEndTransform(&end.transform());
    link->SetArea(area);
    return *link;
}

/// The finish line the bots head for: a trigger `width` wide across the
/// course at `position`; the bots aim up to 5 m either side of its centre.
inline FinishLine& AddFinish(kiln::test::World& world, kiln::Vector3 position, float width = 8.0f) {
    kiln::GameObject& go = world.CreateObject("Finish");
    go.SetActive(false);
    go.transform().SetPosition(position);
    auto* box = go.AddComponent<kiln::BoxCollider>();
    box->SetIsTrigger(true);
    box->SetCenter({0, 1.5f, 0});
    box->SetSize({width, 3.0f, 1.0f});
    auto* finish = go.AddComponent<FinishLine>();
    SetField(*finish, "_collider", RefTo(*box));
    go.SetActive(true);
    return *finish;
}

struct Bot {
    Character* character = nullptr;
    AIInput* input = nullptr;
    kiln::NavMeshAgent* agent = nullptr;
    kiln::Rigidbody* torso = nullptr;
};

/// A bot standing at `position` with speed 5 and jump height 1; its input
/// starts disabled, as the starting grid leaves it.
inline Bot MakeBot(kiln::test::World& world, kiln::Vector3 position) {
    kiln::GameObject& go = world.CreateObject("Bot");
    go.SetActive(false);
    go.transform().SetPosition(position);
    kiln::Rigidbody* torso = racer_test::AddTorso(go);
    auto* agent = go.AddComponent<kiln::NavMeshAgent>();
    auto* input = go.AddComponent<AIInput>();
    input->SetEnabled(false);
    Character* character = racer_test::AddCharacter(go, *torso, *input, *racer_test::AddFace(world, go));
    SetField(*input, "_character", RefTo(*character));
    SetField(*input, "_navMeshAgent", RefTo(*agent));
    go.SetActive(true);
    return {character, input, agent, torso};
}

}  // namespace bot_test
