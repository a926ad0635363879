/*
 * Runs download requests against a loopback server, planted cache files and packed assets, and
 * checks that each ends in one success or one failure. Setting requestUrl fixes the file name and
 * cache paths, so a test sets the address first, then plants files there, attaches its watcher and
 * calls Send. The work proceeds as frames are stepped, while the server answers on a thread of its
 * own. Outcome records the end event, and hit counts show whether an answer came from the network
 * or from disk.
 */
#include "services/downloads/DownloadRequest.h"

#include "engine/core/FindObjects.h"
#include "engine/core/GameObject.h"
#include "engine/net/detail/WebRequestPump.h"
#include "engine/platform/DeviceClock.h"
#include "engine/render/Texture2D.h"
#include "engine/runtime/Application.h"
#include "engine/test/World.h"

#include "foundation/files/FileHelper.h"
#include "foundation/ui/UpdateForwarder.h"
#include "services/downloads/DownloadCacheInfo.h"
#include "services/downloads/DownloadRequest_LocalOnly.h"
#include "services/downloads/DownloadRequest_RemoteOnly.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/engine/net/LoopbackServer.h"

namespace {

namespace fs = std::filesystem;
using kiln::LogType;
using kiln::test::LoopbackServer;

// Counts the two end events of one request and steps the world until one came.
struct Outcome {
    int successes = 0;
    int failures = 0;
    // Taken inside the event, to show that the status is already final when listeners run.
    DownloadStatus statusAtEnd = DownloadStatus::NOT_DOWNLOADING;

