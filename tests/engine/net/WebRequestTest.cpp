/*
 * Runs web requests from Send to completion against a local HTTP server or files in a temp folder,
 * and checks results, error texts, headers, progress and callbacks. The usual path is to register
 * routes, start the server, configure and send a request, then step the world until it is done,
 * because Send itself completes nothing. Route handlers run on server threads and hand what they
 * saw to the test through the server's locked records. Requests in flight sit in one pump shared
 * by the process, so a test that ends a request early also checks that the pump is empty again.
 */
#include "engine/net/WebRequest.h"

#include "engine/net/DownloadHandler.h"
#include "engine/net/WebForm.h"
#include "engine/net/WebRequestAsyncOperation.h"
#include "engine/net/detail/WebRequestPump.h"
#include "engine/render/Texture2D.h"
#include "engine/runtime/Time.h"
#include "engine/scene/AssetBundle.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/engine/net/LoopbackServer.h"

namespace {

namespace fs = std::filesystem;
using kiln::WebRequest;
using Result = kiln::WebRequest::Result;
using kiln::test::LoopbackServer;
using kiln::test::StepUntilDone;

// A port that nothing listens on: a server that has come and gone.
int ClosedPort() {
    LoopbackServer gone;
    gone.Start();
    // The number exists only once Start has bound the socket; before that port() gives -1.
    const int port = gone.port();
    gone.Stop();
    return port;
}

// A folder in the temp directory for one test.
struct TempFolder {
    fs::path root;
    TempFolder() {
        static int counter = 0;
        // The process id keeps test processes running side by side apart, and the counter does so
        // for folders within one process, as in kiln-net-4242-1 and kiln-net-4242-2.
        root = fs::temp_directory_path() / ("kiln-net-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        // Process ids come round again, so a folder left by a run that crashed could carry this
        // name; removing it makes the test start empty.
        fs::remove_all(root);
        fs::create_directories(root);
    }
    ~TempFolder() {
        // With an error code the removal reports failure instead of throwing, and an exception
        // leaving a destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    fs::path Write(const std::string& name, const std::string& bytes) const {
        // The stream is a temporary that closes at the end of this statement, so the bytes are in
        // the file before its path is returned. Binary mode keeps line ends as given.
        std::ofstream(root / name, std::ios::binary) << bytes;
        return root / name;
    }
};

// Copies by range, so a zero byte inside the body does not cut the text short.
std::string AsText(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(WebRequestTest, GetDeliversBodyStatusAndHeadersByAnyCase) {
    kiln::test::World world;
    LoopbackServer loopback;
    loopback.server.Get("/hello", [&](const httplib::Request& req, httplib::Response& res) {
        loopback.Record("token", req.get_header_value("X-Token"));
        res.set_header("X-Custom", "Yes");
        // httplib adds a header on each set_header call and does not replace the earlier one, so
        // two Set-Cookie lines go out and the client has to join them into "a=1, b=2".
        res.set_header("Set-Cookie", "a=1");
        res.set_header("Set-Cookie", "b=2");
        res.set_content("hello world", "text/plain");
    });
    loopback.Start();

    auto request = WebRequest::Get(loopback.Url("/hello"));
    request->SetRequestHeader("X-Token", "abc");
    int completions = 0;
    const kiln::WebRequestAsyncOperation operation = request->Send();
    // Adding the listener after Send is early enough, because completion waits for the world to
    // step.
    operation.completed().Add([&](const kiln::WebRequestAsyncOperation& done) {
        ++completions;
        EXPECT_TRUE(done.isDone());
        EXPECT_TRUE(done.IsSame(operation));
    });
    EXPECT_FALSE(operation.isDone()) << "nothing completes inside Send";
    ASSERT_TRUE(StepUntilDone(world, *request));

    EXPECT_EQ(request->result(), Result::Success);
    EXPECT_EQ(request->error(), "");
    EXPECT_EQ(request->responseCode(), 200);
    EXPECT_TRUE(request->downloadHandler().isDone());
    EXPECT_EQ(request->downloadHandler().text(), "hello world");
    EXPECT_EQ(loopback.Recorded("token"), "abc");
    for (const char* name : {"X-Custom", "x-custom", "X-CUSTOM"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(request->GetResponseHeader(name), std::optional<std::string>("Yes"));
    }
    EXPECT_EQ(request->GetResponseHeaders().count("X-CUSTOM"), 1u) << "the map holds upper-case names";
    EXPECT_EQ(request->GetResponseHeader("set-cookie"), std::optional<std::string>("a=1, b=2"));
    EXPECT_EQ(request->GetResponseHeader("X-Missing"), std::nullopt);
    EXPECT_FLOAT_EQ(operation.progress(), 1.0f);
    EXPECT_FLOAT_EQ(request->uploadProgress(), 1.0f);

    // Further steps after completion would expose a listener that is called a second time.
    world.Step(3);
    EXPECT_EQ(completions, 1);
}

TEST(WebRequestTest, FollowsRedirectsAndKeepsOnlyTheLastResponse) {
    kiln::test::World world;
    LoopbackServer loopback;
    // The redirecting answer carries a header and a body of its own, so anything kept from it
    // would show up in the checks on the final response.
    loopback.server.Get("/old", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("X-Old", "1");
        res.set_content("moved", "text/plain");
        res.set_redirect("/new");
    });
    loopback.server.Get("/new", [](const httplib::Request&, httplib::Response& res) { res.set_content("fresh", "text/plain"); });
    loopback.Start();

    auto request = WebRequest::Get(loopback.Url("/old"));
    request->Send();
    ASSERT_TRUE(StepUntilDone(world, *request));
    EXPECT_EQ(request->result(), Result::Success);
    EXPECT_EQ(request->responseCode(), 200);
    EXPECT_EQ(request->downloadHandler().text(), "fresh");
    EXPECT_EQ(request->GetResponseHeader("X-Old"), std::nullopt);
    EXPECT_EQ(request->GetResponseHeader("Location"), std::nullopt);
}

TEST(WebRequestTest, PostsFormFieldsInOrderAndRawBodiesWithTheirContentType) {
    kiln::test::World world;
    LoopbackServer loopback;
    // Records what arrived on the wire, so the test compares the bytes the server received and not
    // just what the client meant to send.
    loopback.server.Post("/echo", [&](const httplib::Request& req, httplib::Response& res) {
        loopback.Record("body", req.body);
        loopback.Record("type", req.get_header_value("Content-Type"));
        res.set_content("ok", "text/plain");
    });
    loopback.Start();

    kiln::WebForm form;
    form.AddField("name", "Hat Dash & co");
    form.AddField("score", 12);
    // Covers characters that have a meaning in form encoding: = in the name becomes %3D, % becomes
    // %25, + becomes %2B, and the two UTF-8 bytes become %C3%A9.
    form.AddField("a=b", "50%+\xC3\xA9");
    // A repeated name must stay a second field at the end, not overwrite the first one.
    form.AddField("name", "again");
    struct Case {
        const char* name;
        std::shared_ptr<WebRequest> request;
        std::string body;
        std::string type;
    };
    const Case cases[] = {
        {"form", WebRequest::Post(loopback.Url("/echo"), form),
         "name=Hat%20Dash%20%26%20co&score=12&a%3Db=50%25%2B%C3%A9&name=again", "application/x-www-form-urlencoded"},
        {"raw", WebRequest::Post(loopback.Url("/echo"), "{\"id\":7,\"tag\":\"x y\"}", "application/json"),
         "{\"id\":7,\"tag\":\"x y\"}", "application/json"},
    };
    // Both requests write the same two records, so one has to finish and be checked before the
    // next is sent.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.request->method(), "POST");
        // Checked before Send: the body is already encoded when Post returns.
        EXPECT_EQ(c.request->uploadData(), c.body);
        c.request->Send();
        ASSERT_TRUE(StepUntilDone(world, *c.request));
        EXPECT_EQ(c.request->result(), Result::Success);
        EXPECT_EQ(loopback.Recorded("body"), c.body);
        EXPECT_EQ(loopback.Recorded("type"), c.type);
        EXPECT_FLOAT_EQ(c.request->uploadProgress(), 1.0f);
    }
}

TEST(WebRequestTest, FailuresEndAsErrorsWithTheResponseCodeKept) {
    LoopbackServer loopback;
    loopback.server.Get("/gone", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content("no such page", "text/plain");
    });
    loopback.server.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_content("oops", "text/plain");
    });
    loopback.Start();
    // Taken while the loopback server is still listening, so the port cannot be that server's own.
    // The query string is there for the check that error texts leave it out.
    const std::string refused = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x?token=secret";

    struct Case {
        const char* name;
        std::string url;
        Result result;
        long code;
        std::string errorPart;
        std::string body;
    };
    // Code 0 marks requests that never got an HTTP response; the two HTTP failures keep both their
    // status and the body the server sent.
    const Case cases[] = {
        {"404 is a protocol error", loopback.Url("/gone"), Result::ProtocolError, 404, "HTTP/1.1 404 Not Found", "no such page"},
        {"500 is a protocol error", loopback.Url("/broken"), Result::ProtocolError, 500, "500", "oops"},
        {"refused connection", refused, Result::ConnectionError, 0, "", ""},
        {"packed-assets address", "jar:file:///data/app.apk!/assets/a.bin", Result::ConnectionError, 0, "'jar'", ""},
        {"ftp", "ftp://127.0.0.1/a.bin", Result::ConnectionError, 0, "'ftp'", ""},
        {"no scheme", "127.0.0.1/a.bin", Result::ConnectionError, 0, "no scheme", ""},
        {"missing file", "file:///kiln-no-such-folder/none.txt", Result::ConnectionError, 0, "/kiln-no-such-folder/none.txt", ""},
        {"file on another host", "file://elsewhere/none.txt", Result::ConnectionError, 0, "names no file", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kiln::test::World world;
        auto request = WebRequest::Get(c.url);
        request->Send();
        ASSERT_TRUE(StepUntilDone(world, *request));
        EXPECT_EQ(request->result(), c.result);
        EXPECT_EQ(request->responseCode(), c.code);
        EXPECT_FALSE(request->error().empty());
        // An empty errorPart is found at position 0, so the refused connection only has to give
        // some error text, whatever its wording.
        EXPECT_NE(request->error().find(c.errorPart), std::string::npos) << request->error();
        EXPECT_EQ(request->error().find("secret"), std::string::npos) << "no query string in error texts";
        EXPECT_EQ(request->downloadHandler().text(), c.body);
        // Progress ends at 1 for failures too, even when no byte arrived, so a loading bar that
        // waits for 1 does not hang.
        EXPECT_FLOAT_EQ(request->downloadProgress(), 1.0f);
    }
}

