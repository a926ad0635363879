/*
 * Drops balls onto colliders that carry a CollisionMessageReceiver and checks what its events pass
 * on to subscribers. Contacts come from stepping real physics, so the sizes and drop heights
 * decide which collider is met first and how often. Listeners record into locals captured by
 * reference, which are compared after 2 s of simulation.
 */
#include "game/course/CollisionMessageReceiver.h"

#include "engine/physics/Rigidbody.h"
#include "engine/physics/Collision.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/engine/physics/PhysicsScene.h"
#include "tests/game/course/CourseScene.h"

namespace {

// A listener on the parent hears contacts of a child collider, both for a
// trigger zone and for a solid body, in real physics.
TEST(CollisionMessageReceiverTest, ForwardsAChildsTriggerAndCollisionEnters) {
    kiln::test::World world;
    kiln::GameObject& parent = world.CreateObject("Door");

    kiln::GameObject& zone = world.CreateObject("Zone");
    zone.transform().SetParent(&parent.transform());
    zone.transform().SetPosition({0, 2, 0});
    auto* zoneBox = zone.AddComponent<kiln::BoxCollider>();
    zoneBox->SetSize({2, 1, 2});
    // As a trigger the zone reports the ball without stopping it, so the same ball goes on to hit
    // the floor.
    zoneBox->SetIsTrigger(true);
    auto* zoneReceiver = zone.AddComponent<CollisionMessageReceiver>();

    kiln::GameObject& floor = world.CreateObject("Floor");
    floor.transform().SetParent(&parent.transform());
    floor.AddComponent<kiln::BoxCollider>()->SetSize({4, 1, 4});
    auto* floorReceiver = floor.AddComponent<CollisionMessageReceiver>();

    // Declared before the subscriptions, so the lists outlive the listeners that write to them.
    std::vector<std::string> entered;
    std::vector<std::string> hit;
    auto s1 = zoneReceiver->_OnTriggerEnter.Subscribe(
        [&](kiln::Collider& other) { entered.push_back(other.gameObject().name()); });
    auto s2 = floorReceiver->_OnCollisionEnter.Subscribe(
        [&](const kiln::Collision& c) { hit.push_back(c.gameObject()->name()); });

    // The zone spans y 1.5 to 2.5 and the floor's top is at 0.5, so the ball passes through the
    // zone and comes to rest with its centre near 0.75. Resting contact must not count as another
    // enter, hence exactly one name in each list.
    physics_test::Ball(world, "Ball", {0, 4, 0}, 0.25f);
    course_test::StepSeconds(world, 2.0f);
    EXPECT_EQ(entered, std::vector<std::string>{"Ball"});
    EXPECT_EQ(hit, std::vector<std::string>{"Ball"});
}

// A throwing listener is logged and does not stop later contacts.
TEST(CollisionMessageReceiverTest, AThrowingListenerIsLoggedNotPropagated) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    kiln::GameObject& zone = world.CreateObject("Zone");
    auto* box = zone.AddComponent<kiln::BoxCollider>();
    box->SetSize({2, 2, 2});
    box->SetIsTrigger(true);
    auto* receiver = zone.AddComponent<CollisionMessageReceiver>();
    int calls = 0;
    auto s = receiver->_OnTriggerEnter.Subscribe([&](kiln::Collider&) {
        // Counted before the throw, so a call that fails is still seen.
        ++calls;
        throw std::runtime_error("boom");
    });
    physics_test::Ball(world, "A", {0, 3, 0}, 0.25f);
    // B starts 3 units above A and reaches the zone's top at y = 1 later, after A's listener has
    // thrown. A second call therefore proves that the subscription survived the first exception.
    physics_test::Ball(world, "B", {0, 6, 0}, 0.25f);
    course_test::StepSeconds(world, 2.0f);
    EXPECT_EQ(calls, 2);
    // Each throw gives its own error, with the receiver's object name and the exception's text.
    EXPECT_EQ(log.Count(kiln::LogType::Error, "[CollisionMessageReceiver] _OnTriggerEnter listener failed on Zone: boom"), 2);
}

}  // namespace