    // Must be called before Send, so that an early end is not missed. The handlers capture this,
    // so the Outcome has to stay in place for as long as the request may raise events.
    void Watch(DownloadRequest& request) {
        request.onSuccessCallBack.Add([this](DownloadRequest& r) {
            ++successes;
            statusAtEnd = r._pCurrentStatus();
        });
        request.onFailCallback.Add([this](DownloadRequest& r) {
            ++failures;
            statusAtEnd = r._pCurrentStatus();
        });
    }
    bool Ended() const { return successes + failures > 0; }
};

// Returns false if no end event came within maxFrames.
bool StepUntilEnded(kiln::test::World& world, const Outcome& outcome, int maxFrames = 3000) {
    const bool ended = world.StepUntil(
        [&] {
            if (outcome.Ended()) return true;
            // Waits briefly for network activity between frames, as otherwise the loop could use
            // up its frames before the server thread had answered.
            kiln::detail::WebRequestPump::Get().WaitForActivity(5);
            return false;
        },
        maxFrames);
    world.Step(3);   // later frames must not raise a second end event
    return ended;
}

// A missing file reads as an empty string. Binary mode keeps the \r\n of the header file as it is
// on disk.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Creates the parent folders first, since an ofstream does not. The stream is a temporary, so the
// file is closed and complete when the statement ends.
void WriteFile(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Counts live forwarder objects whose name begins with "Download [", which is what rfind with
// position 0 tests. Zero after a request has ended shows that it left no object behind in the
// world.
int CountDownloadObjects() {
    int count = 0;
    for (UpdateForwarder* forwarder : kiln::FindObjectsOfType<UpdateForwarder>(true))
        if (forwarder->gameObject().name().rfind("Download [", 0) == 0) ++count;
    return count;
}

// A server whose "/file" route answers with `status` and counts its hits.
struct CountingServer {
    LoopbackServer loopback;
    // Atomic, because the route handler adds to it on a server thread while the test reads it.
    std::atomic<int> hits{0};
    // The route is registered before the server starts, so no request can find it missing. An
    // empty cacheControl leaves the header out of the answer.
    explicit CountingServer(int status, std::string body = "payload", std::string cacheControl = "max-age=3600") {
        loopback.server.Get("/file", [this, status, body, cacheControl](const httplib::Request&, httplib::Response& res) {
            ++hits;
            res.status = status;
            if (!cacheControl.empty()) res.set_header("Cache-Control", cacheControl);
            res.set_content(body, "text/plain");
        });
        loopback.Start();
    }
    std::string Url() const { return loopback.Url("/file"); }
};

// First request: fetched, then written to disk as a payload file and a header file. Second
// request: the same address leads to the same files, so the server's hit count stays at 1.
TEST(DownloadRequestTest, RemoteSuccessIsCachedWithItsHeadersAndReadBackLocally) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    CountingServer server(200, "fresh bytes", "public, max-age=3600");

    auto first = std::make_shared<DownloadRequest>();
    first->requestUrl(server.Url() + "?user=ann");
    Outcome outcome;
    outcome.Watch(*first);
    first->Send();
    ASSERT_TRUE(StepUntilEnded(world, outcome));
    EXPECT_EQ(outcome.successes, 1);
    EXPECT_EQ(outcome.failures, 0);
    EXPECT_EQ(outcome.statusAtEnd, DownloadStatus::SUCCEEDED);
    EXPECT_EQ(first->_pResponseString(), "fresh bytes");
    EXPECT_EQ(first->_pDownloadLocation(), DownloadLocation::REMOTE);
    EXPECT_EQ(ReadFile(first->localFilePath), "fresh bytes");
    // Header names are stored in capitals, whatever case the server used, so later lookups use one
    // spelling.
    EXPECT_NE(ReadFile(first->persistantHeaderInfoFilePath()).find("\"CACHE-CONTROL\":\"public, max-age=3600\""), std::string::npos);
    EXPECT_EQ(CountDownloadObjects(), 0);

    // A second request for the same address is served from the cache, in date.
    auto second = std::make_shared<DownloadRequest>();
    second->requestUrl(server.Url() + "?user=ann");
    Outcome again;
    again.Watch(*second);
    second->Send();
    ASSERT_TRUE(StepUntilEnded(world, again));
    EXPECT_EQ(again.successes, 1);
    EXPECT_EQ(server.hits.load(), 1);
    EXPECT_EQ(second->_pDownloadLocation(), DownloadLocation::LOCAL_PERSISTANT);
    EXPECT_EQ(second->_pResponseString(), "fresh bytes");
    EXPECT_EQ(second->responseHeaders().at("CACHE-CONTROL"), "public, max-age=3600");
    // max-age=3600 from the stored header becomes a timeout of 3600 seconds.
    EXPECT_EQ(second->_pCacheTimeout(), std::chrono::seconds(3600));
}

// The age comes from the stored DATE header, not from the time of the file, which is new in both
// cases. 120 minutes are 7200 seconds and exceed 3600, so the copy is fetched again; 10 minutes
// are 600 seconds and it is used as it stands.
TEST(DownloadRequestTest, CachedCopyExpiresByItsDateAndMaxAge) {
    struct Case {
        const char* name;
        std::chrono::minutes age;
        bool refetched;
    };
    const Case cases[] = {{"two hours old with max-age=3600", std::chrono::minutes(120), true},
                          {"ten minutes old", std::chrono::minutes(10), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kiln::test::World world;
        kiln::test::LogCapture log;
        CountingServer server(200, "new");
        auto request = std::make_shared<DownloadRequest>();
        request->requestUrl(server.Url());
        const auto madeAt = kiln::DeviceClock::UtcNow() - std::chrono::duration_cast<kiln::DeviceClock::Ticks>(c.age);
        // Written after requestUrl, which fills in the two paths used here.
        WriteFile(request->localFilePath, "old");
        WriteFile(request->persistantHeaderInfoFilePath(),
                  DownloadCacheInfo::SerializeHeaders({{"DATE", DownloadCacheInfo::FormatHttpDate(madeAt)}, {"CACHE-CONTROL", "max-age=3600"}}));
        Outcome outcome;
        outcome.Watch(*request);
        request->Send();
        ASSERT_TRUE(StepUntilEnded(world, outcome));
        EXPECT_EQ(outcome.successes, 1);
        EXPECT_EQ(server.hits.load(), c.refetched ? 1 : 0);
        EXPECT_EQ(request->_pResponseString(), c.refetched ? "new" : "old");
        // A refetch must also replace the old copy on disk, or the next request would find it out
        // of date again.
        EXPECT_EQ(ReadFile(request->localFilePath), c.refetched ? "new" : "old");
    }
}

TEST(DownloadRequestTest, LocalOnlyWithoutCopiesFailsOnceAndNeverFetchesTheUrl) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    // The address names a real file: a local-only request still reads only its copies.
    const std::string bundle = kiln::Application::persistentDataPath() + "/Android/Stage1.assetbundle";
    WriteFile(bundle, R"({"assets": {}})");
    auto request = std::make_shared<DownloadRequest_LocalOnly>();
    request->doDebug = true;
    request->requestUrl(FileHelper::AddLocalFileUrlScheme(bundle));
    request->SetAssetType(EDownloadAssetType::ASSET_BUNDLE);
    Outcome outcome;
    outcome.Watch(*request);
    request->Send();
    ASSERT_TRUE(StepUntilEnded(world, outcome));
    EXPECT_EQ(outcome.failures, 1);
    EXPECT_EQ(outcome.successes, 0);
    EXPECT_EQ(outcome.statusAtEnd, DownloadStatus::FAILED);
    // With no cached copy, the request goes on to the copy packed with the app before it gives up.
    EXPECT_TRUE(request->hasTriedStreamingAssets());
    // One first try and three retries make four tries, hence three of these messages.
    EXPECT_EQ(log.CountAny("Retrying download..."), 3);   // the packed copy is tried 4 times
    EXPECT_EQ(log.CountAny("Unable to download local file."), 1);
    // The address in brackets must not appear in the log, which would show that the address itself
    // was being fetched.
    EXPECT_EQ(log.CountAny("[" + FileHelper::AddLocalFileUrlScheme(bundle) + "]"), 0);
    EXPECT_EQ(request->_pAssetBundle(), nullptr);
    EXPECT_EQ(CountDownloadObjects(), 0);
}

// 206 is in the success range but brings only part of a file, so it is refused just like a 404.
// maxAttempts counts retries after the first try: 0 gives one hit, and MAX_RETRYS gives four.
TEST(DownloadRequestTest, RefusedResponsesAreRetriedAndNeverCached) {
    struct Case {
        const char* name;
        int status;
        int maxAttempts;
        int expectedHits;
    };
    const Case cases[] = {
        {"206 partial content", 206, DownloadRequest::MAX_RETRYS, 4},
        {"404 with a single try", 404, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kiln::test::World world;
        kiln::test::LogCapture log;
        CountingServer server(c.status);
        auto request = std::make_shared<DownloadRequest>();
        request->maxAttempts = c.maxAttempts;
        request->requestUrl(server.Url());
        Outcome outcome;
        outcome.Watch(*request);
        request->Send();
        ASSERT_TRUE(StepUntilEnded(world, outcome));
        EXPECT_EQ(outcome.successes, 0);
        EXPECT_EQ(outcome.failures, 1);
        EXPECT_EQ(outcome.statusAtEnd, DownloadStatus::FAILED);
        EXPECT_EQ(server.hits.load(), c.expectedHits);
        // Neither file may exist after a refusal, or a later request would serve the refused body
        // as a good copy.
        EXPECT_FALSE(request->hasLocalFile());
        EXPECT_FALSE(request->hasLocalHeaderFile());
    }
}

// With doFail8x8Textures set, an 8 x 8 picture counts as a failed try even though the server
// answered 200. One retry gives two hits; a picture one pixel wider passes on the first.
TEST(DownloadRequestTest, PlaceholderTexturesCountAsFailedAttempts) {
    struct Case {
        const char* name;
        int width;
        bool succeeds;
        int expectedHits;
    };
    const Case cases[] = {{"8 x 8 placeholder", 8, false, 2}, {"9 x 8 picture", 9, true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kiln::test::World world;
        kiln::test::LogCapture log;
        // A real encoded PNG, since the request has to decode it before its size can be checked.
        const std::vector<std::uint8_t> png = kiln::Texture2D::Create(c.width, 8)->EncodeToPNG();
        LoopbackServer loopback;
        std::atomic<int> hits{0};
        loopback.server.Get("/logo.png", [&](const httplib::Request&, httplib::Response& res) {
            ++hits;
            res.set_content(reinterpret_cast<const char*>(png.data()), png.size(), "image/png");
        });
        loopback.Start();
        auto request = std::make_shared<DownloadRequest>();
        request->doFail8x8Textures = true;
        request->maxAttempts = 1;
        request->requestUrl(loopback.Url("/logo.png"));
        // The type follows from the .png extension as soon as the address is set.
        EXPECT_EQ(request->_pAssetTypeExpected(), EDownloadAssetType::TEXTURE);
        Outcome outcome;
        outcome.Watch(*request);
        request->Send();
        ASSERT_TRUE(StepUntilEnded(world, outcome));
        EXPECT_EQ(outcome.successes, c.succeeds ? 1 : 0);
        EXPECT_EQ(outcome.failures, c.succeeds ? 0 : 1);
        EXPECT_EQ(hits.load(), c.expectedHits);
        EXPECT_EQ(request->hasLocalFile(), c.succeeds);
        if (c.succeeds) {
            ASSERT_NE(request->_pResponseTexture(), nullptr);
            EXPECT_EQ(request->_pResponseTexture()->width(), 9);
        }
    }
}

TEST(DownloadRequestTest, StalledTransferTimesOutOnEveryTryThenFails) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    LoopbackServer loopback;
    std::atomic<int> hits{0};
    loopback.server.Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
        ++hits;
        res.set_content("late", "text/plain");
    });
    loopback.AddStalledRoute("/stall");
    loopback.Start();

