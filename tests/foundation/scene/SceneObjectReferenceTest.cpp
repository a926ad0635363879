/*
 * Exercises a registry that finds scene objects by name through static lookup functions. Each test
 * builds a world, adds references with AddReference and then asks the registry for an object, a
 * component or a type match. A reference enters the registry when its object is activated and
 * leaves it when the object is destroyed. The entries are reached through static functions and not
 * through the world, so the tests depend on a new world starting with none, which the last test
 * checks.
 */
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/runtime/Debug.h"
#include "engine/test/World.h"

#include "foundation/scene/SceneObjectReference.h"

#include <gtest/gtest.h>

namespace {

class ReferencedPart final : public kiln::Behaviour {
    KILN_COMPONENT(ReferencedPart, kiln::Behaviour);
};

// A reference whose fields are set before its Awake, as a scene file does.
SceneObjectReference* AddReference(kiln::test::World& world, const char* objectName, const char* nameOverride = "",
                                   bool withComponent = false) {
    kiln::GameObject& object = world.CreateObject(objectName);
    // Adding a component to an active object would wake it at once, and it would register before
    // the fields below are set.
    object.SetActive(false);
    auto* ref = object.AddComponent<SceneObjectReference>();
    ref->_nameOverride = nameOverride;
    if (withComponent) ref->_component = &object.transform();
    object.SetActive(true);
    return ref;
}

TEST(SceneObjectReferenceTest, FindsObjectsByTheirReferenceName) {
    kiln::test::World world;
    SceneObjectReference* plain = AddReference(world, "Door");
    SceneObjectReference* renamed = AddReference(world, "Obj_17", "Exit");
    EXPECT_EQ(SceneObjectReference::FindGameObject("Door"), &plain->gameObject());
    EXPECT_EQ(SceneObjectReference::FindGameObject("Exit"), &renamed->gameObject());
    // An override replaces the object's own name as the key; it is not a second alias.
    EXPECT_EQ(SceneObjectReference::FindGameObject("Obj_17"), nullptr);
    EXPECT_EQ(SceneObjectReference::FindGameObject(""), nullptr);
    kiln::DestroyImmediate(&plain->gameObject());
    EXPECT_EQ(SceneObjectReference::FindGameObject("Door"), nullptr);
}

TEST(SceneObjectReferenceTest, TheFirstOfTwoNamesWinsAndTheSecondTakesTheEntryWithIt) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    SceneObjectReference* first = AddReference(world, "A", "Shared");
    SceneObjectReference* second = AddReference(world, "B", "Shared");
    // The duplicate is reported once and the entry stays with the first holder.
    EXPECT_EQ(log.Count(kiln::LogType::Error, "[SceneObjectReference] Already registered reference named 'Shared'"), 1);
    EXPECT_EQ(SceneObjectReference::FindGameObject("Shared"), &first->gameObject());
    // The second reference never held the entry, yet its removal clears the name while the first
    // object is still alive.
    kiln::DestroyImmediate(&second->gameObject());
    EXPECT_EQ(SceneObjectReference::FindGameObject("Shared"), nullptr) << "removed by name, whoever held it";
    EXPECT_EQ(log.Count(kiln::LogType::Warning), 0);
    // The first reference now finds its entry already gone, which is what the warning reports.
    kiln::DestroyImmediate(&first->gameObject());
    EXPECT_EQ(log.Count(kiln::LogType::Warning, "[SceneObjectReference] Reference named 'Shared' not registered"), 1);
}

TEST(SceneObjectReferenceTest, FindComponentPrefersTheReferencesOwnComponent) {
    kiln::test::World world;
    SceneObjectReference* ref = AddReference(world, "Rig", "", true);
    ReferencedPart* part = ref->gameObject().AddComponent<ReferencedPart>();
    EXPECT_EQ(SceneObjectReference::FindComponent<kiln::Transform>("Rig"), &ref->gameObject().transform());
    // The stored _component is a Transform and cannot serve as a ReferencedPart, so the lookup
    // falls back to the object itself.
    EXPECT_EQ(SceneObjectReference::FindComponent<ReferencedPart>("Rig"), part)
        << "a component of another type: the object's own T";
    EXPECT_EQ(SceneObjectReference::FindComponent<SceneObjectReference>("Nobody"), nullptr);

    EXPECT_TRUE(SceneObjectReference::DoesReferenceExactlyMatchType(*ref, kiln::Transform::StaticType()));
    // A Transform is a Component, so the plain match accepts the base type where the exact match
    // refuses it.
    EXPECT_TRUE(SceneObjectReference::DoesReferenceMatchType(*ref, kiln::Component::StaticType()));
    EXPECT_FALSE(SceneObjectReference::DoesReferenceExactlyMatchType(*ref, kiln::Component::StaticType()));
    // Without a stored component the reference stands for its GameObject, and that is the type it
    // matches.
    SceneObjectReference* bare = AddReference(world, "Bare");
    EXPECT_TRUE(SceneObjectReference::DoesReferenceExactlyMatchType(*bare, kiln::GameObject::StaticType()));
}

TEST(SceneObjectReferenceTest, TheRegistryStartsEmptyInEveryWorld) {
    {
        // The inner scope ends this world before the next one is built, with the reference still
        // registered.
        kiln::test::World world;
        AddReference(world, "Leftover");
    }
    kiln::test::World world;
    EXPECT_EQ(SceneObjectReference::FindGameObject("Leftover"), nullptr);
    AddReference(world, "Leftover");
    EXPECT_NE(SceneObjectReference::FindGameObject("Leftover"), nullptr);
}

}  // namespace
