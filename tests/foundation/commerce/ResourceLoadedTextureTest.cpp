/*
 * Checks which texture a reference yields when it holds a preloaded texture, a resource path, both
 * or neither. The fixture builds a temporary content directory with one fake texture file and
 * points the application at it before creating the world. A registered loader counts its runs,
 * which shows whether a read reached the file or was answered earlier.
 */
#include "engine/render/Texture2D.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Application.h"
#include "engine/test/World.h"

#include "foundation/commerce/ResourceLoadedTexture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using PelkoEngine::ResourceLoadedTexture;

// Shared by all tests in the process, as the loader is registered just once; SetUp sets it back to
// zero.
int gLoads = 0;

// Textures from files ending in ".testtexture", so the test needs no image
// decoder.
const bool kLoader = [] {
    kiln::Resources::RegisterLoader(".testtexture", kiln::Texture2D::StaticType(), [](const kiln::Resources::LoadRequest&) {
        ++gLoads;
        return std::unique_ptr<kiln::Object>(std::make_unique<kiln::Texture2D>());
    });
    return true;
}();

struct ResourceLoadedTextureFixture : ::testing::Test {
    // Initialised when the fixture is constructed, before SetUp changes the directory, so TearDown
    // can restore it.
    std::string previousContent = kiln::Application::dataPath();
    fs::path content;
    std::unique_ptr<kiln::test::World> world;

    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so it needs a named, writable string.
        std::string pattern = (fs::temp_directory_path() / "restexture-XXXXXX").string();
        content = ::mkdtemp(pattern.data());
        fs::create_directories(content / "Resources" / "Icons");
        std::ofstream(content / "Resources" / "Icons" / "coin.testtexture") << "pixels";
        // Set before the world is created, so the world starts with the temporary content in
        // place.
        kiln::Application::SetContentDirectory(content.string());
        world = std::make_unique<kiln::test::World>();
        gLoads = 0;
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the world goes first, then the directory setting, and the files
        // last.
        world.reset();
        kiln::Application::SetContentDirectory(previousContent);
        fs::remove_all(content);
    }
};

TEST_F(ResourceLoadedTextureFixture, PreloadedTextureWinsOverThePath) {
    kiln::Texture2D* preloaded = kiln::Texture2D::Create(2, 2, kiln::TextureFormat::RGBA32, "Preloaded");
    // The path is relative to Resources and leaves out the extension; here it names
    // Icons/coin.testtexture.
    const ResourceLoadedTexture both("Icons/coin", preloaded);
    EXPECT_EQ(both._pTexture(), preloaded);
    EXPECT_TRUE(both._pIsValid());
    EXPECT_EQ(both.ToString(), "Preloaded (Texture2D)");
    EXPECT_EQ(gLoads, 0) << "the resource store is never touched";

    // The reference still holds the destroyed texture, so both the lookup and the text form must
    // notice that it is gone.
    kiln::DestroyImmediate(preloaded);
    EXPECT_NE(both._pTexture(), nullptr) << "a destroyed preloaded texture falls back to the path";
    EXPECT_EQ(both.ToString(), "Icons/coin");
}

TEST_F(ResourceLoadedTextureFixture, PathLoadsFromTheResourceStoreOnEveryRead) {
    const ResourceLoadedTexture byPath("Icons/coin", {});
    kiln::Texture2D* first = byPath._pTexture();
    ASSERT_NE(first, nullptr);
    // The loader sets no name, so this one comes from the file name without folder or extension.
    EXPECT_EQ(first->name(), "coin");
    EXPECT_EQ(byPath._pTexture(), first) << "the store keeps the loaded copy";
    // Two reads, one load: the second was served from the store.
    EXPECT_EQ(gLoads, 1);

    EXPECT_EQ(ResourceLoadedTexture("Icons/missing", {})._pTexture(), nullptr);
    // The path is set, so this counts as valid even though the load above gave nothing.
    EXPECT_TRUE(ResourceLoadedTexture("Icons/missing", {})._pIsValid()) << "validity only looks at what is set";
    const ResourceLoadedTexture empty;
    EXPECT_EQ(empty._pTexture(), nullptr);
    EXPECT_FALSE(empty._pIsValid());
    EXPECT_EQ(empty.ToString(), "");
}

}  // namespace
