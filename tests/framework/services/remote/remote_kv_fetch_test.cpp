/*
 * Checks how a single remote value is fetched by key: the address and headers of the request, what
 * happens on redirects and dropped connections, and which answers reach the callback. Fetch issues
 * the request against a local server and steps frames until it must have ended, returning whatever
 * the callback received. Each test installs its own handler for the same path before it fetches.
 * Failures show up as an empty result plus, for some of them, one error line in the captured log.
 */
#include <atomic>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/foundation/kit/CustomExtensions.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "platform/net/local_http_server.h"
#include "tests/framework/foundation/log_capture.h"

namespace Ostrel {
namespace {

// Application, channel and key, in that order, matching the arguments that Fetch passes.
const char* const kPath = "/v1/kv/corbell/gp/key_a";

// The retry delay is a static of CustomExtensions. It is set to 0 so that repeated attempts follow
// without a wait, and restored afterwards because other tests share it.
class RemoteKvFetchTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_OldDelay = CustomExtensions::remoteConfRetryDelaySeconds;
        CustomExtensions::remoteConfRetryDelaySeconds = 0;
        server.Start();
    }
    void TearDown() override {
        // Comes before the members are destroyed, so no request is left running against a server
        // that is going away.
        Engine::Http::AbortAll();
        CustomExtensions::remoteConfRetryDelaySeconds = m_OldDelay;
    }
    // Fetches "key_a" and runs frames until the request has come back.
    std::vector<std::string> Fetch() {
        // A list rather than one string, so a test can tell no call (empty) from one call and from
        // a repeated one.
        std::vector<std::string> values;
        // The callback refers to the local list, so the request has to be over before this method
        // returns; the loop below sees to that.
        CustomExtensions::FetchRemoteConfParams(
            "corbell", "key_a", Ostrel::Run<std::string>([&values](std::string v) { values.push_back(v); }), "gp",
            server.Url(""), {{"X-Token", "t1"}});
        // One round is not enough: a retry or a redirect starts a new request after the previous
        // one has ended. Twenty rounds leave ample room for the longest case, one attempt and
        // three retries.
        for (int i = 0; i < 20; ++i) {
            Engine::Http::WaitUntilIdle();
            engine.RunFrames(1);
        }
        return values;
    }

    Engine::EngineTestScope engine;
    testing::LogCapture log;
    LocalHttpServer server;
    double m_OldDelay = 0;
};

TEST_F(RemoteKvFetchTest, RequestAddressHeadersAndOptions) {
    // The arguments come as application, key, channel, but the address has the channel before the
    // key. Nothing is sent here; only the options are built.
    const auto options = CustomExtensions::GetRequestHelper_GetRemoteConf("app", "k", "ch", "https://kv.example.org",
                                                                          {{"X-Token", "t1"}});
    EXPECT_EQ(options.url, "https://kv.example.org/v1/kv/app/ch/k");
    EXPECT_EQ(options.timeoutSeconds, 15.0);
    EXPECT_EQ(options.retries, 3);
    // The token is kept apart from the ordinary headers. That separation is what allows a redirect
    // to drop it and still pass on the content type.
    const std::vector<std::pair<std::string, std::string>> headers{{"Content-Type", "application/json"}};
    EXPECT_EQ(options.headers, headers);
    const std::vector<std::pair<std::string, std::string>> credentials{{"X-Token", "t1"}};
    EXPECT_EQ(options.credentialHeaders, credentials);

    std::string token, type;
    server.Get(kPath, [&](const LocalHttpServer::Request& req, LocalHttpServer::Response& res) {
        token = req.Header("x-token");
        type = req.Header("content-type");
        res.body = R"({"success": true, "msg": "", "data": {"app": "corbell", "k": "key_a", "ns": "gp", "v": "42"}})";
    });
    // Both kinds of headers must arrive at the server, and the callback gets the bare "v" of the
    // answer, not the JSON around it.
    EXPECT_EQ(Fetch(), std::vector<std::string>{"42"});
    EXPECT_EQ(token, "t1");
    EXPECT_EQ(type, "application/json");
}