TEST(WebRequestTest, TimeOutCountsEngineRealTimeFromSend) {
    kiln::test::World world;
    LoopbackServer loopback;
    loopback.AddStalledRoute("/stall");
    loopback.Start();

    // These steps take 0.1 s before Send. If the time-out were counted from the start of the
    // world, the check after 45 more steps would fall at 50 steps, or 1.0 s, and find the request
    // already ended.
    world.Step(5);
    auto request = WebRequest::Get(loopback.Url("/stall"));
    request->SetTimeout(1);
    EXPECT_EQ(request->timeout(), 1);
    request->Send();
    world.Step(45);   // 0.9 s of driven real time
    EXPECT_FALSE(request->isDone());
    // Brings the total since Send to 55 steps of 0.02 s, which is 1.1 s and past the one-second
    // limit.
    world.Step(10);
    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(request->result(), Result::ConnectionError);
    EXPECT_EQ(request->error(), "Request timeout");
    // The server is still holding its answer back here, so the pump must have let go of the
    // request on its own.
    EXPECT_EQ(kiln::detail::WebRequestPump::Get().inFlightCount(), 0u);
}

TEST(WebRequestTest, AbortEndsTheRequestInsideTheCall) {
    kiln::test::World world;
    LoopbackServer loopback;
    loopback.AddStalledRoute("/stall");
    loopback.Start();

    auto request = WebRequest::Get(loopback.Url("/stall"));
    request->Abort();   // not sent: nothing to stop
    EXPECT_FALSE(request->isDone());
    int completions = 0;
    // The operation is a temporary that is gone after this line, yet its listener must still be
    // called when the request ends.
    request->Send().completed().Add([&](const kiln::WebRequestAsyncOperation&) { ++completions; });
    world.Step(3);
    // The route is still stalled and no step follows before the checks, so both the done state and
    // the callback have to come from this call itself.
    request->Abort();
    EXPECT_TRUE(request->isDone());
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(request->result(), Result::ConnectionError);
    EXPECT_EQ(request->error(), "Request aborted");

    // A finished request ignores Abort: the listener is not called again and the error text stays.
    request->Abort();
    world.Step(3);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(request->error(), "Request aborted");
}

