/*
 * Checks the text rules behind the download cache: how long a copy stays in date, how headers are
 * stored, and which file names, dates and log addresses are formed from an address or a header.
 * The functions are static and work on text alone, so no World is needed. Together they let a
 * request find its earlier copy by address and judge its age from the stored headers.
 */
#include "services/downloads/DownloadCacheInfo.h"

#include "foundation/files/FileHelper.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>

namespace {

// -1 stands for a copy that is not in date. Items are read from left to right and the last one
// that matters wins, so "no-store, max-age=120" gives 120 while the reverse order gives -1.
// Unknown items such as must-revalidate leave the earlier result alone.
TEST(DownloadCacheInfoTest, CacheControlGivesTheSecondsACopyStaysInDate) {
    struct Case {
        const char* value;
        std::int64_t seconds;
    };
    const Case cases[] = {
        {"public, max-age=3600", 3600},
        {"max-age=60, must-revalidate", 60},
        {"max-age=0", -1},                    // 0 means never in date
        {"no-cache", -1},
        {"no-store", -1},
        {"private", -1},                      // nothing that matches
        {"max-age=abc", -1},                  // not a number reads as 0
        {"max-age=60, no-cache", -1},         // a later item replaces an earlier one
        {"no-store, max-age=120", 120},
        {"max-age=99999999999", -1},          // beyond what a peer can send
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(DownloadCacheInfo::ParseCacheControlSeconds(c.value), c.seconds);
    }
}

// The SERVER value closes its own quotes and adds a CACHE-CONTROL pair. Written without escaping,
// it would read back as an extra header that keeps the copy in date for 999999 seconds.
TEST(DownloadCacheInfoTest, HeaderFileRoundTripsAndQuotesCannotForgePairs) {
    const std::map<std::string, std::string> headers = {
        {"DATE", "Thu, 17 Dec 2026 16:34:43 GMT"},
        {"SERVER", "x\",\"CACHE-CONTROL\":\"max-age=999999"},   // a value trying to add a pair
        {"X-PATH", "C:\\tmp\t{braces}\r\nnext"},
    };
    const std::string text = DownloadCacheInfo::SerializeHeaders(headers);
    EXPECT_EQ(text.substr(0, 4), "{\r\n\t");
    EXPECT_EQ(text.substr(text.size() - 3), "\r\n}");

    std::map<std::string, std::string> read;
    DownloadCacheInfo::ParseHeaders(text, read);
    // Full equality also covers the backslash, tab, braces and line break in X-PATH, which must
    // not be taken for layout.
    EXPECT_EQ(read, headers);
    EXPECT_EQ(read.count("CACHE-CONTROL"), 0u);
}

TEST(DownloadCacheInfoTest, HeaderFileLayoutAndReadingRules) {
    // An empty map gives just the closing part, without an opening brace, and the reader below
    // accepts that as no pairs.
    EXPECT_EQ(DownloadCacheInfo::SerializeHeaders({}), "\r\n}");
    EXPECT_EQ(DownloadCacheInfo::SerializeHeaders({{"DATE", "d"}, {"SERVER", "s"}}),
              "{\r\n\t\"DATE\":\"d\",\r\n\t\"SERVER\":\"s\"\r\n}");

    // Starts with an entry, because ParseHeaders adds to the map it is given and does not clear
    // it.
    std::map<std::string, std::string> read = {{"DATE", "first"}};
    DownloadCacheInfo::ParseHeaders("\r\n}", read);
    EXPECT_EQ(read.size(), 1u);
    // A name already present keeps its first value; a name without value is dropped.
    DownloadCacheInfo::ParseHeaders("{\"DATE\":\"second\",\"A\":\"1\",\"LONELY\"}", read);
    EXPECT_EQ(read, (std::map<std::string, std::string>{{"DATE", "first"}, {"A", "1"}}));
}

// A name is built from a hash of the address and a flattened, readable form of it. The hash makes
// names distinct; the readable part is for people and leaves out the user and the query.
TEST(DownloadCacheInfoTest, FileNamesAreDistinctAndStayInTheirFolder) {
    const std::string bundle = DownloadCacheInfo::GenerateFileNameFromURL("file:///data/Android/Stage1.assetbundle");
    EXPECT_NE(bundle.find("_file__data_Android_Stage1_assetbundle"), std::string::npos) << bundle;
    // Twelve is the length of "_assetbundle"; the dot before the extension has become an
    // underscore like other separators.
    EXPECT_EQ(bundle.substr(bundle.size() - 12), "_assetbundle");

    // These read alike once flattened; the hash keeps them apart.
    EXPECT_NE(DownloadCacheInfo::GenerateFileNameFromURL("http://h/a/b"), DownloadCacheInfo::GenerateFileNameFromURL("http://h/a_b"));
    // The same address must give the same name again, or a later request would not find its cached
    // copy.
    EXPECT_EQ(DownloadCacheInfo::GenerateFileNameFromURL("http://h/a"), DownloadCacheInfo::GenerateFileNameFromURL("http://h/a"));
    // Query secrets never reach the name, yet the query still tells copies apart.
    const std::string withToken = DownloadCacheInfo::GenerateFileNameFromURL("https://u:pw@h/a?token=s3cret");
    EXPECT_EQ(withToken.find("s3cret"), std::string::npos) << withToken;
    EXPECT_EQ(withToken.find("pw"), std::string::npos) << withToken;
    EXPECT_NE(withToken, DownloadCacheInfo::GenerateFileNameFromURL("https://u:pw@h/a?token=other"));

    // Parent steps, absolute paths, backslashes, an empty address and bytes outside ASCII must
    // each become one plain file name, so that a copy can't land outside the cache folder.
    for (const char* url : {"../../etc/passwd", "/abs/path", "..", "a\\..\\b", "", "http://h/" "\xC3\xA9"}) {
        SCOPED_TRACE(url);
        const std::string name = DownloadCacheInfo::GenerateFileNameFromURL(url);
        EXPECT_TRUE(FileHelper::IsPlainFileName(name)) << name;
        EXPECT_EQ(name.find(".."), std::string::npos) << name;
    }
    // The readable part is cut at a fixed length, so an address of over 500 characters still gives
    // a name of bounded size.
    const std::string longName = DownloadCacheInfo::GenerateFileNameFromURL("http://h/" + std::string(500, 'x'));
    EXPECT_LE(longName.size(), 32 + 1 + DownloadCacheInfo::MAX_READABLE_NAME_LENGTH);
}

// A dot in a folder or host name is not an extension: /d.x/file keeps its full name, while
// /d/file.bin loses .bin before the suffix is added.
TEST(DownloadCacheInfoTest, HeaderPathAndExtensionLookOnlyAtTheLastPart) {
    EXPECT_EQ(DownloadCacheInfo::HeaderInfoPath("/d.x/file"), "/d.x/file_headerInfo.txt");
    EXPECT_EQ(DownloadCacheInfo::HeaderInfoPath("/d/file.bin"), "/d/file_headerInfo.txt");
    EXPECT_EQ(DownloadCacheInfo::UrlExtension("http://h/a.PNG"), "png");
    EXPECT_EQ(DownloadCacheInfo::UrlExtension("http://h.png/a"), "");
    // The query stays attached, so the result does not equal png, and a request for such an
    // address expects no texture.
    EXPECT_EQ(DownloadCacheInfo::UrlExtension("http://h/a.png?x=1"), "png?x=1");
}

TEST(DownloadCacheInfoTest, HttpDatesParseAsUniversalTime) {
    using namespace std::chrono;
    const auto parsed = DownloadCacheInfo::ParseHttpDate("Thu, 17 Dec 2026 16:34:43 GMT");
    ASSERT_TRUE(parsed.has_value());
    // The calendar sum is in seconds, so it is cast to the device clock's tick type before the
    // comparison.
    EXPECT_EQ(*parsed, time_point_cast<kiln::DeviceClock::Ticks>(sys_days{2026y / December / 17} + 16h + 34min + 43s));
    EXPECT_EQ(DownloadCacheInfo::FormatHttpDate(*parsed), "Thu, 17 Dec 2026 16:34:43 GMT");
    EXPECT_TRUE(DownloadCacheInfo::ParseHttpDate("17 Dec 2026 16:34:43 UTC").has_value());
    // Covers day, month and hour out of range, a zone other than GMT or UTC, and text after the
    // zone. The weekday may be absent, as the line above shows.
    for (const char* bad : {"", "yesterday", "Thu, 32 Dec 2026 16:34:43 GMT", "Thu, 17 Foo 2026 16:34:43 GMT",
                            "Thu, 17 Dec 2026 25:00:00 GMT", "Thu, 17 Dec 2026 16:34:43 CET", "Thu, 17 Dec 2026 16:34:43 GMT junk"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(DownloadCacheInfo::ParseHttpDate(bad).has_value());
    }
}

// The user, query and fragment are dropped, while an address without them comes back unchanged.
TEST(DownloadCacheInfoTest, RedactedAddressesHideQueryAndUser) {
    EXPECT_EQ(DownloadCacheInfo::RedactUrl("https://u:p@h/a?token=1#f"), "https://h/a");
    EXPECT_EQ(DownloadCacheInfo::RedactUrl("file:///data/x"), "file:///data/x");
}

}  // namespace
