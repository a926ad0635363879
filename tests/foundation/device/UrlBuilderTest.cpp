/*
 * Drives a URL builder that appends scheme, authority, path and query in that order and remembers
 * the last part it wrote. That part decides which append may come next, and a refused call throws
 * and leaves both text and part untouched. An existing URL can be loaded too: its last part is
 * worked out from its slashes and punctuation, and appending resumes from there. A seeded random
 * run then checks the same guarantees on arbitrary bytes.
 */
#include "engine/runtime/Debug.h"
#include "engine/test/World.h"

#include "foundation/device/UrlBuilder.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>

namespace {

using PelkoEngine::UrlBuilder;
using EPart = UrlBuilder::EPart;

TEST(UrlBuilderTest, BuildsPartsInOrder) {
    UrlBuilder url;
    // The user goes before the host with "@", and the path gets its separating slash. The flag on
    // AppendQuery turns encoding on, so "a b&c" becomes "a%20b%26c" and its "&" cannot be taken
    // for the start of another parameter.
    url.AppendScheme("https")
        .AppendAuthority("example.org", "me", 8080)
        .AppendPath("api/v1")
        .AppendQuery("q", "a b&c", true)
        .AppendQuery("n", "1", false);
    EXPECT_EQ(url.ToString(), "https://me@example.org:8080/api/v1?q=a%20b%26c&n=1");
    EXPECT_EQ(url._pLastPart(), EPart::QUERY);

    // Port -1 and an empty user are left out. "/x" keeps its one slash, and the empty path still
    // adds a slash of its own.
    EXPECT_EQ(UrlBuilder().AppendScheme("http").AppendAuthority("h", "", -1).AppendPath("/x").AppendPath("").ToString(),
              "http://h/x/");
    EXPECT_EQ(UrlBuilder().AppendScheme("file").AppendPath("/tmp/a").ToString(), "file:/tmp/a");
    // Port 0 is written out; the negative port above is what suppresses it.
    EXPECT_EQ(UrlBuilder().AppendScheme("s").AppendAuthority("h", "", 0).ToString(), "s://h:0");
    // Encoding works byte by byte, so the two UTF-8 bytes C3 BC turn into two escapes, while the
    // unreserved characters - . _ ~ pass through.
    EXPECT_EQ(UrlBuilder::UrlEncode("Az09-._~ /?\xC3\xBC"), "Az09-._~%20%2F%3F%C3%BC");
}

TEST(UrlBuilderTest, PartsOutOfOrderAreRefusedAndChangeNothing) {
    struct Case {
        const char* name;
        void (*call)(UrlBuilder&);
        const char* last;
    };
    const Case cases[] = {
        {"scheme after a path", [](UrlBuilder& u) { u.AppendScheme("x"); }, "PATH"},
        {"authority after a path", [](UrlBuilder& u) { u.AppendAuthority("h", "", 1); }, "PATH"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UrlBuilder url;
        // A path may follow a scheme with no authority between them, which gives "https:/p" with a
        // single slash.
        url.AppendScheme("https").AppendPath("p");
        try {
            c.call(url);
            // FAIL returns from the test instead of throwing, so the catch below cannot swallow
            // it.
            FAIL() << "expected std::logic_error";
        } catch (const std::logic_error& error) {
            EXPECT_EQ(std::string(error.what()), std::string("Invalid call. _lastPart = ") + c.last);
        }
        EXPECT_EQ(url.ToString(), "https:/p");
        EXPECT_EQ(url._pLastPart(), EPart::PATH);
    }
    // An empty builder takes neither a path nor a query, and a scheme alone is not enough for a
    // query.
    EXPECT_THROW(UrlBuilder().AppendPath("p"), std::logic_error);
    EXPECT_THROW(UrlBuilder().AppendQuery("k", "v", true), std::logic_error);
    EXPECT_THROW(UrlBuilder().AppendScheme("s").AppendQuery("k", "v", true), std::logic_error);
    // Loading the URL puts the builder at QUERY, so a path comes too late, but another parameter
    // is accepted and joined with "&".
    UrlBuilder query("https://h/p?a=1");
    EXPECT_THROW(query.AppendPath("more"), std::logic_error);
    EXPECT_EQ(query.AppendQuery("b", "2", false).ToString(), "https://h/p?a=1&b=2");
}

TEST(UrlBuilderTest, ExistingUrlsResumeAfterTheirLastPart) {
    struct Case {
        const char* url;
        EPart part;
    };
    // The part follows from punctuation, not from a full parse. "a//" counts as AUTH although no
    // host follows, "mailto:x" stops at SCHEME because it has a colon but no slashes, and text
    // with none of these marks is NULL_.
    const Case cases[] = {
        {"https://example.org", EPart::AUTH},
        {"https://example.org/a/b", EPart::PATH},
        {"https://h/p?x=1", EPart::QUERY},
        {"mailto:x", EPart::SCHEME},
        {"plain", EPart::NULL_},
        {"", EPart::NULL_},
        {"/?", EPart::QUERY},
        {"ab/", EPart::PATH},
        {"a//", EPart::AUTH},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(UrlBuilder::GetLastPart(c.url), c.part);
        UrlBuilder url;
        EXPECT_TRUE(url.TrySetUrl(c.url));
        EXPECT_EQ(url._pLastPart(), c.part);
        EXPECT_EQ(url.ToString(), c.url);
    }
    UrlBuilder resumed("https://example.org");
    EXPECT_EQ(resumed.AppendPath("x").ToString(), "https://example.org/x");
}

TEST(UrlBuilderTest, MalformedUrlsAreRefused) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    struct Case {
        const char* url;
        int index;
    };
    // The index is the position of the offending slash: 0 for "/path", 1 for "a/b", and the second
    // slash for "//". "x/" is refused although the longer "ab/" is accepted as a path. "/" has to
    // stay ahead of "/path", because its expected message is also the start of the one for "/path"
    // and would then be counted twice.
    const Case cases[] = {{"/", 0}, {"/path", 0}, {"a/b", 1}, {"//", 1}, {"x/", 1}, {":/", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const std::string expected = "Invalid slash placement: " + std::to_string(c.index);
        // Starts from an accepted URL, so that a refused one can be seen to leave the old text and
        // part in place.
        UrlBuilder url("https://kept");
        EXPECT_FALSE(url.TrySetUrl(c.url));
        EXPECT_EQ(url.ToString(), "https://kept");
        EXPECT_EQ(url._pLastPart(), EPart::AUTH);
        // TrySetUrl reports the reason through the log and returns false. SetUrl below throws the
        // same reason, without the prefix and the URL.
        EXPECT_EQ(log.Count(kiln::LogType::Error, "[UrlBuilder] SetUrl: " + expected + " in " + c.url), 1);
        try {
            url.SetUrl(c.url);
            FAIL() << "expected std::invalid_argument";
        } catch (const std::invalid_argument& error) {
            EXPECT_EQ(error.what(), expected);
        }
        EXPECT_EQ(url.ToString(), "https://kept");
        EXPECT_FALSE(UrlBuilder::TryGetLastPart(c.url).has_value());
    }
}

// Random URLs and parts: every call returns or raises its documented error,
// and a refused call leaves the builder as it was.
TEST(UrlBuilderTest, RandomInputRunsClean) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    log.ExpectErrors();
    // Random input makes TrySetUrl log many errors. The destructor turns echoing back on even when
    // an ASSERT leaves the test early.
    struct Quiet {
        Quiet() { kiln::Debug::SetEchoToStderr(false); }
        ~Quiet() { kiln::Debug::SetEchoToStderr(true); }
    } quiet;
    static const char kChars[] = "/:?&=@#% .abcXYZ019~\xC3\xBC\x00\x7F";
    // The explicit length keeps the zero byte that is part of the alphabet; the - 1 drops only the
    // literal's own terminator.
    const std::string alphabet(kChars, sizeof(kChars) - 1);
    // A fixed seed, so that a failing round can be repeated.
    std::mt19937 rng(7331u);
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    // Lengths run from 0 to maxLength inclusive, because pick(n) yields 0 to n - 1.
    auto text = [&](std::size_t maxLength) {
        std::string s;
        for (std::size_t i = pick(maxLength + 1); i > 0; --i) s += alphabet[pick(alphabet.size())];
        return s;
    };
    int accepted = 0;
    for (int round = 0; round < 4000; ++round) {
        UrlBuilder url;
        if (url.TrySetUrl(text(12))) ++accepted;
        for (int step = 0; step < 4; ++step) {
            const std::string before = url.ToString();
            const EPart beforePart = url._pLastPart();
            try {
                switch (pick(4)) {
                    case 0:
                        url.AppendScheme(text(5));
                        break;
                    case 1:
                        // Ports range from -2 to 69997, which covers negative values, zero and
                        // numbers above 65535.
                        url.AppendAuthority(text(5), text(3), static_cast<int>(pick(70000)) - 2);
                        break;
                    case 2:
                        url.AppendPath(text(6));
                        break;
                    default:
                        url.AppendQuery(text(4), text(4), pick(2) == 0);
                        break;
                }
            } catch (const std::logic_error&) {
                // A refused call must not leave half an append behind. Only std::logic_error and
                // types derived from it, such as std::invalid_argument, are caught; another
                // exception fails the test.
                ASSERT_EQ(url.ToString(), before);
                ASSERT_EQ(url._pLastPart(), beforePart);
            }
        }
        const std::string encoded = UrlBuilder::UrlEncode(url.ToString());
        ASSERT_EQ(encoded.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~%"),
                  std::string::npos);
    }
    // Keeps the run meaningful: if nearly all URLs were refused, the appends would start from
    // empty builders.
    EXPECT_GT(accepted, 1000);
}

}  // namespace
