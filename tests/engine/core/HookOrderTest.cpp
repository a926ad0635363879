/*
 * Pins down when and in what order the engine calls component hooks. Probe components append
 * "label:Hook" to the journal that gJournal points to; the tests change objects or run frames with
 * World::Step and compare the whole journal or a part of it. The fixture sets the pointer before
 * each test and clears it afterwards. A World is local to the test body, so it ends while the
 * journal still exists.
 */
#include "engine/core/Behaviour.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Null outside a running HookOrderTest; the probes check it before they write.
std::vector<std::string>* gJournal = nullptr;

// Records every hook into the journal as "name:Hook".
class HookProbe : public kiln::Behaviour {
    KILN_COMPONENT(HookProbe, kiln::Behaviour);

public:
    std::string label = "probe";
    bool throwInUpdate = false;
    bool deactivateInAwake = false;

protected:
    void Note(const char* hook) {
        if (gJournal) gJournal->push_back(label + ":" + hook);
    }
    void Awake() override {
        Note("Awake");
        if (deactivateInAwake) gameObject().SetActive(false);
    }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override {
        Note("Update");
        // Thrown after the note, so the journal still shows that Update was entered.
        if (throwInUpdate) throw std::runtime_error("boom");
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

// Draws: OnGUI and OnDrawGizmos are noted too; `victim` is destroyed from
// inside this probe's OnGUI.
class GizmoHookProbe : public HookProbe {
    KILN_COMPONENT(GizmoHookProbe, HookProbe);

public:
    kiln::Ref<kiln::Behaviour> victim;

protected:
    void OnGUI() override {
        Note("OnGUI");
        // OnGUI runs again in later frames, when the victim is already gone, so the reference is
        // resolved on each call and tested for null.
        if (kiln::Behaviour* b = victim.Get()) kiln::DestroyImmediate(b);
    }
    void OnDrawGizmos() override { Note("OnDrawGizmos"); }
};

// Overrides nothing itself: draws through its base.
class DerivedGizmoHookProbe final : public GizmoHookProbe {
    KILN_COMPONENT(DerivedGizmoHookProbe, GizmoHookProbe);
};

// Overrides Update alone, so the fixed and late walks pass it by; destroys
// `victim` from inside its Update.
class UpdateOnlyProbe : public kiln::Behaviour {
    KILN_COMPONENT(UpdateOnlyProbe, kiln::Behaviour);

public:
    std::string label = "update";
    kiln::Ref<kiln::Behaviour> victim;

protected:
    void Update() override {
        if (gJournal) gJournal->push_back(label + ":Update");
        if (kiln::Behaviour* b = victim.Get()) kiln::DestroyImmediate(b);
    }
};

class HookOrderTest : public ::testing::Test {
protected:
    void SetUp() override { gJournal = &journal; }
    void TearDown() override { gJournal = nullptr; }
    std::vector<std::string> journal;
};

// The label is set after AddComponent has returned. On an active object Awake and OnEnable have
// then already been noted as "probe", so tests that use this helper clear the journal before the
// part they compare in full.
HookProbe* AddProbe(kiln::GameObject& go, const std::string& label) {
    auto* p = go.AddComponent<HookProbe>();
    p->label = label;
    return p;
}

// One frame of 0.02 seconds brings exactly one FixedUpdate here, and Start comes before even that.
TEST_F(HookOrderTest, AwakeAndOnEnableRunInsideAddComponentAndStartBeforeFirstUpdate) {
    kiln::test::World world;
    auto& go = world.CreateObject("A");
    go.AddComponent<HookProbe>();   // label set after Awake: the first entries read "probe"
    EXPECT_EQ(journal, (std::vector<std::string>{"probe:Awake", "probe:OnEnable"}));
    journal.clear();
    world.Step(1, 0.02f);
    EXPECT_EQ(journal, (std::vector<std::string>{"probe:Start", "probe:FixedUpdate", "probe:Update", "probe:LateUpdate"}));
}

// Awake and OnEnable run inside SetActive(true), with no frame needed, and the two frames before
// it leave no trace. Switching the object off again brings OnDisable alone.
TEST_F(HookOrderTest, InactiveObjectDefersAwakeUntilActivation) {
    kiln::test::World world;
    auto& go = world.CreateObject("A");
    go.SetActive(false);
    go.AddComponent<HookProbe>();
    world.Step(2);
    EXPECT_TRUE(journal.empty());
    go.SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"probe:Awake", "probe:OnEnable"}));
    journal.clear();
    go.SetActive(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"probe:OnDisable"}));
}

