/*
 * Passes each contact callback on to the matching event and turns a std::exception from a listener
 * into a logged error naming the object. Both hooks work alike: they leave at once when the event
 * is empty, otherwise they invoke it inside the try block.
 */
#include "game/course/CollisionMessageReceiver.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Collision.h"
#include "engine/runtime/Debug.h"

#include <exception>
#include <string>

// Registers no field: the events are filled by code at run time, as Door does in its Awake.
void CollisionMessageReceiver::Reflect(kiln::TypeBuilder<CollisionMessageReceiver>& type) { (void)type; }

void CollisionMessageReceiver::OnTriggerEnter(kiln::Collider& other) {
    if (_OnTriggerEnter.IsEmpty()) return;
    try {
        _OnTriggerEnter(other);
    } catch (const std::exception& e) {
        kiln::Debug::LogError("[CollisionMessageReceiver] _OnTriggerEnter listener failed on " + gameObject().name() +
                                  ": " + e.what(),
                              this);
    }
}

void CollisionMessageReceiver::OnCollisionEnter(const kiln::Collision& collision) {
    if (_OnCollisionEnter.IsEmpty()) return;
    try {
        _OnCollisionEnter(collision);
    } catch (const std::exception& e) {
        kiln::Debug::LogError("[CollisionMessageReceiver] _OnCollisionEnter listener failed on " + gameObject().name() +
                                  ": " + e.what(),
                              this);
    }
}
