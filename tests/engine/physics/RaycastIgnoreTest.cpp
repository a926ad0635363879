// Ray queries that pass over colliders the caller names (RaycastAny and the
// nearest-hit Raycast with an ignore predicate).

#include "engine/physics/Physics.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/engine/physics/PhysicsScene.h"

namespace {

using kiln::Physics;
using kiln::QueryTriggerInteraction;
using kiln::RaycastHit;
using kiln::Vector3;
using namespace physics_test;

// Leaves out the colliders whose object is named in `names`, and writes down
// every collider it is asked about.
struct IgnoreNames {
    std::set<std::string> names;
    mutable std::vector<std::string> asked;
    bool operator()(const kiln::Collider& c) const {
        asked.push_back(c.gameObject().name());
        return names.count(c.gameObject().name()) > 0;
    }
};

kiln::GameObject& Wall(kiln::test::World& world, const char* name, float z) {
    kiln::GameObject& go = world.CreateObject(name);
    go.transform().SetPosition({0, 0, z});
    go.AddComponent<kiln::BoxCollider>();
    return go;
}

TEST(RaycastIgnoreTest, IgnoredCollidersAreNeitherReportedNorStopTheRay) {
    kiln::test::World world;
    // Created far first, so creation order cannot stand in for distance.
    Wall(world, "Far", 12);
    Wall(world, "Near", 3);
    // A body of two colliders: a box at z = 6 and a ball child at z = 9.
    kiln::Rigidbody& cart = Box(world, "Cart", {0, 0, 6});
    cart.SetIsKinematic(true);
    kiln::GameObject& wheel = world.CreateObject("Wheel");
    wheel.transform().SetParent(&cart.transform(), false);
    wheel.transform().SetLocalPosition({0, 0, 3});
    wheel.AddComponent<kiln::SphereCollider>();

    struct Case {
        std::set<std::string> ignored;
        const char* nearest;  // nullptr: nothing hit
        float distance;
    };
    const Case cases[] = {
        {{}, "Near", 2.5f},
        {{"Near"}, "Cart", 5.5f},
        {{"Near", "Cart"}, "Wheel", 8.5f},  // one child of a compound left out, the other kept
        {{"Near", "Wheel"}, "Cart", 5.5f},
        {{"Near", "Cart", "Wheel"}, "Far", 11.5f},
        {{"Near", "Cart", "Wheel", "Far"}, nullptr, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nearest ? c.nearest : "nothing");
        const IgnoreNames ignore{c.ignored, {}};
        RaycastHit hit;
        const bool found = Physics::Raycast({0, 0, 0}, Vector3::forward(), hit, 100.0f, ignore);
        EXPECT_EQ(Physics::RaycastAny({0, 0, 0}, Vector3::forward(), 100.0f, ignore), c.nearest != nullptr);
        ASSERT_EQ(found, c.nearest != nullptr);
        if (!found) continue;
        EXPECT_EQ(hit.collider->gameObject().name(), c.nearest);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_TRUE(hit.transform.IsSame(kiln::Ref<kiln::Transform>(
            std::string(c.nearest) == "Wheel" ? &cart.transform() : &hit.collider->transform())));
    }

    // The same checks on the ray itself as every query: nothing for a zero
    // direction or a negative distance, and the distance bounds the ray.
    const IgnoreNames none{{}, {}};
    EXPECT_FALSE(Physics::RaycastAny({0, 0, 0}, Vector3::zero(), 100.0f, none));
    EXPECT_FALSE(Physics::RaycastAny({0, 0, 0}, Vector3::forward(), -1.0f, none));
    EXPECT_FALSE(Physics::RaycastAny({0, 0, 0}, Vector3::forward(), 2.4f, none));
    EXPECT_TRUE(Physics::RaycastAny({0, 0, 0}, Vector3::forward(), 2.6f, none));
}

TEST(RaycastIgnoreTest, LayerMaskAndTriggersFilterAsInEveryQueryBeforeThePredicateIsAsked) {
    kiln::test::World world;
    Wall(world, "Masked", 3).SetLayer(9);
    Wall(world, "Zone", 6).GetComponent<kiln::BoxCollider>()->SetIsTrigger(true);
    Wall(world, "Wall", 9);
    const int noLayer9 = ~(1 << 9);

    struct Case {
        const char* name;
        int layerMask;
        QueryTriggerInteraction triggers;
        bool globalTriggers;
        const char* nearest;  // nullptr: nothing hit
        std::vector<std::string> asked;
    };
    const Case cases[] = {
        {"layer 9 left out, no triggers", noLayer9, QueryTriggerInteraction::UseGlobal, false, "Wall", {"Wall"}},
        {"every layer", Physics::kAllLayers, QueryTriggerInteraction::UseGlobal, false, "Masked", {"Masked", "Wall"}},
        {"triggers asked for", noLayer9, QueryTriggerInteraction::Collide, false, "Zone", {"Wall", "Zone"}},
        {"triggers by the global setting", noLayer9, QueryTriggerInteraction::UseGlobal, true, "Zone", {"Wall", "Zone"}},
        {"triggers refused over the global setting", noLayer9, QueryTriggerInteraction::Ignore, true, "Wall", {"Wall"}},
        {"no layer of any collider", 1 << 3, QueryTriggerInteraction::Collide, false, nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Physics::SetQueriesHitTriggers(c.globalTriggers);
        const IgnoreNames watch{{}, {}};
        RaycastHit hit;
        const bool found = Physics::Raycast({0, 0, 0}, Vector3::forward(), hit, 100.0f, watch, c.layerMask, c.triggers);
        EXPECT_EQ(Physics::RaycastAny({0, 0, 0}, Vector3::forward(), 100.0f, watch, c.layerMask, c.triggers), found);
        ASSERT_EQ(found, c.nearest != nullptr);
        if (found) {
            EXPECT_EQ(hit.collider->gameObject().name(), c.nearest);
        }
        // The nearest-hit query offers every collider the mask and trigger rule let through, and no other.
        const std::set<std::string> seen(watch.asked.begin(), watch.asked.end());
        EXPECT_EQ(seen, std::set<std::string>(c.asked.begin(), c.asked.end()));
    }
    Physics::SetQueriesHitTriggers(false);
}

TEST(RaycastIgnoreTest, AnyHitStopsAtTheFirstAcceptedColliderWhileTheNearestLooksAtAll) {
    kiln::test::World world;
    const char* names[] = {"W0", "W1", "W2", "W3", "W4", "W5", "W6", "W7"};
    for (int i = 0; i < 8; ++i) Wall(world, names[i], 3.0f + 2.0f * static_cast<float>(i));

    const IgnoreNames any{{}, {}};
    EXPECT_TRUE(Physics::RaycastAny({0, 0, 0}, Vector3::forward(), 100.0f, any));
    EXPECT_EQ(any.asked.size(), 1u);

    const IgnoreNames nearest{{}, {}};
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit, 100.0f, nearest));
    EXPECT_EQ(hit.collider->gameObject().name(), "W0");
    EXPECT_EQ(nearest.asked.size(), 8u);
}

TEST(RaycastIgnoreTest, ARayStartingInsideABallStillPassesItOver) {
    kiln::test::World world;
    Ground(world);
    Ball(world, "Foot", {0, 0.4f, 0}, 0.4f);
    const IgnoreNames keepAll{{}, {}};
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0.1f, 0}, Vector3::down(), hit, 0.2f, keepAll));
    EXPECT_EQ(hit.collider->gameObject().name(), "Ground");
    EXPECT_FALSE(Physics::RaycastAny({0, 0.3f, 0}, Vector3::down(), 0.2f, keepAll));
}

}  // namespace