    auto request = std::make_shared<DownloadRequest_RemoteOnly>();
    request->requestUrl(loopback.Url("/stall"));
    Outcome outcome;
    outcome.Watch(*request);
    request->Send();
    // 2.5 s without progress per try, 4 tries: about 500 frames of 20 ms.
    int frames = 0;
    // Steps without waiting for network activity, because the timeout runs on the world's frame
    // time. The limit of 700 leaves about 200 frames to spare over the expected 500.
    while (!outcome.Ended() && frames < 700) {
        world.Step();
        ++frames;
    }
    EXPECT_EQ(outcome.failures, 1);
    // 2.5 s at 20 ms a frame is 125 frames a try. Fewer than 500 in all would mean that a try was
    // cut short or left out.
    EXPECT_GE(frames, 4 * 125);
    EXPECT_EQ(request->_pErrorString(), "Download request timed out");
    // numAttempts counts retries and not tries, so it ends at MAX_RETRYS although four tries were
    // made.
    EXPECT_EQ(request->numAttempts, DownloadRequest::MAX_RETRYS);
}

// Form fields and a JSON body are two ways to fill a POST, and the form is used when both are set.
// The content type must follow the one actually sent.
TEST(DownloadRequestTest, FormFieldsWinOverTheJsonBodyAndHeadersAreSent) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    LoopbackServer loopback;
    loopback.server.Post("/post", [&](const httplib::Request& req, httplib::Response& res) {
        loopback.Record("body", req.body);
        loopback.Record("type", req.get_header_value("Content-Type"));
        loopback.Record("header", req.get_header_value("X-Game"));
        res.set_content("ok", "text/plain");
    });
    loopback.Start();

    struct Case {
        const char* name;
        bool withForm;
        const char* body;
        const char* type;
    };
    // A blank in a form value is sent as %20 and not as a plus sign.
    const Case cases[] = {{"form and body", true, "user=ann&mode=a%20b", "application/x-www-form-urlencoded"},
                          {"body alone", false, R"({"a":1})", "application/json"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto request = std::make_shared<DownloadRequest_RemoteOnly>();
        request->requestUrl(loopback.Url("/post"));
        if (c.withForm) {
            request->formData.emplace_back("user", std::string("ann"));
            request->formData.emplace_back("mode", std::string("a b"));
        }
        // Set in both cases, so the first one proves that the form replaces it and does not merely
        // stand in for an empty body.
        request->_postData = R"({"a":1})";
        request->formHeaders["X-Game"] = "hat";
        Outcome outcome;
        outcome.Watch(*request);
        request->Send();
        ASSERT_TRUE(StepUntilEnded(world, outcome));
        EXPECT_EQ(outcome.successes, 1);
        EXPECT_EQ(loopback.Recorded("body"), c.body);
        EXPECT_EQ(loopback.Recorded("type"), c.type);
        EXPECT_EQ(loopback.Recorded("header"), "hat");
    }
}

