/*
 * Checks that the engine's types, enums, records and asset loaders are registered when a program
 * merely links the engine, and that registering again changes nothing. The first test looks
 * everything up by name or type, builds the components and loads built-in assets. The second takes
 * a RegistryShape in one world, repeats the registration in another and compares the two shapes.
 * The registries are shared by the whole process, while phase hooks belong to a world, so both
 * kinds of duplicate are looked for.
 */
#include "engine/EngineRegistration.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/detail/AnimRegistration.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/detail/AudioRegistration.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/TypeInfo.h"
#include "engine/nav/NavMeshSourceGeometry.h"
#include "engine/nav/detail/NavRegistration.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/detail/PhysicsRegistration.h"
#include "engine/platform/camerarig/NoiseSettings.h"
#include "engine/platform/detail/PlatformRegistration.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextAsset.h"
#include "engine/resources/detail/ResourcesRegistration.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/detail/SceneRegistration.h"
#include "engine/test/World.h"
#include "engine/ui/RectOffset.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIEvent.h"
#include "engine/ui/detail/UiRegistration.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <typeindex>
#include <vector>

namespace kiln::test {
namespace {

// This program links the engine library alone, normally: whatever an engine
// file registers must be known whether or not a test refers to that file.
TEST(EngineRegistrationTest, TheEngineNamesResolveWithOnlyTheEngineLinked) {
    World world;
    // These are component types, so each is also built from its TypeInfo, which shows that the
    // registered entry can create an object and not only answer to its name.
    for (const char* name : {"Rigidbody",
                             "BoxCollider",
                             "MeshCollider",
                             "HingeJoint",
                             "FixedJoint",
                             "NavMeshSurface",
                             "NavMeshObstacle",
                             "OffMeshLink",
                             "NavMeshSourceGeometry",
                             "AudioSource",
                             "AudioListener",
                             "Animator",
                             "Animation",
                             "Camera",
                             "Light",
                             "MeshRenderer",
                             "SkinnedMeshRenderer",
                             "ParticleSystem",
                             "SceneRenderSettings",
                             "Canvas",
                             "CanvasScaler",
                             "GraphicRaycaster",
                             "EventSystem",
                             "StandaloneInputModule",
                             "ContentSizeFitter",
                             "ScrollRect",
                             "InputField",
                             "SdfText",
                             "HumanoidRagdoll",
                             "AttributionLifecycle"}) {
        SCOPED_TRACE(name);
        // A lookup by string gives the linker no reference to the class, so it succeeds only if
        // the engine itself brings the registration in.
        const TypeInfo* type = TypeRegistry::Find(name);
        // An assert, not an expect, because the type is dereferenced just below.
        ASSERT_NE(type, nullptr);
        // A new object for each type keeps the components apart, so none can depend on or clash
        // with one added earlier in the list.
        Component* component = world.CreateObject(name).AddComponent(*type);
        ASSERT_NE(component, nullptr);
        // The component must report the very TypeInfo it was made from; an entry whose factory
        // built some other class would fail here.
        EXPECT_EQ(&component->GetType(), type);
    }
    // These are only looked up, not built, since this list also holds assets and other types that
    // are not added to an object as components.
    for (const char* name : {"Transform", "GameObject", "TextAsset", "ScriptableObject", "Prefab", "AssetBundle", "Mesh",
                             "Material", "Shader", "Texture2D", "AnimationClip", "AnimatorController", "AudioClip", "AudioMixer",
                             "Font", "Sprite", "PhysicMaterial", "NoiseSettings"}) {
        EXPECT_NE(TypeRegistry::Find(name), nullptr) << name;
    }
    // An enum nested in a class is registered under a dotted name, as in Canvas.RenderMode, and
    // must be looked up by that full name.
    for (const char* name : {"ForceMode", "RigidbodyConstraints", "PhysicMaterialCombine", "CollectObjects", "WrapMode",
                             "AnimatorUpdateMode", "AudioRolloffMode", "LightType", "CameraClearFlags", "TextureFormat",
                             "TextAnchor", "Canvas.RenderMode", "Image.FillMethod", "BatteryStatus"}) {
        EXPECT_NE(EnumRegistry::Find(name), nullptr) << name;
    }
    // Records are keyed by their C++ type instead of a name, hence the type_index list.
    const std::vector<std::type_index> records = {typeid(RectOffset), typeid(PersistentCall), typeid(JointSpring),
                                                  typeid(NavMeshBox), typeid(Bounds),         typeid(platform::NoiseOctave)};
    for (const std::type_index& record : records) EXPECT_NE(RecordRegistry::Find(record), nullptr) << record.name();

    // One asset of each engine loader, from the built-in content.
    EXPECT_NE(Resources::Load<Mesh>("Course/RollingBallParts/BallSphere"), nullptr);
    // A result needs both a loader registered for the requested type and the content at that path,
    // so a null here can mean that either is absent.
    EXPECT_NE(Resources::Load<Material>("Course/RollingBallParts/RollingBall"), nullptr);
    EXPECT_NE(Resources::Load<AnimationClip>("Course/Anim/FlagSpin"), nullptr);
    EXPECT_NE(Resources::Load<Texture2D>("UI/Screens/Hat_Straw"), nullptr);
    EXPECT_NE(Resources::Load<Sprite>("UI/Screens/Tournament_HoleyPoley"), nullptr);
    EXPECT_NE(Resources::Load<AudioClip>("Audio/Clips/Pop"), nullptr);
    EXPECT_NE(Resources::Load<AudioMixer>("Audio/GameMixer"), nullptr);
    EXPECT_NE(Resources::Load<TextAsset>("BuildInfo"), nullptr);
}

// A summary of the registries as plain sizes and names. It holds no pointers into a world, so it
// can be kept after that world ends and compared later.
struct RegistryShape {
    std::size_t types = 0;
    std::vector<std::size_t> recordFields;
    std::size_t forceModes = 0;
    std::vector<std::string> beforeUpdateHooks;

