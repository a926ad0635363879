/*
 * Checks how jar addresses that point into the application's own content folder become plain file
 * addresses, and which addresses are turned down. The content folder is shared by the whole
 * process, so a scoped guard swaps it before a conversion is asked for and puts it back
 * afterwards. A table of addresses then runs through one loop, where a null expectation stands for
 * an empty result.
 */
#include "engine/net/PackedAssetUrl.h"

#include "engine/runtime/Application.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Points the content folder somewhere known for one test.
struct ContentFolder {
    // Filled before the constructor body runs, so it holds the folder from before the switch.
    std::string old = kiln::Application::dataPath();
    explicit ContentFolder(const std::string& folder) { kiln::Application::SetContentDirectory(folder); }
    ~ContentFolder() { kiln::Application::SetContentDirectory(old); }
};

TEST(PackedAssetUrlTest, PackedAddressesOfThisApplicationBecomeStreamingFiles) {
    ContentFolder content("/opt/game/content");
    EXPECT_EQ(kiln::PackedAssetUrl::PackagePath(), "/opt/game/content!/assets/");
    struct Case {
        const char* url;
        const char* expected;   // nullptr: not a readable packed address
    };
    const Case cases[] = {
        {"jar:file:///opt/game/content!/assets/a_b", "file:///opt/game/content/StreamingAssets/a_b"},
        {"jar:file://localhost/opt/game/content!/assets/Android/x.assetbundle", "file:///opt/game/content/StreamingAssets/Android/x.assetbundle"},
        {"file:///opt/game/content!/assets/a", nullptr},          // no jar: prefix
        {"jar:file:///other/app!/assets/a", nullptr},             // another package
        {"jar:file:///opt/game/content!/assets/", nullptr},       // no entry
        {"jar:file:///opt/game/content!/assets/../../etc/passwd", nullptr},
        {"jar:file:///opt/game/content!/assets/a/../../b", nullptr},
        {"jar:file:///opt/game/content!/assets//etc/passwd", nullptr},
        {"jar:http://host/opt/game/content!/assets/a", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const auto result = kiln::PackedAssetUrl::ToFileUrl(c.url);
        // The dereference in the message below runs only when the check fails, which is when a
        // value exists.
        if (c.expected)
            EXPECT_EQ(result, std::string(c.expected));
        else
            EXPECT_FALSE(result.has_value()) << *result;
    }
}

}  // namespace
