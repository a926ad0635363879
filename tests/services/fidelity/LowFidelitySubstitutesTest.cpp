/*
 * Checks how scene content is replaced or hidden on a weak device, and how a normal material is
 * matched to its cheap one. Tests that need a settled verdict build a SubstituteWorld, which fakes
 * the device figures and runs the fidelity job, then add components through AddWoken so that their
 * fields are set before Awake acts on them. Awake does the whole substitution, so results can be
 * read straight afterwards from active flags, enabled flags and shared material pointers. The
 * look-up table tests work in a plain world, since the table answers without any verdict.
 */
#include "services/fidelity/DeactivateOnLowFidelity.h"
#include "services/fidelity/FidelityFacade.h"
#include "services/fidelity/LowFidelityMaterialLookUp.h"
#include "services/fidelity/LowFidelityMaterialSwap.h"
#include "services/fidelity/SwapGameObjectOnLowFidelity.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/SystemInfo.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Debug.h"
#include "engine/scene/SceneManager.h"
#include "engine/resources/Resources.h"
#include "engine/test/World.h"
#include "tests/engine/scene/TempContent.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Has no behaviour of its own; it exists so that a test can watch the enabled flag of one listed
// and one unlisted component.
class Probe final : public kiln::Behaviour {
    KILN_COMPONENT(Probe, kiln::Behaviour);
};

// A world whose fidelity job has run on a strong or a weak phone.
struct SubstituteWorld {
    // The weak figures are below the strong ones in all three respects, so no test depends on
    // which of them decides the verdict. The override is set before the facade starts, because the
    // verdict is drawn from the device during that start.
    explicit SubstituteWorld(bool lowFidelity) {
        kiln::SceneManager::Initialise();
        kiln::DeviceInfo device;
        device.processorCount = lowFidelity ? 4 : 8;
        device.systemMemorySize = lowFidelity ? 2000 : 3000;
        device.graphicsMemorySize = lowFidelity ? 512 : 1024;
        kiln::SystemInfo::SetOverride(device);
        FidelityFacade* facade = world.CreateObject("Fidelity").AddComponent<FidelityFacade>();
        // Called by hand so that the verdict is settled before the caller adds its components. The
        // check that follows stops a wrong verdict from passing for a component failure.
        facade->OnStartInitialising();
        EXPECT_EQ(facade->_pIsLowFidelity(), lowFidelity);
    }

    // Adds a T to a new object, set up by `configure` before its Awake, as a
    // loaded scene would.
    template <class T>
    T& AddWoken(kiln::GameObject& go, const std::function<void(T&)>& configure) {
        // Adding a component to an active object runs its Awake at once, before `configure` could
        // fill in the fields. The object is therefore switched off first, and Awake runs when it
        // is switched on again. An object that was inactive on entry stays so, and its component
        // is not woken here. The Awake may itself deactivate the object, so the flag restored here
        // need not be the one the test sees afterwards.
        const bool wasActive = go.activeSelf();
        go.SetActive(false);
        T& component = *go.AddComponent<T>();
        configure(component);
        go.SetActive(wasActive);
        return component;
    }

    kiln::GameObject& Renderable(const char* name, kiln::Material* material, kiln::GameObject* parent = nullptr) {
        kiln::GameObject& go = world.CreateObject(name);
        if (parent) go.transform().SetParent(&parent->transform(), false);
        go.AddComponent<kiln::MeshRenderer>()->SetSharedMaterial(material);
        return go;
    }

    // As a member it is built before the constructor body runs, so the set-up there already has a
    // world to work in.
    kiln::test::World world;
};

// The object must have a renderer, as the result is not checked. The shared material is read so
// that tests can compare pointers with the materials they made.
kiln::Material* MaterialOf(kiln::GameObject& go) { return go.GetComponent<kiln::Renderer>()->sharedMaterial(); }

