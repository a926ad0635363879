/*
 * Checks a scrambler that turns text into key letters and back. Each UTF-16 unit becomes four
 * hexadecimal digits after its position and a fixed offset are added; fillers are mixed in, the
 * result is reversed and its digits are replaced by letters of a 16-letter key. The immediate
 * forms return at once, with an empty text on failure, while the routine forms spread the same
 * work over frames and hand the result to a callback. One shared instance runs the routines in
 * turn, and the default key is a static setting shared by the forms.
 */
#include "services/scrambler/BasicEncryption.h"

#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using kiln::LogType;

// A valid key has 16 different lower-case letters, one for each hexadecimal digit.
constexpr std::string_view OTHER_KEY = "abcdefghijklmnop";

// A digit's place in bases is the place of its letter in the key. The argument must be one of
// those digits, because a failed find would index outside the key.
char KeyLetter(char digit) { return BasicEncryption::keyDefault()[BasicEncryption::bases.find(digit)]; }

TEST(BasicEncryptionTest, ScrambledFormIsWhatPeersExpect) {
    kiln::test::World world;
    // 'A' (65) + position 0 + offset 137 = 202 = 00CA; a filler goes in front of
    // digit 2; the whole is reversed and spelt in key letters.
    const std::string scrambled = BasicEncryption::EncryptImmediateFast("A");
    // Four digits and one filler: one filler is added for every three complete digits.
    ASSERT_EQ(scrambled.size(), 5u);
    EXPECT_EQ(scrambled[0], KeyLetter('A'));
    EXPECT_EQ(scrambled[1], KeyLetter('C'));
    // The filler varies between runs, so the check is just that it is a key letter and cannot be
    // told from a digit by its alphabet.
    EXPECT_NE(BasicEncryption::keyDefault().find(scrambled[2]), std::string::npos);
    EXPECT_EQ(scrambled[3], KeyLetter('0'));
    EXPECT_EQ(scrambled[4], KeyLetter('0'));
    EXPECT_EQ(BasicEncryption::keyDefault(), BasicEncryption::KEY_DEFAULT_START);
    EXPECT_TRUE(BasicEncryption::IsEncryptionKeyValid(BasicEncryption::keyDefault()));
}

// A text of n units gives 4n digits and 4n / 3 fillers, rounded down. The 15 units of the third
// text make 60 + 20 = 80 letters; the 7 units of the fourth make 28 + 9 = 37.
TEST(BasicEncryptionTest, TextsRoundTripWithAnyFillersAndKeys) {
    kiln::test::World world;
    struct Case {
        const char* text;
        std::size_t scrambledLength;
        std::optional<std::string_view> key;
    };
    const Case cases[] = {
        {"", 0, std::nullopt},
        {"abc", 16, std::nullopt},                           // 12 digits and 4 fillers
        {"user=ann&mode=x", 80, std::nullopt},
        {"h\xC3\xA9llo \xE2\x9C\x93", 7 * 4 + 28 / 3, OTHER_KEY},   // 2-byte and 3-byte characters
        {"\xF0\x9F\x98\x80!", 3 * 4 + 4, OTHER_KEY},             // a surrogate pair counts twice
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Scrambled twice with the same key: the results may differ in their fillers, yet both
        // have to read back as the same text.
        const std::string first = BasicEncryption::EncryptImmediateFast(c.text, c.key);
        const std::string second = BasicEncryption::EncryptImmediateFast(c.text, c.key);
        EXPECT_EQ(first.size(), c.scrambledLength);
        EXPECT_EQ(BasicEncryption::DecryptImmediateFast(first, c.key), c.text);
        EXPECT_EQ(BasicEncryption::DecryptImmediateFast(second, c.key), c.text);
        // The empty text has no fillers to differ, and a few fillers can coincide by chance, so
        // the shortest texts are left out.
        if (std::string(c.text).size() > 3) {
            EXPECT_NE(first, second);   // fillers differ
        }
    }
}

TEST(BasicEncryptionTest, BadKeysAndForeignTextsAreRefused) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    // The keys break one rule each: 15 letters, 17 letters, a capital, a digit, a repeated letter
    // and no letters. An empty key that is passed explicitly is refused and does not fall back to
    // the default.
    for (const char* key : {"abcdefghijklmno", "abcdefghijklmnopq", "Abcdefghijklmnop", "abcdefghijklmno1", "abcdefghijklmnoa", ""}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(BasicEncryption::IsEncryptionKeyValid(key));
        EXPECT_EQ(BasicEncryption::EncryptImmediateFast("secret", std::string_view(key)), "");
    }
    // Six keys give six errors although each was used in two calls, so the validity check itself
    // logs nothing.
    EXPECT_EQ(log.Count(LogType::Error, "[BasicEncryption] Invalid key"), 6);

    // Three units give 16 letters. Cutting one off leaves 15, a length that no text produces; the
    // row of capitals has a possible length but letters that no key contains.
    const std::string scrambled = BasicEncryption::EncryptImmediateFast("abc");
    // A length outside the pattern; letters outside the key.
    for (const std::string& foreign : {scrambled.substr(1), std::string("AAAAAAAAAAAAAAAA")}) {
        SCOPED_TRACE(foreign);
        EXPECT_EQ(BasicEncryption::DecryptImmediateFast(foreign), "");
    }
    EXPECT_EQ(log.Count(LogType::Error, "Not a scrambled text"), 2);

    // U+FFFF plus its position and the offset needs a fifth digit.
    EXPECT_EQ(BasicEncryption::EncryptImmediateFast("\xEF\xBF\xBF"), "");
    // 65535 + 0 + 137 = 65672, which is 10088 in hexadecimal. The whole text is refused instead of
    // being cut to four digits.
    EXPECT_EQ(log.Count(LogType::Error, "does not fit four digits"), 1);
}

