/*
 * Checks how the form fields of a download request are scrambled before sending. Creating a
 * FormDataEncryption starts a chain that rewrites the marked entries of the request in place and
 * then calls back; short texts finish inside the constructor, long ones need frames. The static
 * forms do the work at once, either field by field or by packing the marked entries into a single
 * one. The doEncrypt mark decides which entries are touched, and it stays on them so that the way
 * back finds them again.
 */
#include "services/scrambler/FormDataEncryption.h"

#include "engine/test/World.h"

#include "services/downloads/DownloadRequest.h"
#include "services/scrambler/BasicEncryption.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using kiln::LogType;

// The request is shared, so the test can read the entries after the chain has rewritten them.
std::shared_ptr<DownloadRequest> RequestWith(std::vector<FormDataEntry> entries) {
    auto request = std::make_shared<DownloadRequest>();
    request->formData = std::move(entries);
    return request;
}

// Unscrambles with the default key, so it suits the tests that give no key of their own.
std::string Plain(const std::string& scrambled) { return BasicEncryption::DecryptImmediateFast(scrambled); }

TEST(FormDataEncryptionTest, FieldByFieldScramblesOnlyMarkedEntriesThenCompletesOnce) {
    kiln::test::World world;
    auto request = RequestWith({{"A", std::string("1"), true}, {"B", std::string("2"), false}, {"C", std::string("3"), true}});
    int completions = 0;
    // The callback can run before the constructor returns, so it must not use the variable being
    // initialised. It receives the same request, not a copy.
    FormDataEncryption encryption(request, [&](DownloadRequest& done) {
        ++completions;
        EXPECT_EQ(&done, request.get());
    });
    EXPECT_EQ(completions, 1);   // short texts are scrambled at once
    const auto& form = request->formData;
    // A marked entry has both its key and its value scrambled; B stays readable, and the order of
    // the entries is kept.
    EXPECT_EQ(Plain(form[0].key), "A");
    EXPECT_EQ(Plain(form[0].value), "1");
    EXPECT_EQ(form[1].key, "B");
    EXPECT_EQ(form[1].value, "2");
    EXPECT_EQ(Plain(form[2].key), "C");
    EXPECT_EQ(Plain(form[2].value), "3");

    // With nothing to scramble the chain still completes, so a caller waiting for the callback is
    // not left hanging.
    auto unmarked = RequestWith({{"B", std::string("2"), false}});
    int unmarkedCompletions = 0;
    FormDataEncryption nothing(unmarked, [&](DownloadRequest&) { ++unmarkedCompletions; });
    EXPECT_EQ(unmarkedCompletions, 1);
    EXPECT_EQ(unmarked->formData[0].key, "B");
}

TEST(FormDataEncryptionTest, LongValuesGoThroughTheRoutineAndTheChainOutlivesItsOwner) {
    kiln::test::World world;
    // Long enough that the value is not scrambled at once, so the constructor returns with work
    // still to do.
    const std::string longValue(250, 'v');
    auto request = RequestWith({{"first", longValue, true}, {"second", std::string("x"), true}});
    int completions = 0;
    {
        // The owner is destroyed while the value is still being scrambled. The rest of the chain
        // therefore must not depend on that object.
        FormDataEncryption encryption(request, [&](DownloadRequest&) { ++completions; });
        EXPECT_EQ(completions, 0);
    }
    world.Step(40);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Plain(request->formData[0].key), "first");
    EXPECT_EQ(Plain(request->formData[0].value), longValue);
    EXPECT_EQ(Plain(request->formData[1].value), "x");
}

// An empty result signals a failed scrambling, but an empty value also scrambles to an empty text.
// Values are therefore allowed to be empty, while an empty key ends the chain without a
// completion.
TEST(FormDataEncryptionTest, EmptyKeyStopsTheChainAndEmptyValueDoesNot) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    auto request = RequestWith({{"a", std::string(""), true}, {"", std::string("v"), true}, {"c", std::string("w"), true}});
    int completions = 0;
    FormDataEncryption encryption(request, [&](DownloadRequest&) { ++completions; });
    world.Step(5);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(log.Count(LogType::Error, "Uh oh. Encryption failed!"), 1);
    EXPECT_EQ(Plain(request->formData[0].key), "a");   // scrambled once, not twice
    EXPECT_EQ(request->formData[0].value, "");
    // The chain stopped at the second entry's key, so its value and the whole third entry are
    // still plain.
    EXPECT_EQ(request->formData[1].value, "v");
    EXPECT_EQ(request->formData[2].key, "c");
}

// The marked entries are joined as key=value& pairs, scrambled together and added after the
// unmarked ones, so four entries become two.
TEST(FormDataEncryptionTest, SingleEntryCarriesEscapedPairsBothWays) {
    kiln::test::World world;
    std::vector<FormDataEntry> form = {{"user", std::string("ann"), true}, {"mode", std::string("x"), false},
                                       {"a&b=c", std::string("x=y z&%"), true}, {"blank", std::string(""), true}};
    FormDataEncryption::EncryptImmediate(form, std::nullopt, "data");
    ASSERT_EQ(form.size(), 2u);
    EXPECT_EQ(form[0].key, "mode");
    EXPECT_EQ(form[1].key, "data");
    EXPECT_TRUE(form[1].doEncrypt);
    // Escaping keeps the separators unambiguous: the & and = inside a key or value become %26 and
    // %3D, and % itself becomes %25. An empty value still leaves its key, and the last pair ends
    // with & too.
    EXPECT_EQ(Plain(form[1].value), "user=ann&a%26b%3Dc=x%3Dy%20z%26%25&blank=&");

    // The unpacked entries go to the end of the list and are marked again. The order can change:
    // user was first and now follows mode.
    FormDataEncryption::DecryptImmediate(form, std::nullopt, "data");
    ASSERT_EQ(form.size(), 4u);
    EXPECT_EQ(form[0].key, "mode");
    EXPECT_EQ(form[1].key, "user");
    EXPECT_EQ(form[1].value, "ann");
    EXPECT_TRUE(form[1].doEncrypt);
    EXPECT_EQ(form[2].key, "a&b=c");
    EXPECT_EQ(form[2].value, "x=y z&%");
    EXPECT_EQ(form[3].key, "blank");
    EXPECT_EQ(form[3].value, "");

    // No entry under the single key: nothing changes.
    FormDataEncryption::DecryptImmediate(form, std::nullopt, "data");
    EXPECT_EQ(form.size(), 4u);
}

TEST(FormDataEncryptionTest, FieldFormsRoundTripWithAKeyOverride) {
    kiln::test::World world;
    const std::string_view key = "zyxwvutsrqponmlk";
    std::vector<FormDataEntry> form = {{"user", std::string("ann"), true}, {"mode", std::string("x"), false}};
    // Without the name of a single entry the fields are scrambled one by one. The same key has to
    // be given both ways; nullopt in its place would mean the default key.
    FormDataEncryption::EncryptImmediate(form, key);
    EXPECT_NE(form[0].key, "user");
    EXPECT_EQ(form[1].key, "mode");
    FormDataEncryption::DecryptImmediate(form, key);
    EXPECT_EQ(form[0].key, "user");
    EXPECT_EQ(form[0].value, "ann");
    // The unmarked entry is skipped on the way back as well; unscrambling its plain text would
    // fail and leave it empty.
    EXPECT_EQ(form[1].value, "x");
}

}  // namespace
