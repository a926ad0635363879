/*
 * Covers a reference that stores a component but hands it out as an interface. The first test
 * builds it from several sources and follows it past the component's destruction; the second
 * passes it through its FieldCodec as JSON that holds an instance ID.
 */
#include "engine/core/InterfaceRef.h"

#include "engine/core/Behaviour.h"
#include "engine/core/FieldCodec.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Not derived from an engine type, so the interface alone does not tell which component stands
// behind it.
class IWaypoint {
public:
    virtual ~IWaypoint() = default;
    virtual int Order() const = 0;
};

class Waypoint final : public kiln::Behaviour, public IWaypoint {
    KILN_COMPONENT(Waypoint, kiln::Behaviour);

public:
    int Order() const override { return 7; }
};

class Scenery final : public kiln::Behaviour {
    KILN_COMPONENT(Scenery, kiln::Behaviour);
};

TEST(InterfaceRefTest, YieldsTheInterfaceWhileTheComponentLivesAndImplementsIt) {
    kiln::test::World world;
    kiln::GameObject& go = world.CreateObject("Point");
    Waypoint* waypoint = go.AddComponent<Waypoint>();
    Scenery* scenery = go.AddComponent<Scenery>();

    kiln::InterfaceRef<IWaypoint> fromComponent = waypoint;
    // IWaypoint is a separate base part of Waypoint, so IsSame has to compare the components
    // behind the references, not the interface pointers.
    kiln::InterfaceRef<IWaypoint> fromInterface = static_cast<IWaypoint*>(waypoint);
    kiln::InterfaceRef<IWaypoint> fromRef = kiln::Ref<kiln::Behaviour>(waypoint);
    kiln::InterfaceRef<IWaypoint> wrongKind = scenery;
    ASSERT_NE(fromComponent.Get(), nullptr);
    EXPECT_EQ(fromComponent->Order(), 7);
    EXPECT_TRUE(fromInterface.IsSame(fromComponent));
    EXPECT_TRUE(fromRef.IsSame(waypoint));
    // A component without the interface is held but yields nothing.
    EXPECT_FALSE(wrongKind);
    EXPECT_EQ(wrongKind.component(), scenery);
    EXPECT_THROW(wrongKind->Order(), kiln::MissingReference);

    kiln::DestroyImmediate(waypoint);
    EXPECT_FALSE(fromComponent);
    EXPECT_EQ(fromComponent.component(), nullptr);
    // IsSet stays true after the component is gone, which tells a lost target from one that was
    // never assigned; Get and the bool test do not make that difference.
    EXPECT_TRUE(fromComponent.IsSet());
    EXPECT_THROW(fromComponent->Order(), kiln::MissingReference);
}

// Read from data: a reference to a component without the interface is refused
// and the field keeps its value; a good one is written back the same way.
TEST(InterfaceRefTest, ReadsOnlyComponentsThatImplementTheInterface) {
    kiln::test::World world;
    kiln::GameObject& go = world.CreateObject("Point");
    Waypoint* waypoint = go.AddComponent<Waypoint>();
    Scenery* scenery = go.AddComponent<Scenery>();
    using Codec = kiln::FieldCodec<kiln::InterfaceRef<IWaypoint>>;
    kiln::FieldReadContext read;
    kiln::FieldWriteContext write;
    kiln::InterfaceRef<IWaypoint> field;
    std::string error;

    // The ID belongs to a live component, so the lookup itself can succeed and the refusal is
    // about the missing interface.
    EXPECT_FALSE(Codec::Read(kiln::Json{{"instance", scenery->GetInstanceID()}}, field, read, error));
    EXPECT_NE(error.find("does not implement"), std::string::npos) << error;
    EXPECT_FALSE(field.IsSet());

    ASSERT_TRUE(Codec::Read(kiln::Json{{"instance", waypoint->GetInstanceID()}}, field, read, error)) << error;
    EXPECT_EQ(field.Get(), static_cast<IWaypoint*>(waypoint));
    EXPECT_EQ(Codec::Write(field, write), (kiln::Json{{"instance", waypoint->GetInstanceID()}}));
    // JSON null is a valid value: the read succeeds and clears the reference set above.
    ASSERT_TRUE(Codec::Read(nullptr, field, read, error));
    EXPECT_FALSE(field.IsSet());
}

}  // namespace
