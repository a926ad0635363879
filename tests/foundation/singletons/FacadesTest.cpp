/*
 * Checks a static slot per type that holds one registered facade and hands it out as a handle.
 * Registering over a filled slot replaces the facade and logs a warning, while registering nullptr
 * empties the slot. The slot does not follow the object's lifetime, so a destroyed facade stays in
 * it until replaced, and a new test world starts with it empty.
 */
#include "foundation/singletons/Facades.h"

#include "engine/core/Behaviour.h"
#include "engine/runtime/Debug.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class FacadeProbe final : public kiln::Behaviour {
    KILN_COMPONENT(FacadeProbe, kiln::Behaviour);
};

TEST(FacadesTest, RegistrationReplacesWithAWarningAndKeepsADestroyedFacadeAsAnAbsentHandle) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    const std::string warning = "Overwritten pre-existing singleton reference for " + FacadeProbe::StaticType().fullName();
    auto* a = world.CreateObject("A").AddComponent<FacadeProbe>();
    auto* b = world.CreateObject("B").AddComponent<FacadeProbe>();

    EXPECT_FALSE(Facades<FacadeProbe>::Instance().IsSet());
    Facades<FacadeProbe>::Register(a);
    EXPECT_EQ(log.Count(kiln::LogType::Warning, warning), 0);
    Facades<FacadeProbe>::Register(b);
    Facades<FacadeProbe>::Register(b);   // the same object again still warns
    // One warning for b replacing a and one for b replacing itself.
    EXPECT_EQ(log.Count(kiln::LogType::Warning, warning), 2);
    EXPECT_TRUE(Facades<FacadeProbe>::Instance().IsSame(b));

    Facades<FacadeProbe>::Register(nullptr);
    EXPECT_FALSE(Facades<FacadeProbe>::Instance().IsSet());
    Facades<FacadeProbe>::Register(a);
    EXPECT_EQ(log.Count(kiln::LogType::Warning, warning), 2) << "an emptied slot takes a facade silently";

    kiln::DestroyImmediate(&a->gameObject());
    kiln::Ref<FacadeProbe> stale = Facades<FacadeProbe>::Instance();
    // IsSet only tells that the slot was filled; the conversion to bool also requires the object
    // to be alive.
    EXPECT_TRUE(stale.IsSet());
    EXPECT_FALSE(stale) << "a destroyed facade is an absent handle";
    // The dead facade still occupies the slot, so replacing it counts as an overwrite.
    Facades<FacadeProbe>::Register(b);
    EXPECT_EQ(log.Count(kiln::LogType::Warning, warning), 3) << "the slot test is a plain one";
}

TEST(FacadesTest, EachTestWorldStartsWithAnEmptySlot) {
    {
        kiln::test::World world;
        Facades<FacadeProbe>::Register(world.CreateObject("A").AddComponent<FacadeProbe>());
    }
    kiln::test::World next;
    EXPECT_FALSE(Facades<FacadeProbe>::Instance().IsSet());
}

}  // namespace
