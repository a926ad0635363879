/*
 * Checks copying of object trees, both from template files and from live objects. Templates are
 * written to temporary content, loaded through Resources and copied with Instantiate; live objects
 * are built in the world and copied directly. The probes carry labels, values and references, so a
 * test can see whether a copy's fields arrived and whether its references lead into the copy or
 * out of it. Their hooks write to a journal shared by the whole process, which is why its order is
 * compared and why it must be emptied between tests.
 */
#include "engine/scene/Instantiate.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/SceneManager.h"
#include "engine/test/World.h"
#include "tests/engine/scene/SceneProbe.h"
#include "tests/engine/scene/TempContent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kiln::test {
namespace {

using Journal = std::vector<std::string>;

// Shared setup for the tests below. The journal is cleared on both sides of a test because it
// outlives the fixture, and a leftover entry would break the exact comparisons. Members are
// destroyed in reverse order, so the world goes before the temporary content it was loaded from.
class InstantiateTest : public ::testing::Test {
protected:
    void SetUp() override {
        ProbeJournal().clear();
        SceneManager::Initialise();
    }
    void TearDown() override { ProbeJournal().clear(); }

    TempContent content;
    World world;
};

// The lid sits at local y 1 under a crate at y 2, so its world y is 3. The crate's peer names id
// 2, the lid object, and must end up as the probe on that object.
const char* kCrate = R"({"objects": [
    {"id": 1, "name": "Crate", "transform": {"position": [1, 2, 3]},
     "components": [{"type": "SceneProbe", "fields": {"label": "crate", "peer": {"ref": 2}}}]},
    {"id": 2, "name": "Lid", "parent": 1, "transform": {"position": [0, 1, 0]},
     "components": [{"type": "SceneProbe", "fields": {"label": "lid", "number": 4}}]}
]})";

TEST_F(InstantiateTest, TemplateCopyIsNamedCloneAndKeepsItsLocalPoseUnderTheParent) {
    content.WritePrefab("Props/Crate", kCrate);
    LogCapture log;
    Prefab* crate = Resources::Load<Prefab>("Props/Crate");
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->rootName(), "Crate");
    EXPECT_TRUE(crate->RootHasComponent<SceneProbe>());

    GameObject& shelf = world.CreateObject("Shelf");
    shelf.transform().SetPosition({10, 0, 0});
    GameObject* copy = Instantiate(*crate, &shelf.transform());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Crate(Clone)");
    EXPECT_EQ(copy->transform().parent(), &shelf.transform());
    EXPECT_FLOAT_EQ(copy->transform().localPosition().x, 1.0f);
    // The template's own position is kept as the local one, so the shelf at x 10 plus the local x
    // of 1 gives 11.
    EXPECT_FLOAT_EQ(copy->transform().position().x, 11.0f);
    Transform* lid = copy->transform().Find("Lid");
    ASSERT_NE(lid, nullptr);
    EXPECT_FLOAT_EQ(lid->position().y, 3.0f);
    // The id reference has to resolve to the lid made for this copy, not to anything held by the
    // template.
    EXPECT_TRUE(copy->GetComponent<SceneProbe>()->peer.IsSame(lid->gameObject().GetComponent<SceneProbe>()));
    EXPECT_EQ(ProbeJournal(), (Journal{"crate:Awake", "crate:OnEnable", "lid:Awake", "lid:OnEnable"}));
    EXPECT_EQ(copy->scene(), SceneManager::GetActiveScene());

    // A pose passed in replaces the root's own position: y becomes 5, not the template's 2, and
    // with no parent given the copy is a root.
    GameObject* placed = Instantiate(*crate, Vector3{0, 5, 0}, Quaternion::identity());
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->transform().parent(), nullptr);
    EXPECT_FLOAT_EQ(placed->transform().position().y, 5.0f);
    EXPECT_NE(placed->GetComponent<SceneProbe>(), copy->GetComponent<SceneProbe>());
    EXPECT_EQ(Resources::Load<Prefab>("Props/Crate"), crate);   // parsed once, cached
}

