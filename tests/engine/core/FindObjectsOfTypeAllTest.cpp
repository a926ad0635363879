/*
 * Compares two lookups over a small world: FindObjectsOfType, which passes over disabled and
 * inactive components, and FindObjectsOfTypeAll, which also returns those and assets such as
 * textures and meshes. The second test follows objects out of the lookup as they are destroyed, at
 * once or after a frame. Results are compared as sorted names, so the order of the returned
 * objects does not matter.
 */
#include "engine/core/FindObjectsOfTypeAll.h"

#include "engine/core/Behaviour.h"
#include "engine/core/FindObjects.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture2D.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kiln::test {
namespace {

class IAllTypesTag {
public:
    virtual ~IAllTypesTag() = default;
};

class AllTypesProbe final : public Behaviour, public IAllTypesTag {
    KILN_COMPONENT(test::AllTypesProbe, kiln::Behaviour);
};

// T may be an interface that does not derive from Object, hence the dynamic_cast across to Object.
// That needs a polymorphic T, which the virtual destructor of IAllTypesTag provides.
template <class T>
std::vector<std::string> SortedNames(const std::vector<T*>& objects) {
    std::vector<std::string> names;
    for (const T* o : objects) names.push_back(dynamic_cast<const Object*>(o)->name());
    std::sort(names.begin(), names.end());
    return names;
}

using Names = std::vector<std::string>;

// The two probes are hidden for different reasons: one is disabled on an active object, the other
// is enabled but sits under an inactive parent.
TEST(FindObjectsOfTypeAllTest, FindsInactiveDisabledAndAssetsThatTheSceneLookupSkips) {
    World world;
    GameObject& active = world.CreateObject("Active");
    GameObject& parked = world.CreateObject("Parked");
    GameObject& child = world.CreateObject("Child");
    child.transform().SetParent(&parked.transform(), false);
    parked.SetActive(false);
    active.AddComponent<AllTypesProbe>()->SetEnabled(false);
    child.AddComponent<AllTypesProbe>();
    Texture2D::Create(4, 4, TextureFormat::RGBA32, "Tex");
    Mesh::Create("Shape");

    EXPECT_TRUE(FindObjectsOfType<AllTypesProbe>().empty());
    EXPECT_EQ(SortedNames(FindObjectsOfTypeAll<AllTypesProbe>()), (Names{"Active", "Child"}));   // a component bears its object's name
    EXPECT_EQ(SortedNames(FindObjectsOfTypeAll<IAllTypesTag>()), SortedNames(FindObjectsOfTypeAll<AllTypesProbe>()));
    EXPECT_EQ(SortedNames(FindObjectsOfTypeAll<GameObject>()), (Names{"Active", "Child", "Parked"}));
    EXPECT_EQ(SortedNames(FindObjectsOfTypeAll<Texture2D>()), (Names{"Tex"}));
    EXPECT_EQ(SortedNames(FindObjectsOfTypeAll(Behaviour::StaticType())), (Names{"Active", "Child"}));
    EXPECT_EQ(FindObjectsOfTypeAll<Mesh>().size(), 1u);
}

TEST(FindObjectsOfTypeAllTest, DestroyedObjectsLeaveAtOnceOrAtTheEndOfTheFrame) {
    World world;
    GameObject& keep = world.CreateObject("Keep");
    GameObject& later = world.CreateObject("Later");
    GameObject& now = world.CreateObject("Now");
    world.CreateObject("NowChild").transform().SetParent(&now.transform(), false);
    Texture2D* texture = Texture2D::Create(2, 2);

    // Takes NowChild along with its parent, so neither is in the list below, while Later, given to
    // Destroy, stays until the Step.
    DestroyImmediate(&now);
    DestroyImmediate(texture);
    Destroy(&later);
    EXPECT_EQ(SortedNames(FindObjectsOfTypeAll<GameObject>()), (Names{"Keep", "Later"}));
    EXPECT_TRUE(FindObjectsOfTypeAll<Texture2D>().empty());
    world.Step();
    EXPECT_EQ(SortedNames(FindObjectsOfTypeAll<GameObject>()), (Names{"Keep"}));
    // The one Transform left is Keep's; those of Later, Now and NowChild went with their objects.
    EXPECT_EQ(FindObjectsOfTypeAll<Transform>().size(), 1u);
    EXPECT_TRUE(FindObjectsOfTypeAll<GameObject>().front() == &keep);
}

}  // namespace
}  // namespace kiln::test