TEST(WebRequestTest, FileAddressesAreReadOnTheNextPump) {
    kiln::test::World world;
    TempFolder folder;
    // The explicit length is needed because the text contains a zero byte, where a plain literal
    // would stop: 9 bytes up to the line end, the zero, 6 for "binary" and the last byte make 17.
    const std::string bytes("line one\n\0binary\xFF", 17);
    const std::string path = folder.Write("a file.bin", bytes).string();
    std::string escaped = path;
    // The file name contains a space, so find cannot come back empty-handed.
    escaped.replace(escaped.find(' '), 1, "%20");

    // The three spellings name the same file: with a raw space, with %20, and with localhost as
    // the host.
    for (const std::string& url : {"file://" + path, "file://" + escaped, "file://localhost" + escaped}) {
        SCOPED_TRACE(url);
        auto request = WebRequest::Get(url);
        const kiln::WebRequestAsyncOperation operation = request->Send();
        EXPECT_FALSE(operation.isDone());
        world.Step(1);
        ASSERT_TRUE(operation.isDone());
        EXPECT_EQ(request->result(), Result::Success);
        // A file read has no HTTP status or headers, so success is reported as 200 with an empty
        // header map.
        EXPECT_EQ(request->responseCode(), 200);
        EXPECT_EQ(AsText(request->downloadHandler().data()), bytes);
        EXPECT_EQ(request->downloadedBytes(), bytes.size());
        EXPECT_TRUE(request->GetResponseHeaders().empty());
    }
}