// Each substitute is fully set up, so an unchanged scene can only come from the verdict and not
// from a missing field.
TEST(LowFidelitySubstitutesTest, NormalDeviceChangesNothing) {
    SubstituteWorld w(false);
    kiln::Material* normal = kiln::Material::Create();
    kiln::GameObject& hidden = w.world.CreateObject("Hidden");
    w.AddWoken<DeactivateOnLowFidelity>(hidden, [](auto&) {});
    kiln::GameObject& original = w.world.CreateObject("Original");
    kiln::GameObject& lowFi = w.world.CreateObject("LowFi");
    lowFi.SetActive(false);
    w.AddWoken<SwapGameObjectOnLowFidelity>(w.world.CreateObject("Swapper"), [&](auto& swap) {
        swap.originalGO = &original;
        swap.lowFiGO = &lowFi;
    });
    kiln::GameObject& painted = w.Renderable("Painted", normal);
    w.AddWoken<LowFidelityMaterialSwap>(painted, [&](auto& swap) { swap._lowFiMaterial = kiln::Material::Create(); });

    EXPECT_TRUE(hidden.activeSelf());
    EXPECT_TRUE(original.activeSelf());
    EXPECT_FALSE(lowFi.activeSelf());
    EXPECT_EQ(MaterialOf(painted), normal);
}

TEST(LowFidelitySubstitutesTest, DeactivateHidesItsObjectOrDisablesOnlyTheListedBehaviours) {
    SubstituteWorld w(true);
    kiln::GameObject& whole = w.world.CreateObject("Whole");
    // Nothing is configured: an empty component list means that the whole object is switched off.
    w.AddWoken<DeactivateOnLowFidelity>(whole, [](auto&) {});
    EXPECT_FALSE(whole.activeSelf());

    kiln::GameObject& partial = w.world.CreateObject("Partial");
    Probe* listed = partial.AddComponent<Probe>();
    Probe* unlisted = partial.AddComponent<Probe>();
    // The null comes first on purpose: it must be skipped without ending the walk, or `listed`
    // would stay enabled.
    w.AddWoken<DeactivateOnLowFidelity>(partial, [&](auto& d) { d._components = {nullptr, listed}; });
    EXPECT_TRUE(partial.activeSelf());
    EXPECT_FALSE(listed->enabled());
    EXPECT_TRUE(unlisted->enabled());
}

TEST(LowFidelitySubstitutesTest, SwapShowsTheLowFidelityObjectAndRefusesAHalfSetPair) {
    SubstituteWorld w(true);
    kiln::GameObject& original = w.world.CreateObject("Original");
    kiln::GameObject& lowFi = w.world.CreateObject("LowFi");
    // Starts hidden so that a correct swap has to change both flags.
    lowFi.SetActive(false);
    w.AddWoken<SwapGameObjectOnLowFidelity>(w.world.CreateObject("Swapper"), [&](auto& swap) {
        swap.originalGO = &original;
        swap.lowFiGO = &lowFi;
    });
    EXPECT_FALSE(original.activeSelf());
    EXPECT_TRUE(lowFi.activeSelf());

    // Opened after the good swap, so the count below covers the half-set component alone.
    kiln::test::LogCapture log;
    kiln::GameObject& lonely = w.world.CreateObject("Lonely");
    w.AddWoken<SwapGameObjectOnLowFidelity>(w.world.CreateObject("HalfSet"),
                                            [&](auto& swap) { swap.originalGO = &lonely; });
    EXPECT_TRUE(lonely.activeSelf()) << "never left showing neither object";
    EXPECT_EQ(log.Count(kiln::LogType::Error,
                        "[SwapGameObjectOnLowFidelity] Awake: originalGO and lowFiGO must both be set"),
              1);
}

// Tree: Root(a) -> [Child(b) -> [Grandchild(a)], Bare(no renderer) -> [Deep(a, inactive)], Empty(no material)].
struct SwapCase {
    const char* name;
    bool useLowFi;       // _lowFiMaterial = lowFi, else null (look-up)
    // Limits the swap to renderers that hold this material. Child holds b and so keeps it in the
    // specific cases, even when the whole tree is covered.
    bool useSpecific;    // _specificNormalMaterial = a
    // When false, only the component's own object is touched. When true, the swap must also pass
    // through Bare, which has no renderer, and reach the inactive Deep.
    bool affectChildren;
    // Expected material per object: 'a', 'b', 'L' (lowFi), 'T' (table's for a), 'U' (table's for b), '0' none.
    const char* expectRootChildGrandDeep;
};

// Letters stand for Root, Child, Grandchild and Deep in that order. In "TbTT" the three objects
// holding a get tableA, while Child holds b, does not match the specific material and is left
// alone.
const SwapCase kSwapCases[] = {
    {"default rule, this object only", true, false, false, "Lbaa"},
    {"default rule, whole tree", true, false, true, "LLLL"},
    {"specific rule, whole tree", true, true, true, "LbLL"},
    {"look-up rule, whole tree", false, false, true, "TUTT"},
    {"specific look-up, whole tree", false, true, true, "TbTT"},
    {"specific look-up, this object only", false, true, false, "Tbaa"},
};