TEST_F(RemoteKvFetchTest, ARedirectToAnotherHostGetsNoCredentials) {
    LocalHttpServer other;
    // Starts as "unset" so that the final check for an empty token also proves that the landing
    // handler ran and found no such header.
    std::string token = "unset", type;
    other.Get("/landing", [&](const LocalHttpServer::Request& req, LocalHttpServer::Response& res) {
        token = req.Header("x-token");
        type = req.Header("content-type");
        res.body = R"({"success": true, "data": {"v": "moved"}})";
    });
    other.Start();
    // The first server answers with nothing but the new location, so the value "moved" can only
    // have come from the second one.
    server.Get(kPath, [&](const LocalHttpServer::Request&, LocalHttpServer::Response& res) {
        res.status = 302;
        res.location = other.Url("/landing");
    });
    EXPECT_EQ(Fetch(), std::vector<std::string>{"moved"});
    EXPECT_EQ(other.hits("/landing"), 1);
    EXPECT_EQ(token, "");
    EXPECT_EQ(type, "application/json");
    other.Stop();
}

// Three outcomes are told apart. A value is delivered. A well-formed answer without a usable value
// ends silently. A failed request or an answer of the wrong shape logs one error. Missing "data"
// belongs to the silent group, whereas "data" as an array is a wrong shape, and so is "success"
// given as text.
TEST_F(RemoteKvFetchTest, OnlyASuccessfulAnswerWithAValueReachesTheCallback) {
    struct Case {
        const char* what;
        int status;
        std::string body;
        bool called;
        const char* logged; // a part of the one error line, or "" for none
    } cases[] = {
        {"success", 200, R"({"success": true, "data": {"v": "on"}})", true, ""},
        {"success false", 200, R"({"success": false, "data": {"v": "on"}})", false, ""},
        {"empty v", 200, R"({"success": true, "data": {"v": ""}})", false, ""},
        {"no data", 200, R"({"success": true})", false, ""},
        {"404", 404, "missing", false, "404 >>> HTTP 404"},
        {"no JSON", 200, "<html>", false, "remote conf :"},
        {"wrong shape", 200, R"({"success": "yes", "data": {"v": "on"}})", false, "remote conf :"},
        {"data no object", 200, R"({"success": true, "data": [1]})", false, "remote conf :"},
        {"an array", 200, "[1, 2]", false, "remote conf :"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The count starts anew for each case, or the errors of earlier cases would add up.
        log.Clear();
        server.Get(kPath, [&c](const LocalHttpServer::Request&, LocalHttpServer::Response& res) {
            res.status = c.status;
            res.body = c.body;
        });
        const auto values = Fetch();
        EXPECT_EQ(values.size(), c.called ? 1u : 0u);
        if (std::string(c.logged).empty()) {
            EXPECT_EQ(log.CountOfType(Engine::LogKind::Error), 0);
        } else {
            EXPECT_EQ(log.Count(c.logged), 1);
        }
    }
}

TEST_F(RemoteKvFetchTest, HangUpsAreRetriedThreeTimes) {
    // Atomic because the handler changes it while the test waits, and the handler need not run on
    // the test's thread.
    std::atomic<int> attempts{0};
    server.Get(kPath, [&](const LocalHttpServer::Request&, LocalHttpServer::Response& res) {
        // Attempts 1 and 2 are cut off and the third is answered, which still leaves one retry
        // unused.
        if (++attempts <= 2) {
            res.status = 0; // close without an answer
            return;
        }
        res.body = R"({"success": true, "data": {"v": "third"}})";
    });
    EXPECT_EQ(Fetch(), std::vector<std::string>{"third"});
    EXPECT_EQ(attempts.load(), 3);

    // Starting at -100 keeps the counter below the limit of 2 for all attempts; four increments
    // end at -96.
    attempts = -100; // every attempt hangs up: 1 + 3 retries, then one error line
    EXPECT_TRUE(Fetch().empty());
    EXPECT_EQ(attempts.load(), -96);
    // The log is not cleared between the two fetches, so this also shows that the retries of the
    // first one, which succeeded in the end, logged no error.
    EXPECT_EQ(log.CountOfType(Engine::LogKind::Error), 1);
}

TEST_F(RemoteKvFetchTest, AThrowingCallbackIsLogged) {
    server.Get(kPath, [](const LocalHttpServer::Request&, LocalHttpServer::Response& res) {
        res.body = R"({"success": true, "data": {"v": "x"}})";
    });
    // Called directly because Fetch brings its own callback, which does not throw.
    CustomExtensions::FetchRemoteConfParams(
        "corbell", "key_a", Ostrel::Run<std::string>([](std::string) { throw std::runtime_error("bad value"); }), "gp",
        server.Url(""), {});
    for (int i = 0; i < 20; ++i) {
        Engine::Http::WaitUntilIdle();
        engine.RunFrames(1);
    }
    // The exception is caught on the way out of the callback and logged with the same prefix as a
    // malformed answer, so it does not escape into the frame loop.
    EXPECT_EQ(log.Count("remote conf :bad value"), 1);
}

} // namespace
} // namespace Ostrel