TEST_F(InstantiateTest, CopyOfALiveObjectPointsInsideReferencesAtTheCopy) {
    LogCapture log;
    GameObject& outside = world.CreateObject("Outside");
    GameObject& root = world.CreateObject("Original");
    GameObject& child = world.CreateObject("Part");
    child.transform().SetParent(&root.transform(), false);
    child.transform().SetLocalPosition({0, 2, 0});
    root.transform().SetPosition({3, 0, 0});
    auto* rootProbe = root.AddComponent<SceneProbe>();
    auto* childProbe = child.AddComponent<SceneProbe>();
    rootProbe->label = "root";
    rootProbe->number = 12;
    rootProbe->peer = childProbe;
    rootProbe->target = &outside;
    // The fields set here cover a component, an object, a transform and a list, so remapping is
    // tested for different kinds of reference.
    rootProbe->anchor = &child.transform();
    rootProbe->group = {rootProbe, childProbe};
    childProbe->peer = rootProbe;
    // Switched off only now, after its probe was added, so the copy has to take over the inactive
    // state by itself.
    child.SetActive(false);

    // Passing a component copies its whole object with the children, and the result is the
    // matching component on the new object, not the object itself.
    SceneProbe* copyProbe = Instantiate(*rootProbe);
    ASSERT_NE(copyProbe, nullptr);
    GameObject& copy = copyProbe->gameObject();
    EXPECT_EQ(copy.name(), "Original(Clone)");
    EXPECT_FLOAT_EQ(copy.transform().position().x, 3.0f);
    ASSERT_EQ(copy.transform().childCount(), 1);
    GameObject& copyChild = copy.transform().GetChild(0)->gameObject();
    EXPECT_EQ(copyChild.name(), "Part");
    EXPECT_FALSE(copyChild.activeSelf());
    auto* copyChildProbe = copyChild.GetComponent<SceneProbe>();

    EXPECT_EQ(copyProbe->label, "root");
    EXPECT_EQ(copyProbe->number, 12);
    EXPECT_TRUE(copyProbe->peer.IsSame(copyChildProbe));          // inside: remapped
    EXPECT_TRUE(copyChildProbe->peer.IsSame(copyProbe));
    EXPECT_TRUE(copyProbe->anchor.IsSame(&copyChild.transform()));
    EXPECT_TRUE(copyProbe->target.IsSame(&outside));                // outside: unchanged
    ASSERT_EQ(copyProbe->group.size(), 2u);
    EXPECT_TRUE(copyProbe->group[1].IsSame(copyChildProbe));
    EXPECT_TRUE(rootProbe->peer.IsSame(childProbe));                // the original is untouched
    EXPECT_FALSE(copyChildProbe->awoken);                           // inactive child: no Awake yet
}

TEST_F(InstantiateTest, TemplateWithAnInactiveRootStaysInactive) {
    content.WritePrefab("Sleeping", R"({"objects": [
        {"id": 1, "name": "Sleeping", "active": false, "components": [{"type": "SceneProbe", "fields": {"label": "sleeping"}}]}
    ]})");
    GameObject* copy = Instantiate(*Resources::Load<Prefab>("Sleeping"));
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->activeSelf());
    // An inactive root holds back both Awake and OnEnable; they run when the copy is first
    // activated below.
    EXPECT_TRUE(ProbeJournal().empty());
    copy->SetActive(true);
    EXPECT_EQ(ProbeJournal(), (Journal{"sleeping:Awake", "sleeping:OnEnable"}));
}

