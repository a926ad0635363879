#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"
#include "engine/test/TypeNames.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

namespace RegistryProbeA { struct Twin {}; }
namespace RegistryProbeB { struct Twin {}; }

// The second class to take a short name is refused, whichever file or
// library registers first: the name keeps finding the first class. Run in a
// child process, so the registry of this one keeps no pair of twins.
TEST(TypeRegistryTest, ASecondClassWithATakenShortNameIsRefused) {
    EXPECT_EXIT(
        {
            kiln::test::World world;
            kiln::test::LogCapture log;
            const kiln::TypeInfo& root = kiln::Object::StaticType();
            kiln::TypeInfo& first = kiln::detail::AddType("RegistryProbeA::Twin", &root, typeid(RegistryProbeA::Twin));
            kiln::TypeInfo& second = kiln::detail::AddType("RegistryProbeB::Twin", &root, typeid(RegistryProbeB::Twin));
            const bool logged =
                log.Count(kiln::LogType::Error, "RegistryProbeB.Twin and RegistryProbeA.Twin both register the name 'Twin'") == 1;
            const bool refused = kiln::TypeRegistry::Find("Twin") == &first &&
                                 kiln::TypeRegistry::Find("RegistryProbeB.Twin") == &second &&   // its full name is its own
                                 kiln::TypeRegistry::Find(typeid(RegistryProbeB::Twin)) == &second;
            std::exit(logged && refused ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// Engine types are registered by the engine itself under the names their
// macros write, with no game library linked.
TEST(TypeRegistryTest, EngineTypesAreFoundByTheNamesTheirMacrosWrite) {
    for (const char* name : {"Transform", "Behaviour", "Rigidbody", "BoxCollider", "HingeJoint", "Camera", "MeshRenderer",
                             "Light", "Animator", "AudioSource", "NavMeshAgent", "Canvas", "RectTransform", "Image",
                             "Button", "ScriptableObject", "platform.HumanoidRagdoll", "HumanoidRagdoll"}) {
        SCOPED_TRACE(name);
        const kiln::TypeInfo* type = kiln::TypeRegistry::Find(name);
        ASSERT_NE(type, nullptr);
        EXPECT_TRUE(type->IsA(kiln::Object::StaticType()));
    }
}

TEST(TypeRegistryTest, EveryRegisteredNameIsItsClassName) {
    const std::vector<std::string> problems = kiln::test::MisnamedRegisteredTypes();
    for (const std::string& problem : problems) ADD_FAILURE() << problem;
}

}  // namespace