TEST(LowFidelitySubstitutesTest, MaterialSwapFollowsItsRuleOverTheChosenObjects) {
    for (const SwapCase& c : kSwapCases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, since a swap is lasting and would leave the next case with
        // replaced materials.
        SubstituteWorld w(true);
        kiln::Material* a = kiln::Material::Create(kiln::Material::kDefaultShader, "A");
        kiln::Material* b = kiln::Material::Create(kiln::Material::kDefaultShader, "B");
        kiln::Material* lowFi = kiln::Material::Create(kiln::Material::kDefaultShader, "LowFi");
        kiln::Material* tableA = kiln::Material::Create(kiln::Material::kDefaultShader, "TableA");
        kiln::Material* tableB = kiln::Material::Create(kiln::Material::kDefaultShader, "TableB");
        // The component reads the table through the singleton base (made empty here).
        LowFidelityMaterialLookUp* table = LowFidelityMaterialLookUp::_pInstance();
        ASSERT_NE(table, nullptr);
        table->_rows = {{a, tableA}, {b, tableB}};
        // Once a table is initialised it answers from a map and no longer from its rows, so rows
        // assigned to it count only after Init has run on them.
        table->Init();

        kiln::GameObject& root = w.Renderable("Root", a);
        kiln::GameObject& child = w.Renderable("Child", b, &root);
        kiln::GameObject& grandchild = w.Renderable("Grandchild", a, &child);
        kiln::GameObject& bare = w.world.CreateObject("Bare");
        bare.transform().SetParent(&root.transform(), false);
        kiln::GameObject& deep = w.Renderable("Deep", a, &bare);
        // An inactive object must be swapped too, or it would show the costly material when it is
        // switched on later.
        deep.SetActive(false);
        kiln::GameObject& empty = w.world.CreateObject("Empty");
        empty.transform().SetParent(&root.transform(), false);
        // No material is set here. Under the default rule a swap that did not test for this would
        // put lowFi on it.
        empty.AddComponent<kiln::MeshRenderer>();

        // Added last because the swap happens once, in Awake: objects attached to the tree
        // afterwards would not be covered.
        w.AddWoken<LowFidelityMaterialSwap>(root, [&](auto& swap) {
            swap._lowFiMaterial = c.useLowFi ? lowFi : nullptr;
            swap._specificNormalMaterial = c.useSpecific ? a : nullptr;
            swap._affectChildren = c.affectChildren;
        });

        auto expected = [&](char code) -> kiln::Material* {
            switch (code) {
                case 'a': return a;
                case 'b': return b;
                case 'L': return lowFi;
                case 'T': return tableA;
                case 'U': return tableB;
                default: return nullptr;
            }
        };
        // The order must match the letters of the expectation string, which is read with the same
        // index.
        kiln::GameObject* objects[] = {&root, &child, &grandchild, &deep};
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(objects[i]->name());
            EXPECT_EQ(MaterialOf(*objects[i]), expected(c.expectRootChildGrandDeep[i]));
        }
        EXPECT_EQ(MaterialOf(empty), nullptr) << "a renderer without a material is passed over";
    }
}

TEST(LowFidelitySubstitutesTest, LookUpSwapOfAnUnlistedMaterialLeavesNoMaterial) {
    SubstituteWorld w(true);
    kiln::test::LogCapture log;   // a missing table asset only warns
    kiln::Material* unlisted = kiln::Material::Create();
    kiln::GameObject& painted = w.Renderable("Painted", unlisted);
    kiln::GameObject& neighbour = w.Renderable("Neighbour", unlisted);
    // With neither material field set the component uses the look-up, and the null answer for an
    // unlisted material is assigned like any other.
    w.AddWoken<LowFidelityMaterialSwap>(painted, [](auto&) {});
    EXPECT_EQ(MaterialOf(painted), nullptr);
    EXPECT_EQ(MaterialOf(neighbour), unlisted) << "only the swapped renderer's reference changes";
}