// A plain file sits where the cache folder's parent should be, so creating the folder must fail.
// That is a local fault which another download can't cure, so the request ends as ERROR after a
// single hit, not as FAILED after its retries.
TEST(DownloadRequestTest, FailedCacheWriteEndsWithErrorAndNoRetry) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    CountingServer server(200);
    const std::string blocker = kiln::Application::persistentDataPath() + "/blocker";
    WriteFile(blocker, "a file where the cache folder should be");
    auto request = std::make_shared<DownloadRequest>();
    // Set before requestUrl, because the local file path is made up of this folder and the file
    // name.
    request->dataPath(blocker + "/cache");
    request->requestUrl(server.Url());
    Outcome outcome;
    outcome.Watch(*request);
    request->Send();
    ASSERT_TRUE(StepUntilEnded(world, outcome));
    EXPECT_EQ(outcome.failures, 1);
    EXPECT_EQ(outcome.statusAtEnd, DownloadStatus::ERROR);
    EXPECT_TRUE(request->_pHasEncounteredFatalError());
    EXPECT_EQ(server.hits.load(), 1);
    EXPECT_EQ(log.Count(LogType::Error, "Failed to Create directory, EXEPTION: "), 1);
}

// A cached payload is still good without usable headers. The three cases are a header file without
// content, none at all, and one with a valid layout but no pairs.
TEST(DownloadRequestTest, HeaderFileProblemsStillEndInOneSuccess) {
    struct Case {
        const char* name;
        bool writeHeaderFile;
        const char* headerText;
    };
    const Case cases[] = {{"empty header file", true, ""}, {"no header file", false, ""}, {"no headers written", true, "\r\n}"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kiln::test::World world;
        kiln::test::LogCapture log;
        auto request = std::make_shared<DownloadRequest_LocalOnly>();
        // A local-only request does not contact this address; it just gives the copy its file
        // name.
        request->requestUrl("http://127.0.0.1:1/never");
        WriteFile(request->localFilePath, "cached");
        if (c.writeHeaderFile) WriteFile(request->persistantHeaderInfoFilePath(), c.headerText);
        Outcome outcome;
        outcome.Watch(*request);
        request->Send();
        ASSERT_TRUE(StepUntilEnded(world, outcome));
        EXPECT_EQ(outcome.successes, 1);
        EXPECT_EQ(outcome.failures, 0);
        EXPECT_EQ(request->_pResponseString(), "cached");
        EXPECT_TRUE(request->responseHeaders().empty());
        // No CACHE-CONTROL: the copy has no timeout and expiry tests are off.
        EXPECT_EQ(request->_pCacheTimeout(), kiln::DeviceClock::Ticks::zero());
        EXPECT_FALSE(request->doUseCacheTimeout);
    }
}

// The packed copy has the same file name as a cached one would have, so an app can ship files that
// are found by their address.
TEST(DownloadRequestTest, PackedCopyIsReadFromTheStreamingAssets) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    // The content directory is kept outside the World, so it is remembered here and put back at
    // the end for the tests that follow.
    const std::string oldContent = kiln::Application::dataPath();
    const std::string content = kiln::Application::persistentDataPath() + "/content";
    kiln::Application::SetContentDirectory(content);
    {
        auto request = std::make_shared<DownloadRequest_LocalOnly>();
        request->requestUrl("http://127.0.0.1:1/level.txt");
        WriteFile(kiln::Application::streamingAssetsPath() + "/" + request->fileName, "packed");
        Outcome outcome;
        outcome.Watch(*request);
        request->Send();
        // An EXPECT where the other tests use ASSERT: an ASSERT would leave the function before
        // the content directory is put back.
        EXPECT_TRUE(StepUntilEnded(world, outcome));
        EXPECT_EQ(outcome.successes, 1);
        EXPECT_EQ(request->_pDownloadLocation(), DownloadLocation::LOCAL_STREAMING);
        EXPECT_EQ(request->_pResponseString(), "packed");
    }
    kiln::Application::SetContentDirectory(oldContent);
}