// Hooks follow changes of one combined state: enabled and active in the hierarchy. It turns false
// at SetEnabled(false), giving OnDisable, stays false through the next two calls, and turns true
// when the parent comes back, giving OnEnable.
TEST_F(HookOrderTest, EnablingFollowsEnabledAndActiveInHierarchy) {
    kiln::test::World world;
    auto& parent = world.CreateObject("P");
    auto& child = world.CreateObject("C");
    child.transform().SetParent(&parent.transform(), false);
    HookProbe* probe = AddProbe(child, "c");
    journal.clear();

    probe->SetEnabled(false);
    parent.SetActive(false);   // already disabled: no second OnDisable
    probe->SetEnabled(true);   // parent inactive: nothing yet
    EXPECT_EQ(journal, (std::vector<std::string>{"c:OnDisable"}));
    EXPECT_FALSE(probe->isActiveAndEnabled());
    EXPECT_FALSE(child.activeInHierarchy());
    // The child's own flag is untouched by its parent; only activeInHierarchy reflects the parent.
    EXPECT_TRUE(child.activeSelf());
    parent.SetActive(true);
    EXPECT_EQ(journal.back(), "c:OnEnable");
    EXPECT_TRUE(probe->isActiveAndEnabled());
}

// The probe is disabled before its first frame, so its Start is still owed. It comes in the first
// frame after enabling, ahead of FixedUpdate.
TEST_F(HookOrderTest, DisabledBehaviourGetsNoStartOrUpdateUntilEnabled) {
    kiln::test::World world;
    auto& go = world.CreateObject("A");
    HookProbe* probe = AddProbe(go, "a");
    probe->SetEnabled(false);
    journal.clear();
    world.Step(2);
    EXPECT_EQ(journal, (std::vector<std::string>{}));
    probe->SetEnabled(true);
    world.Step(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"a:OnEnable", "a:Start", "a:FixedUpdate", "a:Update", "a:LateUpdate"}));
}

// The first frame uses up the Start calls, so the journal of the second holds per-frame hooks
// only. Each hook goes through both probes before the next hook begins.
TEST_F(HookOrderTest, UpdateOrderIsCreationOrder) {
    kiln::test::World world;
    AddProbe(world.CreateObject("1"), "first");
    AddProbe(world.CreateObject("2"), "second");
    world.Step(1);
    journal.clear();
    world.Step(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"first:FixedUpdate", "second:FixedUpdate", "first:Update", "second:Update",
                                                 "first:LateUpdate", "second:LateUpdate"}));
}

TEST_F(HookOrderTest, GuiAndGizmoPassesReachTheTypesThatDrawInCreationOrder) {
    namespace H = kiln::OverriddenHook;
    // The mask covers only hooks that the engine walks per frame: HookProbe overrides Awake, Start
    // and others too, and they do not appear in it. Inherited overrides count, so the derived
    // probe has the same mask as its base.
    constexpr std::uint32_t kFrame = H::FixedUpdate | H::Update | H::LateUpdate;
    EXPECT_EQ(HookProbe::StaticType().overriddenHooks(), kFrame);
    EXPECT_EQ(GizmoHookProbe::StaticType().overriddenHooks(), kFrame | H::OnGUI | H::DrawGizmos);
    EXPECT_EQ(DerivedGizmoHookProbe::StaticType().overriddenHooks(), kFrame | H::OnGUI | H::DrawGizmos);

    kiln::test::World world;
    AddProbe(world.CreateObject("0"), "plain");
    auto* first = world.CreateObject("1").AddComponent<GizmoHookProbe>();
    first->label = "first";
    world.CreateObject("2").AddComponent<DerivedGizmoHookProbe>()->label = "derived";
    auto* last = world.CreateObject("3").AddComponent<GizmoHookProbe>();
    last->label = "last";
    auto* off = world.CreateObject("4").AddComponent<GizmoHookProbe>();
    off->label = "off";
    off->SetEnabled(false);
    world.Step(1);
    journal.clear();
    // In the first frame gizmos come before the GUI, so `last` still draws its gizmo; then OnGUI
    // of `first` destroys it, and only `first` and `derived` draw the GUI. The second frame has
    // those two in both passes. `plain` overrides neither hook and `off` is disabled, so neither
    // shows up.
    first->victim = last;   // gone before its turn in this frame's GUI pass
    world.Step(2);
    std::vector<std::string> drawn;
    for (const std::string& entry : journal)
        if (entry.ends_with(":OnGUI") || entry.ends_with(":OnDrawGizmos")) drawn.push_back(entry);
    EXPECT_EQ(drawn, (std::vector<std::string>{"first:OnDrawGizmos", "derived:OnDrawGizmos", "last:OnDrawGizmos",
                                               "first:OnGUI", "derived:OnGUI", "first:OnDrawGizmos",
                                               "derived:OnDrawGizmos", "first:OnGUI", "derived:OnGUI"}));
}