TEST(BasicEncryptionTest, KeyDefaultIsASettingUsedByEveryForm) {
    {
        kiln::test::World world;
        // The setting is returned by reference, so assigning to it changes the key for later calls
        // that name none.
        BasicEncryption::keyDefault() = std::string(OTHER_KEY);
        const std::string scrambled = BasicEncryption::Instance().encryptImmediate("peer");
        EXPECT_EQ(BasicEncryption::DecryptImmediateFast(scrambled, OTHER_KEY), "peer");
    }
    kiln::test::World next;   // a new world starts from the shipped default
    EXPECT_EQ(BasicEncryption::keyDefault(), BasicEncryption::KEY_DEFAULT_START);
}

TEST(BasicEncryptionTest, HexHelpersReadAndWriteSingleGroups) {
    kiln::test::World world;
    // Positions count from the end of the text, so index 0 picks the last character. B is 66 and A
    // is 65, and the position makes up the difference: both sums are 203. An index past the text
    // gives an empty result.
    EXPECT_EQ(BasicEncryption::GetEncryptedHexString("AB", 0), "00CB");   // 'B' + 0 + 137
    EXPECT_EQ(BasicEncryption::GetEncryptedHexString("AB", 1), "00CB");   // 'A' + 1 + 137
    EXPECT_EQ(BasicEncryption::GetEncryptedHexString("AB", 2), "");
    // The second argument is an offset in digits, four to a group. Offset 4 means group 1, so 203
    // - 137 - 1 = 65, which is A. A group of three digits is refused.
    EXPECT_EQ(BasicEncryption::GetDecryptedHexString("00CB", 0), "B");
    EXPECT_EQ(BasicEncryption::GetDecryptedHexString("00CB", 4), "A");
    EXPECT_EQ(BasicEncryption::GetDecryptedHexString("00C", 0), std::nullopt);
    // Here the total length turns the count round: at offset 0 of 8 digits, position 1 is taken
    // off and gives A, while offset 4 takes off 0 and gives B.
    EXPECT_EQ(BasicEncryption::GetDecryptedHexString2("00CB00CB", 8, 0), "A");   // the last group is group 1
    EXPECT_EQ(BasicEncryption::GetDecryptedHexString2("00CB00CB", 8, 4), "B");
    // The stated length promises 8 digits and the text has 4, so there is no result.
    EXPECT_EQ(BasicEncryption::GetDecryptedHexString2("00CB", 8, 0), std::nullopt);
}

// Steps frames until the callback came; the number of frames it took.
int FramesUntil(kiln::test::World& world, const bool& done, int maxFrames = 200) {
    // done is a reference that the callback changes while frames are stepped. The limit ends the
    // loop if the callback does not come; the count then fails the caller's comparison.
    int frames = 0;
    while (!done && frames < maxFrames) {
        world.Step();
        ++frames;
    }
    return frames;
}

TEST(BasicEncryptionTest, RoutinesPauseEveryThresholdElementsOfEachPass) {
    struct Case {
        std::size_t characters;
        int frames;   // pauses summed over the four passes
    };
    // 401 characters: 3 pauses over the characters, 9 over 1604 digits, 11 over
    // the 2138 mixed characters (twice: reversal and substitution).
    const Case cases[] = {{1, 4}, {401, 3 + 9 + 11 + 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.characters);
        kiln::test::World world;
        const std::string text(c.characters, 'x');
        std::string scrambled;
        bool done = false;
        BasicEncryption::Instance().encrypt(text, [&](const std::string& result) {
            scrambled = result;
            done = true;
        });
        EXPECT_EQ(FramesUntil(world, done), c.frames);
        EXPECT_EQ(BasicEncryption::DecryptImmediateFast(scrambled), text);

        std::string unscrambled;
        // The flag has to be cleared before the next routine starts, or the wait would end at once
        // with an empty result.
        done = false;
        BasicEncryption::Instance().decrypt(BasicEncryption::EncryptImmediateFast(text), [&](const std::string& result) {
            unscrambled = result;
            done = true;
        });
        FramesUntil(world, done);
        EXPECT_EQ(unscrambled, text);
        EXPECT_FALSE(BasicEncryption::Instance()._pIsBusy());
    }
}

TEST(BasicEncryptionTest, ABusyScramblerMakesLaterCallsWaitTheirTurn) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    BasicEncryption& scrambler = BasicEncryption::Instance();
    std::vector<std::string> results;
    // The callbacks store plain text, so the results can be compared although the fillers differ
    // between runs.
    scrambler.encrypt("first", [&](const std::string& r) { results.push_back(BasicEncryption::DecryptImmediateFast(r)); });
    scrambler.decrypt(BasicEncryption::EncryptImmediateFast("second"), [&](const std::string& r) { results.push_back(r); });
    scrambler.encrypt("third", [&](const std::string& r) {
        results.push_back(BasicEncryption::DecryptImmediateFast(r));
        // A call from inside a callback queues behind nothing and starts at once.
        scrambler.encrypt("fourth", [&](const std::string& r2) { results.push_back(BasicEncryption::DecryptImmediateFast(r2)); });
    });
    EXPECT_TRUE(scrambler._pIsBusy());
    // The running job is not counted as pending: of the three calls, the first runs and two wait.
    EXPECT_EQ(scrambler._pPendingCount(), 2u);
    world.Step(40);
    // The results come in the order of the calls, with scrambling and unscrambling sharing one
    // queue.
    EXPECT_EQ(results, (std::vector<std::string>{"first", "second", "third", "fourth"}));
    EXPECT_FALSE(scrambler._pIsBusy());
}

}  // namespace
