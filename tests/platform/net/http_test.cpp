#include <gtest/gtest.h>

#include <atomic>

#include <string>

#include "platform/engine/testing/EngineTestScope.h"
#include "platform/net/Http.h"
#include "platform/net/local_http_server.h"

namespace {

class HttpTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.Get("/hello", [](const LocalHttpServer::Request& req, LocalHttpServer::Response& res) {
            res.body = "hello " + req.Header("x-who");
        });
        server.Get("/missing", [](const LocalHttpServer::Request&, LocalHttpServer::Response& res) {
            res.status = 404;
            res.body = "no";
        });
        server.Get("/big", [](const LocalHttpServer::Request&, LocalHttpServer::Response& res) { res.body = std::string(5000, 'x'); });
        server.Get("/held", [this](const LocalHttpServer::Request&, LocalHttpServer::Response& res) {
            gate.Wait();
            res.body = "late";
        });
        server.Start();
    }
    void TearDown() override {
        gate.Open();
        Engine::Http::AbortAll();
        server.Stop();
    }

    Engine::EngineTestScope engine;
    LocalHttpServer server;
    Gate gate;
};

TEST_F(HttpTest, GetDeliversBodyStatusAndHeadersOnTheMainThreadAtAFrame) {
    Engine::HttpRequestOptions options;
    options.url = server.Url("/hello");
    options.headers = {{"X-Who", "tester"}};
    int calls = 0;
    std::string body;
    auto request = Engine::Http::Get(options, [&](const Engine::HttpRequest& r) {
        ++calls;
        body = r.text();
    });
    Engine::Http::WaitUntilIdle();
    EXPECT_FALSE(request->isDone()) << "results arrive only at a frame";
    ASSERT_TRUE(RunFramesUntil([&] { return request->isDone(); }));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(body, "hello tester");
    EXPECT_EQ(request->statusCode(), 200);
    EXPECT_TRUE(request->error().empty());
    EXPECT_FLOAT_EQ(request->downloadProgress(), 1.0f);
}

struct FailureCase {
    const char* name;
    std::string (*url)(const LocalHttpServer&);
    std::size_t limit;
    long status;
    const char* errorStart;
};

TEST_F(HttpTest, FailuresCompleteWithStatusAndErrorText) {
    const FailureCase cases[] = {
        {"404", [](const LocalHttpServer& s) { return s.Url("/missing"); }, 1024, 404, "HTTP 404"},
        {"too large", [](const LocalHttpServer& s) { return s.Url("/big"); }, 1000, 200, "body too large"},
        {"file scheme", [](const LocalHttpServer&) { return std::string("file:///etc/passwd"); }, 1024, 0, "refused address"},
        {"ftp scheme", [](const LocalHttpServer&) { return std::string("ftp://127.0.0.1/x"); }, 1024, 0, "refused address"},
        {"refused port", [](const LocalHttpServer&) { return std::string("http://127.0.0.1:1/x"); }, 1024, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::HttpRequestOptions options;
        options.url = c.url(server);
        options.maxBodyBytes = c.limit;
        bool called = false;
        auto request = Engine::Http::Get(options, [&](const Engine::HttpRequest&) { called = true; });
        ASSERT_TRUE(RunFramesUntil([&] { return request->isDone(); }));
        EXPECT_TRUE(called);
        EXPECT_EQ(request->statusCode(), c.status);
        EXPECT_FALSE(request->error().empty());
        EXPECT_EQ(request->error().rfind(c.errorStart, 0), 0u) << request->error();
        EXPECT_FALSE(request->succeeded());
    }
}

TEST_F(HttpTest, AbortedRequestCallsNothingAndAWorldResetDropsLateAnswers) {
    Engine::HttpRequestOptions options;
    options.url = server.Url("/held");
    bool called = false;
    auto aborted = Engine::Http::Get(options, [&](const Engine::HttpRequest&) { called = true; });
    gate.WaitForArrivals(1);
    aborted->Abort();
    gate.Open();
    ASSERT_TRUE(RunFramesUntil([&] { return aborted->isDone(); }));
    EXPECT_FALSE(called);

    auto late = Engine::Http::Get(options, [&](const Engine::HttpRequest&) { called = true; });
    Engine::World::Reset();
    Engine::Http::WaitUntilIdle();
    engine.RunFrames(3);
    EXPECT_FALSE(called);
    EXPECT_FALSE(late->isDone());
}

TEST_F(HttpTest, TransportFailuresAreRetriedABoundedNumberOfTimes) {
    std::atomic<int> attempts = 0; // counted on the server's connection threads
    server.Get("/flaky", [&](const LocalHttpServer::Request&, LocalHttpServer::Response& res) {
        if (++attempts < 3) res.status = 0;  // hang up
        else res.body = "third time";
    });
    Engine::HttpRequestOptions options;
    options.url = server.Url("/flaky");
    options.retries = 1;
    auto failed = Engine::Http::Get(options);
    ASSERT_TRUE(RunFramesUntil([&] { return failed->isDone(); }));
    EXPECT_EQ(attempts.load(), 2);
    EXPECT_FALSE(failed->succeeded());
    EXPECT_EQ(failed->statusCode(), 0);

    options.retries = 3;
    auto retried = Engine::Http::Get(options);
    ASSERT_TRUE(RunFramesUntil([&] { return retried->isDone(); }));
    EXPECT_EQ(attempts.load(), 3);
    EXPECT_EQ(retried->text(), "third time");
}

TEST(HttpUrl, OnlyHttpAndHttpsWithAHost) {
    EXPECT_TRUE(Engine::Http::IsAllowedUrl("http://127.0.0.1/a"));
    EXPECT_TRUE(Engine::Http::IsAllowedUrl("HTTPS://host/a?b=c"));
    for (const char* bad : {"", "http://", "https:///x", "file:///x", "javascript:alert(1)", "gopher://h/", "http://h/a b", "//h/x"})
        EXPECT_FALSE(Engine::Http::IsAllowedUrl(bad)) << bad;
}

} // namespace
