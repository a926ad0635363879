/*
 * Checks how materials and property blocks store, copy and load their values. Properties are set
 * and read back by name or id, copies are changed to show that the original stays as it was, and
 * material files are written to temporary content and loaded through Resources. The bad-file test
 * runs from a table that pairs each text with its error and with whether a material still loads.
 */
#include "engine/render/Material.h"

#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"

#include "engine/resources/Resources.h"
#include "engine/test/World.h"

#include "tests/engine/scene/TempContent.h"

#include <gtest/gtest.h>

namespace kiln::test {
namespace {

TEST(MaterialTest, PropertiesReadBackByNameOrIdWithDefaultsForTheRest) {
    World world;
    Material* material = Material::Create();
    EXPECT_EQ(material->shaderName(), "Standard");
    EXPECT_EQ(material->renderQueue(), Material::kGeometryQueue);
    EXPECT_EQ(material->color(), Color::white());
    EXPECT_EQ(material->mainTextureScale(), Vector2(1, 1));
    for (const char* builtIn : {"_Color", "_MainTex", "_MainTex_ST"}) EXPECT_TRUE(material->HasProperty(builtIn)) << builtIn;
    // Reading a property that was never set is no error: a number reads as 0 and a colour as
    // clear.
    EXPECT_FALSE(material->HasProperty("_Rotation"));
    EXPECT_EQ(material->GetFloat("_Rotation"), 0.0f);
    EXPECT_EQ(material->GetColor("_Tint"), Color::clear());

    // A name keeps its id from one request to the next, so the value set by id below is found by
    // name.
    const int rotation = Shader::PropertyToID("_Rotation");
    EXPECT_EQ(Shader::PropertyToID("_Rotation"), rotation);
    EXPECT_EQ(Shader::IdToName(rotation), "_Rotation");
    material->SetFloat(rotation, 42.0f);
    EXPECT_TRUE(material->HasProperty("_Rotation"));
    EXPECT_EQ(material->GetFloat("_Rotation"), 42.0f);

    // Colours and vectors share one store.
    material->SetColor("_Color", Color(1, 0.5f, 0, 1));
    // Red, green, blue and alpha come back as x, y, z and w.
    EXPECT_EQ(material->GetVector("_Color"), Vector4(1, 0.5f, 0, 1));
    material->SetMainTextureOffset({0.25f, 0.5f});
    // Scale sits in x and y, offset in z and w: setting the offset leaves the scale at its default
    // (1, 1).
    EXPECT_EQ(material->GetVector("_MainTex_ST"), Vector4(1, 1, 0.25f, 0.5f));
}

TEST(MaterialTest, TexturesAreHeldByHandle) {
    World world;
    Material* material = Material::Create();
    Texture2D* texture = Texture2D::Create(2, 2);
    material->SetMainTexture(texture);
    EXPECT_EQ(material->GetTexture("_MainTex"), texture);
    // The material does not keep the texture alive: after this its handle reads as null instead of
    // pointing at a dead object.
    DestroyImmediate(texture);
    EXPECT_EQ(material->mainTexture(), nullptr);
}

TEST(MaterialTest, CopiesAreIndependent) {
    World world;
    Material* original = Material::Create("Unlit/Color", "Sky");
    original->SetFloat("_Rotation", 10.0f);
    original->SetRenderQueue(3000);
    Material* copy = Material::CreateCopy(*original);
    copy->SetFloat("_Rotation", 20.0f);
    EXPECT_EQ(copy->name(), "Sky");
    EXPECT_TRUE(copy->isUnlit());
    EXPECT_EQ(copy->renderQueue(), 3000);
    EXPECT_EQ(original->GetFloat("_Rotation"), 10.0f);

    Material* other = Material::Create();
    // Takes over the shader as well as the values: other began as Standard.
    other->CopyPropertiesFromMaterial(*copy);
    EXPECT_EQ(other->GetFloat("_Rotation"), 20.0f);
    EXPECT_EQ(other->shaderName(), "Unlit/Color");
}

TEST(MaterialTest, BlocksCopyOnlyWhatWasSet) {
    MaterialPropertyBlock block;
    EXPECT_TRUE(block.isEmpty());
    block.SetColor("_Color", Color::red());
    block.SetVector("_Slime1_ST", Vector4(1, 2, 0, 0));
    block.SetFloat("_Slime1Speed", 0.5f);
    EXPECT_FALSE(block.isEmpty());
    EXPECT_TRUE(block.HasProperty("_Slime1_ST"));
    EXPECT_FALSE(block.HasProperty("_MainTex_ST"));   // no material defaults in a block
    EXPECT_EQ(block.GetColor(Shader::PropertyToID("_Color")), Color::red());
    EXPECT_EQ(block.GetFloat("_Missing"), 0.0f);
    block.Clear();
    EXPECT_TRUE(block.isEmpty());
}

TEST(MaterialTest, ReadsMaterialFiles) {
    World world;
    TempContent content;
    content.Write("Resources/Materials/Slime.mat.json", R"({
        "shader": "Custom/Slime", "renderQueue": 2450,
        "colors": {"_Color": [0, 1, 0, 1]},
        "floats": {"_Slime1Speed": 2, "_Slime2Speed": 3},
        "vectors": {"_Slime1_ST": {"x": 1, "y": 4, "z": 0, "w": 0}}})");
    // The load path leaves out both Resources/ and .mat.json. The material's name comes from the
    // file name, as the JSON has no member for it.
    Material* material = Resources::Load<Material>("Materials/Slime");
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->name(), "Slime");
    EXPECT_EQ(material->shaderName(), "Custom/Slime");
    EXPECT_EQ(material->renderQueue(), 2450);
    EXPECT_EQ(material->color(), Color::green());
    EXPECT_EQ(material->GetFloat("_Slime2Speed"), 3.0f);
    EXPECT_EQ(material->GetVector("_Slime1_ST"), Vector4(1, 4, 0, 0));
}

