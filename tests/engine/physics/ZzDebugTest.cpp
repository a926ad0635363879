/*
 * Prints how a resting box behaves just after its transform is teleported along the ground, for
 * reading by eye; it asserts nothing.
 */
#include "tests/engine/physics/PhysicsScene.h"
#include <gtest/gtest.h>
#include <cstdio>
using namespace physics_test;
class DbgProbe : public kiln::Behaviour {
    KILN_COMPONENT(DbgProbe, kiln::Behaviour);
protected:
    void OnCollisionStay(const kiln::Collision& c) override {
        for (auto& p : c.contacts()) printf("   pt %f %f %f n %f %f %f sep %f\n", p.point.x, p.point.y, p.point.z, p.normal.x, p.normal.y, p.normal.z, p.separation);
    }
};
TEST(ZzDebug, Teleport) {
    for (float dx : {-10.0f, -1.0f, -0.1f}) {
    kiln::test::World world;
    Ground(world);
    kiln::Rigidbody& body = Box(world, "Body", {0, 0.5f, 0});
    body.gameObject().AddComponent<DbgProbe>();
    for (int i = 0; i < 3; ++i) { world.Step(); }
    // The height stays at 0.5, so only x changes: by 10 m, by one box width, and by a shift that
    // overlaps the old place.
    body.transform().SetPosition({dx, 0.5f, 0});
    for (int i = 0; i < 2; ++i) { world.Step(); auto v = body.velocity(); auto p = body.transform().position(); printf("%d v %f %f %f p %f %f %f\n", i, v.x, v.y, v.z, p.x, p.y, p.z); }
    }
}
