/*
 * Checks a wrapper that reads and sets a scene transform's rotation through its axes. The axis
 * setters are run side by side with the value type Rotation3d, and both must end at the same
 * rotation. The wrapper keeps no separate result: what is set through it shows in the transform,
 * and once the object is destroyed its use throws.
 */
#include "foundation/math/KilnTransformRotationWrapper.h"

#include "foundation/math/Rotation3d.h"

#include "engine/core/Ref.h"
#include "engine/test/World.h"

#include "tests/engine/math/MathExpect.h"

#include <gtest/gtest.h>

using kiln::Quaternion;
using kiln::Vector3;
using kiln::test::Near;
using kiln::test::SameRotation;
using PelkoEngine::KilnTransformRotationWrapper;
using PelkoEngine::Rotation3d;

namespace {

TEST(KilnTransformRotationWrapperTest, AxisSettersMatchTheValueTypeAndWriteTheWorldRotation) {
    kiln::test::World world;
    kiln::GameObject& parent = world.CreateObject("Parent");
    kiln::GameObject& child = world.CreateObject("Child");
    child.transform().SetParent(&parent.transform());
    // With a turned parent, local and world rotation differ, so a setter that wrote the local one
    // would be caught.
    parent.transform().SetRotation(Quaternion::Euler(0, 45, 0));
    const Quaternion start = Quaternion::Euler(20, 30, 40);

    struct Case {
        const char* name;
        void (*setWrapper)(KilnTransformRotationWrapper&, Vector3);
        void (*setValue)(Rotation3d&, Vector3);
    };
    // Getter and setter share a name, so the lambdas pick the overload by passing a vector.
    const Case cases[] = {
        {"forward", [](KilnTransformRotationWrapper& w, Vector3 v) { w._pForward(v); },
         [](Rotation3d& r, Vector3 v) { r._pForward(v); }},
        {"up", [](KilnTransformRotationWrapper& w, Vector3 v) { w._pUp(v); }, [](Rotation3d& r, Vector3 v) { r._pUp(v); }},
        {"right", [](KilnTransformRotationWrapper& w, Vector3 v) { w._pRight(v); },
         [](Rotation3d& r, Vector3 v) { r._pRight(v); }},
    };
    const Vector3 target = Vector3(1, 1, 0).normalized();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case must begin at the same rotation, since the previous setter has changed the
        // child.
        child.transform().SetRotation(start);
        KilnTransformRotationWrapper wrapper(child.transform());
        Rotation3d value(start);
        c.setWrapper(wrapper, target);
        c.setValue(value, target);
        EXPECT_TRUE(SameRotation(child.transform().rotation(), value._pQuaternion()));
        EXPECT_TRUE(SameRotation(wrapper._pQuaternion(), child.transform().rotation()));
    }

    KilnTransformRotationWrapper wrapper(child.transform());
    // A quarter turn about y takes forward from +z to +x and right from +x to -z, and leaves up
    // alone.
    wrapper._pQuaternion(Quaternion::Euler(0, 90, 0));
    EXPECT_TRUE(Near(child.transform().forward(), {1, 0, 0}));
    EXPECT_TRUE(Near(wrapper._pForward(), {1, 0, 0}));
    EXPECT_TRUE(Near(wrapper._pRight(), {0, 0, -1}));
    EXPECT_TRUE(Near(wrapper._pUp(), {0, 1, 0}));
}

TEST(KilnTransformRotationWrapperTest, DestroyedTransformThrowsMissingReference) {
    kiln::test::World world;
    kiln::GameObject& object = world.CreateObject("Gone");
    KilnTransformRotationWrapper wrapper(object.transform());
    // The wrapper outlives the object here, and reading an axis must report that instead of
    // returning an old value.
    kiln::DestroyImmediate(&object);
    EXPECT_THROW(wrapper._pForward(), kiln::MissingReference);
}

}  // namespace