// name doubles as the file name, so it has to match the path inside error; loads tells whether a
// material comes back despite the error.
struct BadMaterialCase {
    const char* name;
    const char* text;
    const char* error;
    bool loads;
};

// Text that is not a JSON object gives no material. A fault in one member costs only that member:
// the material loads and keeps its default there.
const BadMaterialCase kBadMaterials[] = {
    {"Broken", "{\"shader\": ", "Resources/Materials/Broken.mat.json: malformed JSON", false},
    {"Array", "[]", "Resources/Materials/Array.mat.json: expected a JSON object", false},
    {"Shader", R"({"shader": 5})", "Resources/Materials/Shader.mat.json: 'shader': expected a shader name", true},
    {"Colour", R"({"colors": {"_Color": "red"}})", "Resources/Materials/Colour.mat.json: 'colors': property '_Color'", true},
    {"Floats", R"({"floats": [1, 2]})", "Resources/Materials/Floats.mat.json: 'floats': expected an object", true},
    {"Texture", R"({"textures": {"_MainTex": "Textures/Nowhere"}})",
     "Resources/Materials/Texture.mat.json: 'textures': property '_MainTex': no texture 'Textures/Nowhere'", true},
    {"Member", R"({"color": [1, 0, 0, 1]})", "Resources/Materials/Member.mat.json: 'color': unknown member", true},
};

TEST(MaterialTest, BadFilesLogOneErrorNamingTheFileAndKeepDefaults) {
    for (const BadMaterialCase& c : kBadMaterials) {
        SCOPED_TRACE(c.name);
        // A new world, content and log for each case keep one case's errors out of the next one's
        // counts. The log has to be listening before the load.
        World world;
        TempContent content;
        LogCapture log;
        content.Write(std::string("Resources/Materials/") + c.name + ".mat.json", c.text);
        Material* material = Resources::Load<Material>(std::string("Materials/") + c.name);
        EXPECT_EQ(material != nullptr, c.loads);
        EXPECT_EQ(log.Count(LogType::Error, c.error), 1) << log.Dump();
        // The count above finds the expected message; this one makes sure that no other error came
        // with it.
        EXPECT_EQ(log.Count(LogType::Error), 1) << log.Dump();
        if (material) {
            EXPECT_EQ(material->shaderName(), "Standard");
            EXPECT_EQ(material->color(), Color::white());
            EXPECT_EQ(material->mainTexture(), nullptr);
        }
    }
}

}  // namespace
}  // namespace kiln::test