TEST(WebRequestTest, DownloadProgressRisesToOne) {
    kiln::test::World world;
    LoopbackServer loopback;
    const std::string big(300000, 'x');
    loopback.server.Get("/sized", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(big, "application/octet-stream");
    });
    loopback.server.Get("/chunked", [&](const httplib::Request&, httplib::Response& res) {
        // A chunked answer has no Content-Length, so the client cannot know the total in advance;
        // progress must still never fall or pass 1.
        res.set_chunked_content_provider("application/octet-stream", [&](std::size_t offset, httplib::DataSink& sink) {
            // httplib calls this again with the offset reached so far. Writes start at 0, 65536,
            // 131072, 196608 and 262144, the last one with 37856 bytes, and the call at 300000
            // ends the body.
            if (offset < big.size()) sink.write(big.data() + offset, std::min<std::size_t>(65536, big.size() - offset));
            else sink.done();
            return true;
        });
    });
    loopback.Start();

    for (const char* path : {"/sized", "/chunked"}) {
        SCOPED_TRACE(path);
        auto request = WebRequest::Get(loopback.Url(path));
        EXPECT_FLOAT_EQ(request->downloadProgress(), 0.0f);
        request->Send();
        float last = 0.0f;
        bool rising = true;
        // Works like StepUntilDone but samples the progress on each frame before it tests for
        // completion, so the final value is compared as well.
        const bool done = world.StepUntil([&] {
            const float now = request->downloadProgress();
            // Once false it stays false, so a single drop between two frames fails the test even
            // if later values rise.
            rising = rising && now >= last && now <= 1.0f;
            last = now;
            if (request->isDone()) return true;
            kiln::detail::WebRequestPump::Get().WaitForActivity(5);
            return false;
        }, 2000);
        ASSERT_TRUE(done);
        EXPECT_TRUE(rising);
        EXPECT_EQ(request->result(), Result::Success);
        EXPECT_FLOAT_EQ(request->downloadProgress(), 1.0f);
        EXPECT_EQ(request->downloadedBytes(), big.size());
        EXPECT_EQ(request->downloadHandler().data().size(), big.size());
    }
}