TEST_F(InstantiateTest, NestedTemplateIsExpandedWithItsOverrides) {
    content.WritePrefab("Parts/Wheel", R"({"objects": [
        {"id": 1, "name": "Wheel", "components": [{"type": "SceneProbe", "fields": {"label": "wheel", "number": 1, "speed": 3}}]},
        {"id": 2, "name": "Hub", "parent": 1, "components": [{"type": "SceneMarker", "fields": {"partner": {"ref": 2}}}]}
    ]})");
    // Object 2 stands for the whole wheel template, so a reference to id 2 from the body means the
    // wheel's root. The override's reference to id 3 is read in the car's ids, while the hub's
    // reference to id 2 stays within the wheel file. The two files reuse the same numbers without
    // clashing.
    content.WritePrefab("Car", R"({"objects": [
        {"id": 1, "name": "Car"},
        {"id": 2, "prefab": "Parts/Wheel", "parent": 1, "overrides": {
            "name": "FrontWheel", "transform": {"position": [0, 0, 2]},
            "components": {"SceneProbe": {"number": 7, "peer": {"ref": 3}}}}},
        {"id": 3, "name": "Body", "parent": 1, "components": [{"type": "SceneProbe", "fields": {"label": "body", "peer": {"ref": 2}}}]}
    ]})");
    LogCapture log;
    Prefab* car = Resources::Load<Prefab>("Car");
    ASSERT_NE(car, nullptr);
    // Car, wheel, hub and body make 4; the placeholder object becomes the wheel's root and adds
    // nothing of its own.
    EXPECT_EQ(car->objectCount(), 4);
    GameObject* copy = Instantiate(*car);
    ASSERT_NE(copy, nullptr);

    Transform* wheel = copy->transform().Find("FrontWheel");
    Transform* body = copy->transform().Find("Body");
    ASSERT_TRUE(wheel && body);
    // The expanded wheel keeps the place of its placeholder, which the file lists before the body.
    EXPECT_EQ(wheel->GetSiblingIndex(), 0);
    EXPECT_FLOAT_EQ(wheel->localPosition().z, 2.0f);
    auto* wheelProbe = wheel->gameObject().GetComponent<SceneProbe>();
    auto* bodyProbe = body->gameObject().GetComponent<SceneProbe>();
    EXPECT_EQ(wheelProbe->label, "wheel");      // from the nested template
    EXPECT_FLOAT_EQ(wheelProbe->speed, 3.0f);
    EXPECT_EQ(wheelProbe->number, 7);           // overridden
    EXPECT_TRUE(wheelProbe->peer.IsSame(bodyProbe));
    EXPECT_TRUE(bodyProbe->peer.IsSame(wheelProbe));
    auto* hub = wheel->Find("Hub")->gameObject().GetComponent<SceneMarker>();
    EXPECT_TRUE(hub->partner.IsSame(hub));      // the nested file's own references
    EXPECT_EQ(ProbeJournal(), (Journal{"wheel:Awake", "wheel:OnEnable", "body:Awake", "body:OnEnable"}));
}

TEST_F(InstantiateTest, ATemplatesBadFieldIsReportedOnceForAllCopies) {
    content.WritePrefab("Faulty", R"({"objects": [
        {"id": 1, "name": "Faulty", "components": [{"type": "SceneProbe", "fields": {"number": "x", "label": "ok"}}]}
    ]})");
    LogCapture log;
    Prefab* faulty = Resources::Load<Prefab>("Faulty");
    ASSERT_NE(faulty, nullptr);
    GameObject* first = Instantiate(*faulty);
    GameObject* second = Instantiate(*faulty);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(second->GetComponent<SceneProbe>()->label, "ok");
    // One load and two copies give a single message. The good field of the same component is still
    // applied to the second copy.
    EXPECT_EQ(log.Count(LogType::Error, "Resources/Faulty.prefab.json: object 'Faulty' (id 1): component 'SceneProbe': field 'number'"), 1);
}

TEST_F(InstantiateTest, ATemplateThatContainsItselfIsNotExpanded) {
    content.WritePrefab("Loop", R"({"objects": [
        {"id": 1, "name": "Loop"},
        {"id": 2, "prefab": "Loop", "parent": 1}
    ]})");
    LogCapture log;
    Prefab* loop = Resources::Load<Prefab>("Loop");
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(log.Count(LogType::Error, "template 'Loop' contains itself"), 1);
    GameObject* copy = Instantiate(*loop);
    ASSERT_NE(copy, nullptr);
    // The inner use of the template is dropped, so the copy is the bare root instead of an endless
    // chain.
    EXPECT_EQ(copy->transform().childCount(), 0);
}

}  // namespace
}  // namespace kiln::test