// HookProbe and UpdateOnlyProbe are created in turn as a, b, c, d, so the expected Update order
// holds only if the walk goes by creation across types and not type by type.
TEST_F(HookOrderTest, PerFrameWalksKeepCreationOrderAcrossTypesThroughDestroysAndCompaction) {
    EXPECT_EQ(UpdateOnlyProbe::StaticType().overriddenHooks(), kiln::OverriddenHook::Update);
    kiln::test::World world;
    std::vector<kiln::GameObject*> fillers;   // enough that their end compacts every list
    // The fillers are created first, so they stand ahead of a to d, and removing them moves the
    // survivors' places.
    for (int i = 0; i < 100; ++i) AddProbe(*fillers.emplace_back(&world.CreateObject("F")), "filler");
    AddProbe(world.CreateObject("1"), "a");
    auto* b = world.CreateObject("2").AddComponent<UpdateOnlyProbe>();
    b->label = "b";
    HookProbe* c = AddProbe(world.CreateObject("3"), "c");
    world.CreateObject("4").AddComponent<UpdateOnlyProbe>()->label = "d";
    world.Step(1);
    // Destroy only marks the fillers; they go at the end of the next frame. The journal is
    // therefore cleared after that Step, not before it.
    for (kiln::GameObject* go : fillers) kiln::Destroy(go);
    world.Step(1);
    journal.clear();
    // By the time b updates, c has had its FixedUpdate. Its OnDisable and OnDestroy are noted in
    // the middle of the Update walk, which then goes on to d. The next frame shows that nothing
    // was lost or repeated.
    b->victim = c;   // gone inside b's Update: no Update or LateUpdate after that
    world.Step(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"a:FixedUpdate", "c:FixedUpdate", "a:Update", "b:Update", "c:OnDisable",
                                                 "c:OnDestroy", "d:Update", "a:LateUpdate"}));
    journal.clear();
    world.Step(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"a:FixedUpdate", "a:Update", "b:Update", "d:Update", "a:LateUpdate"}));
}

TEST_F(HookOrderTest, ExceptionEscapingAHookIsLoggedAndTheFrameGoesOn) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    HookProbe* bad = AddProbe(world.CreateObject("Bad"), "bad");
    bad->throwInUpdate = true;
    // Created after the throwing probe, so its Update comes later in the same walk and is reached
    // only if the exception was caught per call.
    AddProbe(world.CreateObject("Good"), "good");
    world.Step(1);
    EXPECT_EQ(log.Count(kiln::LogType::Exception, "boom"), 1);
    EXPECT_EQ(log.Count(kiln::LogType::Exception, "Update of Bad (HookProbe)"), 1);
    EXPECT_NE(std::find(journal.begin(), journal.end(), "good:Update"), journal.end());
}

// The child runs both its hooks before the parent runs its first; the two OnDisable calls are not
// grouped together.
TEST_F(HookOrderTest, DestroyRunsOnDisableThenOnDestroyChildrenFirst) {
    kiln::test::World world;
    auto& parent = world.CreateObject("P");
    auto& child = world.CreateObject("C");
    child.transform().SetParent(&parent.transform());
    AddProbe(parent, "p");
    AddProbe(child, "c");
    journal.clear();
    kiln::DestroyImmediate(&parent);
    EXPECT_EQ(journal, (std::vector<std::string>{"c:OnDisable", "c:OnDestroy", "p:OnDisable", "p:OnDestroy"}));
}

// Switching `mid` off hides `leaf` as well, so the searches see one probe on `root`, or two when
// inactive objects are included. Searches towards children or parents start with the object
// itself, which is why `root` and `leaf` find their own probes. Transform::Find goes by path and
// reaches inactive objects, unlike GameObject::Find.
TEST_F(HookOrderTest, ComponentLookupsCoverInterfacesChildrenAndParents) {
    kiln::test::World world;
    auto& root = world.CreateObject("Root");
    auto& mid = world.CreateObject("Mid");
    auto& leaf = world.CreateObject("Leaf");
    mid.transform().SetParent(&root.transform());
    leaf.transform().SetParent(&mid.transform());
    HookProbe* leafProbe = AddProbe(leaf, "leaf");
    HookProbe* rootProbe = AddProbe(root, "root");
    mid.SetActive(false);

    EXPECT_EQ(root.GetComponentInChildren<HookProbe>(), rootProbe);
    EXPECT_EQ(root.GetComponentsInChildren<HookProbe>(false).size(), 1u);
    EXPECT_EQ(root.GetComponentsInChildren<HookProbe>(true).size(), 2u);
    EXPECT_EQ(leaf.GetComponentInParent<HookProbe>(true), leafProbe);
    EXPECT_EQ(leaf.GetComponent<kiln::Behaviour>(), leafProbe);
    EXPECT_EQ(root.transform().Find("Mid/Leaf"), &leaf.transform());
    EXPECT_EQ(kiln::GameObject::Find("Leaf"), nullptr);   // inactive objects are not found
    mid.SetActive(true);
    EXPECT_EQ(kiln::GameObject::Find("Leaf"), &leaf);
}

}  // namespace