    // Call it while a world exists, as the hook names are read from the current engine. The record
    // and enum lookups are dereferenced unchecked, so those names must already be registered.
    static RegistryShape Now() {
        RegistryShape shape;
        shape.types = TypeRegistry::All().size();
        // The sizes are stored in this order; the test below relies on RectOffset being first.
        for (std::type_index record : {std::type_index(typeid(RectOffset)), std::type_index(typeid(JointSpring)),
                                       std::type_index(typeid(NavMeshBox)), std::type_index(typeid(platform::NoiseOctave))})
            shape.recordFields.push_back(RecordRegistry::Find(record)->fields.size());
        shape.forceModes = EnumRegistry::Find("ForceMode")->members.size();
        shape.beforeUpdateHooks = Engine::PhaseHookNames(Engine::Phase::BeforeUpdate);
        return shape;
    }
};

// The registrations are process-wide while worlds come and go; a second
// pass over a module's list (or a second Initialise) must add nothing twice.
TEST(EngineRegistrationTest, RegisteringAgainIsHarmless) {
    // Outside the block, so that the first world's figures are still there after it has ended.
    RegistryShape before;
    {
        World first;
        before = RegistryShape::Now();
    }
    // Starting a second world is itself part of the test: the shape taken later includes whatever
    // its start and the explicit calls below might have added.
    World second;
    LogCapture log;  // a name registered twice by two classes would log an error
    detail::RegisterEngine();
    // Past the list's once-only guard: the modules whose files register only
    // names (the render and platform lists also add process-wide listeners).
    detail::RegisterResourcesModule();
    detail::RegisterSceneModule();
    detail::RegisterAnimModule();
    detail::RegisterAudioModule();
    detail::RegisterPhysicsModule();
    detail::RegisterNavModule();
    detail::RegisterUiModule();
    const RegistryShape after = RegistryShape::Now();

    EXPECT_EQ(after.types, before.types);
    // Compared element by element, so fields appended twice would show: RectOffset would have 8
    // fields instead of 4.
    EXPECT_EQ(after.recordFields, before.recordFields);
    EXPECT_EQ(before.recordFields.front(), 4u);  // RectOffset: left, right, top, bottom
    EXPECT_EQ(after.forceModes, before.forceModes);
    EXPECT_EQ(after.beforeUpdateHooks, before.beforeUpdateHooks);
    // A set drops repeats, so equal sizes mean that no hook name occurs twice. Comparing before
    // with after would miss a duplicate present in both.
    EXPECT_EQ(std::set<std::string>(after.beforeUpdateHooks.begin(), after.beforeUpdateHooks.end()).size(),
              after.beforeUpdateHooks.size());
    // The loaders still answer, once each.
    Mesh* mesh = Resources::Load<Mesh>("Course/RollingBallParts/BallSphere");
    ASSERT_NE(mesh, nullptr);
    // The folder holds one mesh, so a second result would mean that it was listed twice.
    EXPECT_EQ(Resources::LoadAll<Mesh>("Course/RollingBallParts").size(), 1u);
}

}  // namespace
}  // namespace kiln::test