TEST(WebRequestTest, TextureHandlerDecodesOnlySuccessfulImages) {
    LoopbackServer loopback;
    std::vector<std::uint8_t> png;
    {
        // Only the encoded bytes leave this block; its world ends before the cases below open
        // their own.
        kiln::test::World maker;
        kiln::Texture2D* source = kiln::Texture2D::Create(3, 2);
        source->SetPixel(0, 0, kiln::Color::red());
        source->SetPixel(2, 1, kiln::Color(0.0f, 0.0f, 1.0f, 0.5f));
        png = source->EncodeToPNG();
    }
    ASSERT_FALSE(png.empty());
    loopback.server.Get("/img/logo.png", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(reinterpret_cast<const char*>(png.data()), png.size(), "image/png");
    });
    loopback.server.Get("/img/bad.png", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("not an image", "image/png");
    });
    // Sends a valid image with status 404, so a missing texture here can only be due to the status
    // and not to the bytes.
    loopback.server.Get("/img/gone.png", [&](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content(reinterpret_cast<const char*>(png.data()), png.size(), "image/png");
    });
    loopback.Start();

    struct Case {
        const char* path;
        Result result;
        bool decoded;
    };
    const Case cases[] = {
        {"/img/logo.png", Result::Success, true},
        {"/img/bad.png", Result::DataProcessingError, false},
        {"/img/gone.png", Result::ProtocolError, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        kiln::test::World world;
        auto request = WebRequest::Get(loopback.Url(c.path));
        request->SetDownloadHandler(kiln::DownloadHandlerType::Texture);
        request->Send();
        ASSERT_TRUE(StepUntilDone(world, *request));
        EXPECT_EQ(request->result(), c.result) << request->error();
        const kiln::DownloadHandler& handler = request->downloadHandler();
        EXPECT_EQ(handler.type(), kiln::DownloadHandlerType::Texture);
        EXPECT_FALSE(handler.data().empty()) << "the bytes are kept whatever the result";
        kiln::Texture2D* texture = handler.texture();
        // Stops the test on a mismatch, so the lines below run only for a case that should have a
        // texture and does.
        ASSERT_EQ(texture != nullptr, c.decoded);
        if (!texture) continue;
        EXPECT_EQ(texture->width(), 3);
        EXPECT_EQ(texture->height(), 2);
        // The texture is named after the last part of the path without its extension:
        // /img/logo.png gives logo.
        EXPECT_EQ(texture->name(), "logo");
        EXPECT_EQ(texture->GetPixel(0, 0), kiln::Color::red());
        // Compared as 8-bit colours because PNG stores the alpha of 0.5 as 128, which reads back
        // as about 0.502 and would not equal the original float.
        EXPECT_EQ(kiln::Color32(texture->GetPixel(2, 1)), kiln::Color32(0, 0, 255, 128));
    }
}

TEST(WebRequestTest, AssetBundleHandlerReadsTheBundle) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    LoopbackServer loopback;
    loopback.server.Get("/b/good.bundle", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"assets": {"Notes": "plain text"}})", "application/octet-stream");
    });
    // Cut-off JSON delivered with status 200: the transfer itself succeeds, so the failure has to
    // come from the handler reading the body.
    loopback.server.Get("/b/bad.bundle", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("[1, 2", "application/octet-stream");
    });
    loopback.Start();

    auto good = WebRequest::Get(loopback.Url("/b/good.bundle"));
    auto bad = WebRequest::Get(loopback.Url("/b/bad.bundle"));
    // Plain pointers are enough for the loop, as good and bad keep ownership and are inspected
    // after it.
    for (auto* request : {good.get(), bad.get()}) {
        request->SetDownloadHandler(kiln::DownloadHandlerType::AssetBundle);
        request->Send();
        ASSERT_TRUE(StepUntilDone(world, *request));
    }
    EXPECT_EQ(good->result(), Result::Success);
    ASSERT_NE(good->downloadHandler().assetBundle(), nullptr);
    EXPECT_TRUE(good->downloadHandler().assetBundle()->Contains("Notes"));
    EXPECT_EQ(bad->result(), Result::DataProcessingError);
    EXPECT_EQ(bad->downloadHandler().assetBundle(), nullptr);
    // The message names the bundle by the last part of its address, and it must be logged once,
    // not on each access.
    EXPECT_EQ(log.Count(kiln::LogType::Error, "bad.bundle: not an asset bundle"), 1);
}