// A .kiln3d address is rewritten to .assetbundle, yet its type stays NONE until SetAssetType is
// called. The extension is compared in any case, so .PNG means a texture, but a query after it
// prevents the match.
TEST(DownloadRequestTest, UrlDecidesBundleNameAndTextureType) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    struct Case {
        const char* url;
        const char* effectiveUrl;
        EDownloadAssetType type;
    };
    const Case cases[] = {
        {"http://h/a.kiln3d", "http://h/a.assetbundle", EDownloadAssetType::NONE},
        {"http://h/logo.PNG", "http://h/logo.PNG", EDownloadAssetType::TEXTURE},
        {"http://h/logo.png?size=2", "http://h/logo.png?size=2", EDownloadAssetType::NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // These requests are not sent, so a plain local object will do; the tests that call Send
        // hold theirs in a shared_ptr.
        DownloadRequest request;
        request.requestUrl(c.url);
        EXPECT_EQ(request.requestUrl(), c.effectiveUrl);
        EXPECT_EQ(request._pAssetTypeExpected(), c.type);
        EXPECT_EQ(request.localFilePath, request.dataPath() + request.fileName);
        EXPECT_EQ(request.persistantHeaderInfoFilePath(), request.localFilePath + "_headerInfo.txt");
    }
    DownloadRequest bundle;
    bundle.requestUrl("http://h/a.kiln3d");
    // The file name is made from the rewritten address, so it ends in _assetbundle and not in
    // _kiln3d.
    EXPECT_EQ(bundle.fileName.substr(bundle.fileName.size() - 12), "_assetbundle");
    log.CountAny("Asset type expected");
}

