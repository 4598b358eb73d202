/*
 * Runs the HTTP client against a small server in the same process and checks what the caller gets
 * to see. The fixture registers the routes and starts the server; its handlers run on connection
 * threads, while callbacks and completion are expected only once engine frames run. A test
 * therefore starts a request, then pumps frames until it is done, or waits for the transfer alone
 * to look at the state before delivery. The gate holds a handler back so that a request can be
 * aborted in flight. The last two tests check the URL rules as plain string functions, with
 * neither engine nor server.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <map>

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
        // Blocks in the handler until a test opens the gate, which keeps the request unanswered
        // for as long as the test needs.
        server.Get("/held", [this](const LocalHttpServer::Request&, LocalHttpServer::Response& res) {
            gate.Wait();
            res.body = "late";
        });
        server.Start();
    }
    void TearDown() override {
        // The gate opens first so that a handler still waiting there can return before the server
        // is stopped.
        gate.Open();
        Engine::Http::AbortAll();
        // Members are destroyed in reverse order, the gate before the server, so the server is
        // stopped here while the /held handler can still use the gate.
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
    // Waits for the transfer without running a frame, so the answer is in but the request must
    // still read as not done.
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
    // A function rather than a string, because the server's address is known only once the fixture
    // is running.
    std::string (*url)(const LocalHttpServer&);
    std::size_t limit;
    long status;
    const char* errorStart;
};

TEST_F(HttpTest, FailuresCompleteWithStatusAndErrorText) {
    // Status and error are separate: the 5000 byte body breaks the limit of 1000 and fails
    // although its status is 200. Where no HTTP answer came at all the status is 0. The refused
    // port names no error text, since an empty start matches anything; the check for a non-empty
    // error still applies to it.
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
        // rfind from position 0 can match only at the very start, so this is a prefix test.
        EXPECT_EQ(request->error().rfind(c.errorStart, 0), 0u) << request->error();
        EXPECT_FALSE(request->succeeded());
    }
}

TEST_F(HttpTest, AbortedRequestCallsNothingAndAWorldResetDropsLateAnswers) {
    Engine::HttpRequestOptions options;
    options.url = server.Url("/held");
    bool called = false;
    auto aborted = Engine::Http::Get(options, [&](const Engine::HttpRequest&) { called = true; });
    // Once the handler has arrived at the gate the request is surely in flight, so the abort
    // cannot come before it was sent.
    gate.WaitForArrivals(1);
    aborted->Abort();
    gate.Open();
    // An aborted request still becomes done; only its callback is left out.
    ASSERT_TRUE(RunFramesUntil([&] { return aborted->isDone(); }));
    EXPECT_FALSE(called);

    auto late = Engine::Http::Get(options, [&](const Engine::HttpRequest&) { called = true; });
    Engine::World::Reset();
    Engine::Http::WaitUntilIdle();
    // Gives a late answer frames in which it could be delivered; without them the checks below
    // would prove nothing.
    engine.RunFrames(3);
    EXPECT_FALSE(called);
    EXPECT_FALSE(late->isDone());
}

// An answer that reached the main thread's queue before the abort (a reset
// clears that queue before it aborts the requests) is not delivered after it.
TEST_F(HttpTest, AnAnswerAlreadyOnItsWayIsDroppedByAnAbort) {
    Engine::HttpRequestOptions options;
    options.url = server.Url("/hello");
    bool called = false;
    auto request = Engine::Http::Get(options, [&](const Engine::HttpRequest&) { called = true; });
    Engine::Http::WaitUntilIdle(); // answered and posted, not yet delivered
    Engine::Http::AbortAll();
    engine.RunFrames(3);
    EXPECT_FALSE(called);
    // Unlike the single Abort in the test above, the request stays not done even after frames have
    // run.
    EXPECT_FALSE(request->isDone());
}

TEST_F(HttpTest, TransportFailuresAreRetriedABoundedNumberOfTimes) {
    std::atomic<int> attempts = 0; // counted on the server's connection threads
    server.Get("/flaky", [&](const LocalHttpServer::Request&, LocalHttpServer::Response& res) {
        // Attempts 1 and 2 get no answer, attempt 3 does. One retry allows two attempts, so the
        // first request fails with the counter at 2.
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

    // The counter goes on from 2, so this request's first attempt is number 3 and succeeds. A
    // final count of 3 shows that no retry follows a success.
    options.retries = 3;
    auto retried = Engine::Http::Get(options);
    ASSERT_TRUE(RunFramesUntil([&] { return retried->isDone(); }));
    EXPECT_EQ(attempts.load(), 3);
    EXPECT_EQ(retried->text(), "third time");
}

TEST_F(HttpTest, RedirectsKeepCredentialsWithTheFirstOriginAndAreBounded) {
    // A second server has a port of its own, which makes it another origin on the same machine.
    // The path is /start, then /here on the first server, then /landing on this one.
    LocalHttpServer other;
    std::map<std::string, std::string> seen;
    other.Get("/landing", [&](const LocalHttpServer::Request& req, LocalHttpServer::Response& res) {
        seen = req.headers;
        res.body = "landed";
    });
    other.Start();
    std::atomic<int> sameHostCredentials{0};
    server.Get("/here", [&](const LocalHttpServer::Request& req, LocalHttpServer::Response& res) {
        if (req.Header("x-token") == "secret" && req.Header("authorization") == "Bearer b") ++sameHostCredentials;
        res.status = 307;
        res.location = other.Url("/landing");
    });
    server.Get("/start", [&](const LocalHttpServer::Request& req, LocalHttpServer::Response& res) {
        if (req.Header("x-token") == "secret" && req.Header("authorization") == "Bearer b") ++sameHostCredentials;
        res.status = 302;
        res.location = "/here"; // same origin first
    });
    server.Get("/loop", [&](const LocalHttpServer::Request&, LocalHttpServer::Response& res) {
        res.status = 301;
        res.location = server.Url("/loop");
    });

    Engine::HttpRequestOptions options;
    options.url = server.Url("/start");
    // Authorization is passed as an ordinary header and X-Token as a credential header; both must
    // stay behind at the change of origin, while Accept travels on.
    options.headers = {{"Accept", "text/plain"}, {"Authorization", "Bearer b"}};
    options.credentialHeaders = {{"X-Token", "secret"}};
    auto moved = Engine::Http::Get(options);
    ASSERT_TRUE(RunFramesUntil([&] { return moved->isDone(); }));
    EXPECT_TRUE(moved->succeeded()) << moved->error();
    EXPECT_EQ(moved->text(), "landed");
    // One hit each for /start and /here, both of which must have received the two credentials.
    EXPECT_EQ(sameHostCredentials.load(), 2);
    EXPECT_EQ(seen.count("x-token"), 0u);
    EXPECT_EQ(seen.count("authorization"), 0u);
    // Finding Accept under its lower-case key also shows that the two absence checks above look
    // for names in the spelling the map uses.
    EXPECT_EQ(seen["accept"], "text/plain");

    options.url = server.Url("/loop");
    auto looping = Engine::Http::Get(options);
    ASSERT_TRUE(RunFramesUntil([&] { return looping->isDone(); }));
    EXPECT_EQ(looping->error(), "too many redirects");
    // The first request plus one for each redirect followed; the redirect after that ends in the
    // error.
    EXPECT_EQ(server.hits("/loop"), 1 + Engine::Http::kMaxRedirects);

    options.url = server.Url("/start");
    options.followRedirects = false;
    auto kept = Engine::Http::Get(options);
    ASSERT_TRUE(RunFramesUntil([&] { return kept->isDone(); }));
    EXPECT_EQ(kept->statusCode(), 302);
    // With following turned off the redirect itself is the result, and it counts as an error like
    // other statuses outside success.
    EXPECT_EQ(kept->error(), "HTTP 302");
    // The map is declared after this server and so destroyed before it; stopping here ends the
    // handler's use of the map while it still exists.
    other.Stop();
}

TEST(HttpUrl, RedirectsNeverLeadFromHttpsToHttpOrOffTheWeb) {
    struct Case {
        const char* from;
        const char* to;
        const char* refused; // "" when followed
    };
    // Going up from http to https or across hosts is followed. The scheme decides, whatever its
    // letter case, so http on port 443 still counts as a step down from https.
    const Case cases[] = {
        {"https://a.test/x", "https://b.test/y", ""},
        {"http://a.test/x", "https://a.test/x", ""},
        {"http://a.test/x", "http://b.test:8080/", ""},
        {"https://a.test/x", "http://a.test/x", "redirect refused (from https to http)"},
        {"HTTPS://a.test/x", "http://a.test:443/x", "redirect refused (from https to http)"},
        {"https://a.test/x", "file:///etc/passwd", "redirect refused (only http and https are allowed)"},
        {"http://a.test/x", "ftp://a.test/x", "redirect refused (only http and https are allowed)"},
    };
    for (const Case& c : cases) EXPECT_EQ(Engine::Http::RefusedRedirect(c.from, c.to), c.refused) << c.from << " " << c.to;

    // Two URLs share an origin when scheme, host and port agree. The host ignores case, and a
    // missing port counts as 80 for http and 443 for https.
    EXPECT_TRUE(Engine::Http::SameOrigin("http://A.test/x", "http://a.test:80/y"));
    EXPECT_TRUE(Engine::Http::SameOrigin("https://a.test/x", "https://a.test:443/"));
    EXPECT_FALSE(Engine::Http::SameOrigin("http://127.0.0.1:1000/", "http://127.0.0.1:1001/"));
    EXPECT_FALSE(Engine::Http::SameOrigin("http://a.test/", "https://a.test/"));
    EXPECT_FALSE(Engine::Http::SameOrigin("http://a.test/", "http://b.test/"));
}

TEST(HttpUrl, OnlyHttpAndHttpsWithAHost) {
    EXPECT_TRUE(Engine::Http::IsAllowedUrl("http://127.0.0.1/a"));
    EXPECT_TRUE(Engine::Http::IsAllowedUrl("HTTPS://host/a?b=c"));
    // Covers a missing scheme, a missing host, other schemes and a space inside the path.
    for (const char* bad : {"", "http://", "https:///x", "file:///x", "javascript:alert(1)", "gopher://h/", "http://h/a b", "//h/x"})
        EXPECT_FALSE(Engine::Http::IsAllowedUrl(bad)) << bad;
}

} // namespace