TEST(WebRequestTest, LoggedFormHidesQueryFragmentAndUserInfo) {
    struct Case {
        std::string url;
        std::string shown;
    };
    // The port is kept while user info, query and fragment go. In the third row the @ comes after
    // the host, so it belongs to the path and must stay.
    const Case cases[] = {
        {"https://user:pw@host.example:8443/a/b?key=secret#part", "GET https://host.example:8443/a/b"},
        {"http://host.example/a?token=secret", "GET http://host.example/a"},
        {"http://host.example/mail@box/x", "GET http://host.example/mail@box/x"},
        {"file:///tmp/a.txt", "GET file:///tmp/a.txt"},
        {"jar:file:///a.apk!/assets/b", "GET jar:file:///a.apk!/assets/b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // Neither a world nor Send is needed, since the text is built from the method and address
        // alone.
        EXPECT_EQ(WebRequest::Get(c.url)->ToString(), c.shown);
    }
    EXPECT_EQ(WebRequest::Post("http://h/p?sig=1", "{}", "application/json")->ToString(), "POST http://h/p");
}

TEST(WebRequestTest, MisuseIsRefusedWithAMessage) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    TempFolder folder;
    auto request = WebRequest::Get("file://" + folder.Write("a.txt", "a").string());
    request->SetRequestHeader("Bad Name", "x");
    // A line break inside a value would end the header and start another one on the wire, so the
    // whole header is refused and nothing of it is stored.
    request->SetRequestHeader("X-Split", "a\r\nInjected: 1");
    EXPECT_EQ(log.Count(kiln::LogType::Error, "refused header"), 2);
    EXPECT_EQ(request->GetRequestHeader("X-Split"), std::nullopt);
    request->SetRequestHeader("x-one", "1");
    // Header names match without regard to case, so this replaces the value set above and does not
    // add a second header.
    request->SetRequestHeader("X-ONE", "2");
    EXPECT_EQ(request->GetRequestHeader("X-One"), std::optional<std::string>("2"));

    const kiln::WebRequestAsyncOperation first = request->Send();
    // A second Send starts nothing new: it hands back the running operation and logs an assertion.
    const kiln::WebRequestAsyncOperation second = request->Send();
    EXPECT_TRUE(first.IsSame(second));
    request->SetTimeout(3);
    request->SetRequestHeader("X-Late", "1");
    // One assertion each for the second Send, the late time-out and the late header; settings are
    // frozen once the request is sent.
    EXPECT_EQ(log.Count(kiln::LogType::Assert), 3);
    EXPECT_EQ(request->timeout(), 0);
    // The refused calls must not harm the request that is already under way.
    world.Step(1);
    EXPECT_EQ(request->result(), Result::Success);
}

TEST(WebRequestTest, CompletedListenersAreGuardedAndMaySendMore) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    TempFolder folder;
    const std::string url = "file://" + folder.Write("a.txt", "a").string();
    auto first = WebRequest::Get(url);
    auto second = WebRequest::Get(url);
    // Lives outside the listener, so the request started there can still be checked after the
    // listener has thrown.
    std::shared_ptr<WebRequest> third;
    // Sends before it throws, so one listener covers both a new request arriving while the pump
    // delivers completions and an exception coming out of a callback.
    first->Send().completed().Add([&](const kiln::WebRequestAsyncOperation&) {
        third = WebRequest::Get(url);
        third->Send();
        throw std::runtime_error("listener failed");
    });
    bool secondHeard = false;
    second->Send().completed().Add([&](const kiln::WebRequestAsyncOperation&) { secondHeard = true; });

    // A single step finishes both file requests; the one sent from the listener must not be picked
    // up in the same pass.
    world.Step(1);
    EXPECT_TRUE(secondHeard) << "one failing listener does not stop the others";
    EXPECT_EQ(log.Count(kiln::LogType::Exception, "listener failed"), 1);
    ASSERT_NE(third, nullptr);
    EXPECT_FALSE(third->isDone()) << "a request sent from a listener waits for the next pump";
    world.Step(1);
    EXPECT_TRUE(third->isDone());
}

TEST(WebRequestTest, EndOfTheWorldDropsRequestsInFlightSilently) {
    LoopbackServer loopback;
    loopback.AddStalledRoute("/stall");
    loopback.Start();
    // Held outside the world's scope so its final state can be read after the world is gone.
    std::shared_ptr<WebRequest> request;
    int completions = 0;
    {
        kiln::test::World world;
        request = WebRequest::Get(loopback.Url("/stall"));
        request->Send().completed().Add([&](const kiln::WebRequestAsyncOperation&) { ++completions; });
        // Puts the request in flight at the stalled route, so it is still unfinished when the
        // world ends.
        world.Step(2);
    }
    EXPECT_TRUE(request->isDone());
    EXPECT_EQ(request->error(), "Request aborted");
    // The error text is the same as after Abort, but here no listener runs, as the objects it
    // might use are going away with the world.
    EXPECT_EQ(completions, 0);
    // The pump outlives the world, so a request left in it would carry over into the next test.
    EXPECT_EQ(kiln::detail::WebRequestPump::Get().inFlightCount(), 0u);
}

}  // namespace