TEST(DownloadRequestTest, SmallHelpersFollowTheirTextRules) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    DownloadRequest request;
    request.requestUrl("http://h/p");
    EXPECT_EQ(request._pRequestURLWithFormData(), "http://h/p");
    request.formData.emplace_back("a", std::string("1"));
    // A null value is reported as an error, but the entry stays in the list and shows up as "b="
    // in the address below.
    request.formData.emplace_back("b", std::nullopt);
    EXPECT_EQ(log.Count(LogType::Error, "FormDataEntry created with NULL value. Key [b]"), 1);
    EXPECT_EQ(request._pRequestURLWithFormData(), "http://h/p?a=1&b=");
    EXPECT_EQ(request.FindFormData("a"), "1");
    EXPECT_EQ(request.FindFormData("z", "none"), "none");
    // The code is the second word of the status line. A word there that is not a number, such as
    // OK or abc, gives 0.
    EXPECT_EQ(request.parseResponseCode("HTTP/1.1 206 Partial Content"), 206);
    EXPECT_EQ(request.parseResponseCode("HTTP/1.1 OK"), 0);
    EXPECT_EQ(request.parseResponseCode("HTTP/1.1 abc OK"), 0);
    // Before Send there is neither a response nor an error, and both read as an empty optional,
    // not as an empty string.
    EXPECT_EQ(request._pResponseString(), std::nullopt);
    EXPECT_EQ(request._pErrorString(), std::nullopt);
    // No handler was added, so 1 is not a handle this request gave out.
    EXPECT_THROW(request.Remove_pOnResult(1), std::logic_error);
}

// The handler gives up the test's reference while the request is still raising the event. The
// request must get through the rest of its own code, remove its object from the world and raise
// nothing further.
TEST(DownloadRequestTest, DroppingTheRequestInItsOwnEventIsSafe) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    CountingServer server(200);
    auto request = std::make_shared<DownloadRequest_RemoteOnly>();
    request->requestUrl(server.Url());
    bool ended = false;
    request->Add_pOnResult([&] {
        // Set before the reset, which may destroy the request together with this handler and its
        // captures.
        ended = true;
        request.reset();   // the queue does this when a job ends
    });
    request->Send();
    EXPECT_TRUE(world.StepUntil(
        [&] {
            kiln::detail::WebRequestPump::Get().WaitForActivity(5);
            return ended;
        },
        2000));
    // Further frames would bring out a leftover update call into the request that is gone.
    world.Step(3);
    EXPECT_EQ(request, nullptr);
    EXPECT_EQ(CountDownloadObjects(), 0);
}

}  // namespace
