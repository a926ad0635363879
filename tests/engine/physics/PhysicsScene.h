/*
 * The builders create a named object, place it, give it a collider and, for Box and Ball, a
 * Rigidbody, then return a reference to the component that tests go on to adjust. ContactProbe is
 * added to such objects and writes down callbacks in the order they arrive, so that a test can
 * compare a whole sequence at once. Its flags must be set before the steps they are meant to
 * affect.
 */
#pragma once

// Small scene builders and a contact probe shared by the physics tests.

#include "engine/core/Behaviour.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/test/World.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace physics_test {

using kiln::Vector3;

/// A static floor whose top face is at y = `top`.
inline kiln::BoxCollider& Ground(kiln::test::World& world, float top = 0.0f, float size = 40.0f) {
    kiln::GameObject& go = world.CreateObject("Ground");
    // The slab is 1 thick, so its centre lies half a unit below the top: a top of 0 puts it at
    // -0.5.
    go.transform().SetPosition({0.0f, top - 0.5f, 0.0f});
    auto* box = go.AddComponent<kiln::BoxCollider>();
    box->SetSize({size, 1.0f, size});
    return *box;
}

// A dynamic body under gravity unless the caller changes it. The defaults give a unit cube of mass
// 1.
inline kiln::Rigidbody& Box(kiln::test::World& world, const char* name, Vector3 position, Vector3 size = {1, 1, 1},
                            float mass = 1.0f) {
    kiln::GameObject& go = world.CreateObject(name);
    go.transform().SetPosition(position);
    go.AddComponent<kiln::BoxCollider>()->SetSize(size);
    auto* body = go.AddComponent<kiln::Rigidbody>();
    body->SetMass(mass);
    return *body;
}

inline kiln::Rigidbody& Ball(kiln::test::World& world, const char* name, Vector3 position, float radius = 0.5f,
                             float mass = 1.0f) {
    kiln::GameObject& go = world.CreateObject(name);
    go.transform().SetPosition(position);
    go.AddComponent<kiln::SphereCollider>()->SetRadius(radius);
    auto* body = go.AddComponent<kiln::Rigidbody>();
    body->SetMass(mass);
    return *body;
}

/// Records trigger and collision calls as "Hook:OtherObjectName".
class ContactProbe : public kiln::Behaviour {
    KILN_COMPONENT(physics_test::ContactProbe, kiln::Behaviour);

public:
    std::vector<std::string> calls;
    // Copies, so that contacts can still be examined after the step that reported them.
    std::vector<kiln::Collision> enters;
    bool throwOnTrigger = false;
    bool destroyOtherOnCollision = false;
    // Stays come every step and would swamp exact comparisons, so they are recorded only on
    // request.
    bool ignoreStays = true;

    int Count(const std::string& call) const {
        int n = 0;
        for (const std::string& c : calls) n += c == call ? 1 : 0;
        return n;
    }

protected:
    void Note(const char* hook, const kiln::Collider& other) {
        // The name is stored as text at once, because the other object may be destroyed before the
        // test reads the list.
        calls.push_back(std::string(hook) + ":" + other.gameObject().name());
    }
    void OnTriggerEnter(kiln::Collider& other) override {
        Note("TriggerEnter", other);
        // Thrown after the note, so the call is on record even though it failed.
        if (throwOnTrigger) throw std::runtime_error("probe failure");
    }
    void OnTriggerStay(kiln::Collider& other) override {
        if (!ignoreStays) Note("TriggerStay", other);
    }
    void OnTriggerExit(kiln::Collider& other) override { Note("TriggerExit", other); }
    void OnCollisionEnter(const kiln::Collision& collision) override {
        Note("CollisionEnter", *collision.collider());
        enters.push_back(collision);
        // Must come last: the note above still reads the collider that this destroys.
        if (destroyOtherOnCollision) kiln::DestroyImmediate(collision.gameObject());
    }
    void OnCollisionStay(const kiln::Collision& collision) override {
        if (!ignoreStays) Note("CollisionStay", *collision.collider());
    }
    void OnCollisionExit(const kiln::Collision& collision) override {
        // The other collider may be gone by the time of the exit. Such an exit is not recorded.
        if (kiln::Collider* other = collision.collider()) Note("CollisionExit", *other);
    }
};

}  // namespace physics_test