TEST(LowFidelitySubstitutesTest, LookUpTableSkipsRowsWithoutANormalMaterialAndKeepsTheFirstOfDuplicates) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    kiln::Material* a = kiln::Material::Create();
    kiln::Material* b = kiln::Material::Create();
    kiln::Material* c = kiln::Material::Create();
    kiln::Material* cheapA = kiln::Material::Create();
    kiln::Material* cheapC = kiln::Material::Create();
    auto* table = kiln::ScriptableObject::CreateInstance<LowFidelityMaterialLookUp>();
    table->SetName("Table");
    // Rows count from 0. Row 0 has no normal material and is skipped, row 2 maps b to nothing, and
    // row 3 repeats a, so it is reported by Init and cheapA from row 1 stands.
    table->_rows = {{nullptr, cheapC}, {a, cheapA}, {b, nullptr}, {a, cheapC}, {c, cheapC}};

    // Both ways of answering must agree. The uninitialised pass has to come first, because Init
    // builds the map that later answers use.
    for (bool initialised : {false, true}) {
        SCOPED_TRACE(initialised ? "after Init" : "before Init: rows searched in order");
        if (initialised) table->Init();
        EXPECT_EQ(table->GetLowFidelityMaterial(a), cheapA);
        EXPECT_EQ(table->GetLowFidelityMaterial(b), nullptr);
        EXPECT_EQ(table->GetLowFidelityMaterial(c), cheapC);
        // cheapA occurs only as a replacement, so it has no entry: the table is not searched
        // backwards.
        EXPECT_EQ(table->GetLowFidelityMaterial(cheapA), nullptr);
        // Row 0 pairs null with cheapC, yet asking for null must not find it.
        EXPECT_EQ(table->GetLowFidelityMaterial(nullptr), nullptr);
    }
    EXPECT_EQ(log.Count(kiln::LogType::Error, "[LowFidelityMaterialLookUp] Init: Table: row 3:"), 1);
}

TEST(LowFidelitySubstitutesTest, LookUpTableIsReadFromItsAssetAndInitialisedWhenFirstObtained) {
    // Declared before the world, so it is destroyed after it and the files outlast everything that
    // was loaded from them.
    kiln::test::TempContent content;
    kiln::test::World world;
    kiln::test::LogCapture log;
    content.Write("Resources/Materials/Grass.mat.json", "{}");
    content.Write("Resources/Materials/GrassFlat.mat.json", "{}");
    content.Write("Resources/LowFidelityMaterialLookUp.asset.json",
                  R"({"type": "LowFidelityMaterialLookUp", "fields": {"_rows": [)"
                  R"({"_normalMaterial": {"asset": "Materials/Grass"}, "_loFiMaterial": {"asset": "Materials/GrassFlat"}},)"
                  R"({"_normalMaterial": null, "_loFiMaterial": {"asset": "Materials/Grass"}}]}})");
    // The files have to be written before this call, which loads the asset and initialises the
    // table.
    LowFidelityMaterialLookUp* table = LowFidelityMaterialLookUp::_pInstance();
    ASSERT_NE(table, nullptr);
    // The row without a normal material is still kept in the list; it is left out only when the
    // map is built.
    ASSERT_EQ(table->_rows.size(), 2u);
    auto* grass = kiln::Resources::Load<kiln::Material>("Materials/Grass");
    auto* flat = kiln::Resources::Load<kiln::Material>("Materials/GrassFlat");
    ASSERT_NE(grass, nullptr);
    table->_rows.clear();   // answers now come from the map built when the asset was obtained
    EXPECT_EQ(table->GetLowFidelityMaterial(grass), flat);
    EXPECT_EQ(table->GetLowFidelityMaterial(flat), nullptr);
}

TEST(LowFidelitySubstitutesTest, WithoutAFidelityFacadeOneIsMadeAndComponentsActAsOnAWeakDevice) {
    kiln::test::World world;
    kiln::SceneManager::Initialise();
    // Strong figures are chosen so that the low-fidelity result below cannot come from the device:
    // it is what a facade answers until its job has run.
    kiln::DeviceInfo strong;
    strong.processorCount = 8;
    strong.systemMemorySize = 3000;
    strong.graphicsMemorySize = 1024;
    kiln::SystemInfo::SetOverride(strong);
    ASSERT_FALSE(FidelityFacade::_pExists());

    kiln::GameObject& go = world.CreateObject("Decoration");
    // No field needs setting, so the component goes straight onto an active object and its Awake,
    // which asks for the facade, runs inside this call.
    go.AddComponent<DeactivateOnLowFidelity>();
    EXPECT_TRUE(FidelityFacade::_pExists());
    EXPECT_FALSE(go.activeSelf()) << "the made facade's job has not run";
}

}  // namespace
