/*
 * Checks how shaders are looked up by name, how long the shader objects live and how materials
 * bind to them. Each test builds its own World, because shader objects belong to the current
 * world: the first lookup makes them and they are gone once that world ends. The two name helpers
 * return sorted lists, so the live shaders can be compared with the built-in names whatever order
 * they were made in.
 */
#include "engine/render/Shader.h"

#include "engine/core/FindObjectsOfTypeAll.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "engine/runtime/MemoryStats.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kiln::test {
namespace {

// Duplicates are kept, so a shader made twice would lengthen the list and fail the comparison with
// the built-in names.
std::vector<std::string> ListedShaderNames() {
    std::vector<std::string> names;
    for (Shader* shader : FindObjectsOfTypeAll<Shader>()) names.push_back(shader->name());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> SortedBuiltinNames() {
    std::vector<std::string> names(Shader::kBuiltinNames.begin(), Shader::kBuiltinNames.end());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ShaderTest, FindGivesEachBuiltinShaderByItsExactNameAndNothingElse) {
    World world;
    for (const char* name : {"Standard", "Unlit/Color", "Unlit/Texture", "UI/Default", "Skybox/Gradient",
                             "Skybox/Panoramic", "Particles/Unlit", "DebugDrawShader"}) {
        SCOPED_TRACE(name);
        Shader* shader = Shader::Find(name);
        ASSERT_NE(shader, nullptr);
        EXPECT_EQ(shader->name(), name);
        EXPECT_EQ(shader->passCount(), 1);
        EXPECT_TRUE(shader->isSupported());
        EXPECT_GT(MemoryStats::GetRuntimeMemorySize(shader), 0);
        // A second lookup has to return the same object, not an equal copy.
        EXPECT_TRUE(Ref<Shader>(Shader::Find(name)).IsSame(Ref<Shader>(shader)));
    }
    // Wrong case, a trailing space and a name cut off at the slash all miss: matching is exact.
    for (const char* name : {"", "standard", "Unlit", "Standard ", "Custom/Toon"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Shader::Find(name), nullptr);
    }
}

TEST(ShaderTest, BuiltinShadersAreMadeOncePerWorld) {
    // Declared outside the inner scope so that it outlives the first world and can be tested after
    // that world's shaders are gone.
    Ref<Shader> fromFirstWorld;
    {
        World world;
        EXPECT_TRUE(FindObjectsOfTypeAll<Shader>().empty());   // nothing asked for a shader yet
        fromFirstWorld = Shader::Find("Particles/Unlit");
        Shader::Find("Standard");
        // Only two names were asked for, yet the whole built-in set is listed: the first lookup
        // makes them all.
        EXPECT_EQ(ListedShaderNames(), SortedBuiltinNames());

        // A destroyed one comes back as a new object, and only that one is made again.
        Ref<Shader> standard = Shader::Find("Standard");
        // The Ref still gives the old instance ID after the object is destroyed, which is what the
        // new object is compared with.
        DestroyImmediate(standard.Get());
        Shader* again = Shader::Find("Standard");
        ASSERT_NE(again, nullptr);
        EXPECT_NE(again->GetInstanceID(), standard.GetInstanceID());
        EXPECT_EQ(ListedShaderNames(), SortedBuiltinNames());
    }
    World world;
    // The reference reads as empty once its world has ended.
    EXPECT_FALSE(fromFirstWorld);
    EXPECT_TRUE(FindObjectsOfTypeAll<Shader>().empty());
    Shader* particles = Shader::Find("Particles/Unlit");
    ASSERT_NE(particles, nullptr);
    EXPECT_NE(particles->GetInstanceID(), fromFirstWorld.GetInstanceID());
    EXPECT_EQ(ListedShaderNames(), SortedBuiltinNames());
}

TEST(ShaderTest, MaterialFindsItsShaderByNameAndKeepsUnknownNames) {
    World world;
    Material* unlit = Material::Create("Unlit/Color");
    ASSERT_NE(unlit->shader(), nullptr);
    EXPECT_EQ(unlit->shader()->name(), "Unlit/Color");
    EXPECT_EQ(unlit->passCount(), 1);

    Material* custom = Material::Create("Custom/Toon");
    EXPECT_EQ(custom->shader(), nullptr);
    EXPECT_EQ(custom->passCount(), 0);
    EXPECT_EQ(custom->shaderName(), "Custom/Toon");
    EXPECT_FALSE(custom->isUnlit());

    // A file naming a shader that does not exist still loads, quietly, with the name kept.
    LogCapture log;
    std::unique_ptr<Material> loaded = Material::FromJsonText(R"({"shader": "Legacy/Diffuse"})", "old.mat.json");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->shaderName(), "Legacy/Diffuse");
    EXPECT_EQ(loaded->shader(), nullptr);

    Shader* debug = Shader::Find("DebugDrawShader");
    ASSERT_NE(debug, nullptr);
    Material* flat = Material::Create(*debug, "Flat");
    EXPECT_EQ(flat->name(), "Flat");
    EXPECT_EQ(flat->shader(), debug);
    EXPECT_TRUE(flat->isUnlit());
    EXPECT_TRUE(flat->SetPass(0));
    // The shader has one pass, so 0 is the only index accepted.
    EXPECT_FALSE(flat->SetPass(1));

    // Setting a real shader replaces the kept unknown name and takes the material from zero passes
    // to one.
    custom->SetShader(*debug);
    EXPECT_EQ(custom->shaderName(), "DebugDrawShader");
    EXPECT_EQ(custom->shader(), debug);
    EXPECT_EQ(custom->passCount(), 1);
}

}  // namespace
}  // namespace kiln::test
