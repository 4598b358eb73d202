/*
 * Tests WebSocket against LocalWebSocketServer, over plain TCP and over TLS. The network works on
 * other threads, while callbacks reach a test only when a frame runs. RunUntil therefore
 * alternates frames with bounded waits, and the server's WaitFor covers what the other side has
 * received. Events records the callbacks of one socket, so a test can check their content, number
 * and order. The tests cover address parsing, message exchange, closing, failures, size and queue
 * limits, release, reset and certificate checks.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/LogSink.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "platform/net/NetTrust.h"
#include "platform/net/WebSocket.h"
#include "platform/net/local_websocket_server.h"
#include "platform/net/test_certificates.h"

namespace Engine {
namespace {

// What one socket reported, in order.
struct Events {
    int opens = 0;
    std::vector<std::string> texts;
    std::vector<std::vector<std::uint8_t>> binaries;
    // -1 means that onClosed has not run; tests use it both to wait for a close and to prove that
    // none was reported.
    int closedCode = -1;
    std::string closedReason;
    std::vector<std::string> errors;
    // Keeps the sequence across the kinds of event, which the separate lists cannot show.
    std::vector<std::string> order;

    // The callbacks keep a pointer to this object, so it has to outlive their use; the tests
    // declare Events before the socket.
    void Attach(WebSocket& socket) {
        socket.onOpen = [this] { ++opens, order.push_back("open"); };
        socket.onText = [this](const std::string& t) { texts.push_back(t), order.push_back("text"); };
        socket.onBinary = [this](const std::vector<std::uint8_t>& b) {
            binaries.push_back(b), order.push_back("binary");
        };
        socket.onClosed = [this](int code, const std::string& reason) {
            closedCode = code, closedReason = reason, order.push_back("closed");
        };
        socket.onError = [this](const std::string& e) { errors.push_back(e), order.push_back("error"); };
    }
};

// Runs frames until `done`, waiting (bounded) for the network between them.
bool RunUntil(const std::function<bool()>& done, int maxFrames = 400) {
    // With the defaults the waits add up to at most 400 * 0.25 = 100 seconds, so a lost event
    // fails the test instead of hanging it.
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        // Read before the frame, so that something posted while the frame runs counts as new and
        // the wait below does not sleep through it.
        const std::uint64_t seen = WebSocket::postedCount();
        FrameLoop::RunFrames(1);
        if (done()) return true;
        WebSocket::WaitForPosted(seen, 0.25);
    }
    return done();
}

TEST(WebSocketAddress, ReadsSchemesHostsPortsAndTargets) {
    struct Case {
        const char* url;
        bool ok;
        bool secure;
        const char* host;
        const char* port;
        const char* target;
    };
    // The accepted addresses show the defaults: port 443 for wss, 80 for ws, "/" as target, and
    // "/?q" when a query follows the host directly. Brackets around an IPv6 host are removed.
    // Ports 0 and 65536 lie just outside the valid range on either side.
    const Case cases[] = {
        {"ws://127.0.0.1:9001/game?x=1", true, false, "127.0.0.1", "9001", "/game?x=1"},
        {"wss://play.example", true, true, "play.example", "443", "/"},
        {"WS://host", true, false, "host", "80", "/"},
        {"ws://[::1]:81/a", true, false, "::1", "81", "/a"},
        {"ws://host?q", true, false, "host", "80", "/?q"},
        {"http://host/", false, false, "", "", ""},
        {"ws://", false, false, "", "", ""},
        {"ws://:80/", false, false, "", "", ""},
        {"ws://host:0/", false, false, "", "", ""},
        {"ws://host:65536/", false, false, "", "", ""},
        {"ws://host:8a/", false, false, "", "", ""},
        {"ws://user@host/", false, false, "", "", ""},
        {"ws://ho st/", false, false, "", "", ""},
        {"", false, false, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        WebSocketAddress a;
        ASSERT_EQ(WebSocket::ParseAddress(c.url, a), c.ok);
        // After a refusal the fields of `a` are not compared, so the empty strings in those rows
        // are only fillers.
        if (!c.ok) continue;
        EXPECT_EQ(a.secure, c.secure);
        EXPECT_EQ(a.host, c.host);
        EXPECT_EQ(a.port, c.port);
        EXPECT_EQ(a.target, c.target);
    }
}

class WebSocketTest : public ::testing::Test {
protected:
    void SetUp() override { server.Start(); }

    std::shared_ptr<WebSocket> OpenSocket(Events& events, const std::string& url) {
        auto socket = WebSocket::Create(url);
        // Attached before Open, so no event can come before its callback is set.
        events.Attach(*socket);
        socket->Open();
        return socket;
    }

    EngineTestScope engine;
    LocalWebSocketServer server;
};

TEST_F(WebSocketTest, OpensExchangesTextAndBytesAndClosesWithTheServersCode) {
    Events events;
    auto socket = OpenSocket(events, server.Url());
    // Sent before the connection opens: waits for it.
    EXPECT_TRUE(socket->SendText("early"));
    ASSERT_TRUE(RunUntil([&] { return events.opens == 1; }));
    EXPECT_TRUE(socket->SendBytes({0, 1, 2, 255}));
    // Needs no frames: the server receives on its own thread. Two frames mean that the early text
    // and the bytes have both arrived.
    ASSERT_TRUE(server.WaitFor([&] { return server.frames().size() == 2; }));
    const auto frames = server.frames();
    EXPECT_FALSE(frames[0].binary);
    EXPECT_EQ(frames[0].data, "early");
    EXPECT_TRUE(frames[1].binary);
    EXPECT_EQ(frames[1].bytes(), (std::vector<std::uint8_t>{0, 1, 2, 255}));

    server.SendText("hello");
    server.SendBinary({3, 0, 0, 0});
    // Messages keep their order, so once the binary one is here the text sent before it must be
    // here too.
    ASSERT_TRUE(RunUntil([&] { return events.binaries.size() == 1; }));
    EXPECT_EQ(events.texts, std::vector<std::string>{"hello"});
    EXPECT_EQ(events.binaries[0], (std::vector<std::uint8_t>{3, 0, 0, 0}));

    server.CloseWith(4001, "kicked");
    ASSERT_TRUE(RunUntil([&] { return events.closedCode != -1; }));
    EXPECT_EQ(events.closedCode, 4001);
    EXPECT_EQ(events.closedReason, "kicked");
    EXPECT_TRUE(events.errors.empty());
    EXPECT_EQ(events.order, (std::vector<std::string>{"open", "text", "binary", "closed"}));
    // After the close a send is refused through its return value.
    EXPECT_FALSE(socket->SendText("late"));
}

TEST_F(WebSocketTest, OwnCloseSendsTheCodeAndEndsWithClosed) {
    Events events;
    auto socket = OpenSocket(events, server.Url());
    ASSERT_TRUE(RunUntil([&] { return events.opens == 1; }));
    socket->Close(1000, "done");
    ASSERT_TRUE(RunUntil([&] { return events.closedCode != -1; }));
    EXPECT_EQ(events.closedCode, 1000);
    // The server records the code on its own thread, possibly after the client has reported its
    // close, hence the wait.
    EXPECT_TRUE(server.WaitFor([&] { return server.clientCloseCode() == 1000; }));
    EXPECT_TRUE(events.errors.empty());
}

TEST_F(WebSocketTest, FailuresEndWithOneError) {
    // The errors below are expected, so their log output is kept off the terminal.
    LogSink::SetTerminalEnabled(false);
    {
        SCOPED_TRACE("dropped connection");
        Events events;
        auto socket = OpenSocket(events, server.Url());
        ASSERT_TRUE(RunUntil([&] { return events.opens == 1; }));
        server.DropConnection();
        ASSERT_TRUE(RunUntil([&] { return !events.errors.empty(); }));
        EXPECT_EQ(events.closedCode, -1);
        // Gives a second error or a late close five more frames to show up before the count is
        // checked.
        engine.RunFrames(5);
        EXPECT_EQ(events.errors.size(), 1u);
    }
    {
        SCOPED_TRACE("the connection ends before the handshake");
        // Stays on for the rest of the test. The last block does not need the server, since its
        // address is refused for its scheme.
        server.RejectConnections(true);
        Events events;
        auto socket = OpenSocket(events, server.Url());
        ASSERT_TRUE(RunUntil([&] { return !events.errors.empty(); }));
        EXPECT_EQ(events.opens, 0);
    }
    {
        SCOPED_TRACE("refused address");
        Events events;
        auto socket = OpenSocket(events, "ftp://127.0.0.1/");
        ASSERT_TRUE(RunUntil([&] { return !events.errors.empty(); }));
        // The refusal arrives through onError like a network failure, so a caller has one place to
        // handle both.
        EXPECT_NE(events.errors[0].find("refused address"), std::string::npos);
    }
    LogSink::SetTerminalEnabled(true);
}

TEST_F(WebSocketTest, MessageSizeLimitIsSixteenMebibytesAndFourBytes) {
    Events events;
    auto socket = OpenSocket(events, server.Url());
    ASSERT_TRUE(RunUntil([&] { return events.opens == 1; }));
    // A message of exactly the limit must arrive whole; one byte more, below, must end in an error
    // without a second binary event.
    server.SendBinary(std::vector<std::uint8_t>(WebSocket::kMaxMessageBytes, 7));
    ASSERT_TRUE(RunUntil([&] { return events.binaries.size() == 1; }, 2000));
    EXPECT_EQ(events.binaries[0].size(), WebSocket::kMaxMessageBytes);
    EXPECT_TRUE(events.errors.empty());

    server.SendBinary(std::vector<std::uint8_t>(WebSocket::kMaxMessageBytes + 1, 7));
    ASSERT_TRUE(RunUntil([&] { return !events.errors.empty(); }, 2000));
    EXPECT_EQ(events.binaries.size(), 1u);
}

// A peer that floods large frames: what waits for the main thread stays
// bounded (reading pauses, the rest waits in the network and at the peer),
// and every frame arrives, in order and whole, once the game catches up.
TEST_F(WebSocketTest, AFloodingPeerIsHeldBackAndNothingIsLost) {
    // 512 KiB, so the limit of 1 MiB below equals two frames, and the 64 frames are far more than
    // the queue may hold.
    constexpr std::size_t kFrame = 512u << 10;
    constexpr int kFrames = 64; // 32 MiB in all
    constexpr std::size_t kLimit = 1u << 20;
    Events events;
    auto socket = WebSocket::Create(server.Url());
    // Set before Open, so the limit applies from the first message on.
    socket->maxQueuedBytes(kLimit);
    EXPECT_EQ(socket->maxQueuedBytes(), kLimit);
    events.Attach(*socket);
    socket->Open();
    ASSERT_TRUE(RunUntil([&] { return events.opens == 1; }));
    // Each frame is filled with its own index. The 64 values fit in a byte, so the checks at the
    // end can tell a lost or swapped frame.
    for (int i = 0; i < kFrames; ++i)
        server.SendBinary(std::vector<std::uint8_t>(kFrame, static_cast<std::uint8_t>(i)));

    std::size_t peak = 0;
    bool heldBack = false;
    for (int round = 0; round < 2000 && static_cast<int>(events.binaries.size()) < kFrames; ++round) {
        // No frame runs while the network fills the queue: the reader must stop by itself.
        for (int wait = 0; wait < 100 && !socket->readingPaused(); ++wait) {
            const std::uint64_t seen = WebSocket::postedCount();
            // Asked again after the counter was read: if the reader paused in between, its last
            // post is already counted and the wait would run its full half second. A wait without
            // a new post ends the filling too.
            if (socket->readingPaused() || !WebSocket::WaitForPosted(seen, 0.5)) break;
        }
        peak = std::max(peak, socket->queuedBytes());
        // Both must hold at once: the client has stopped reading, and the server still has frames
        // it could not write out.
        if (socket->readingPaused() && server.pendingWrites() > 0) heldBack = true;
        const std::uint64_t seen = WebSocket::postedCount();
        FrameLoop::RunFrames(1);
        if (socket->readingPaused()) WebSocket::WaitForPosted(seen, 0.5); // the reader resumes on its own thread
    }
    ASSERT_EQ(static_cast<int>(events.binaries.size()), kFrames);
    EXPECT_TRUE(heldBack) << "the peer's sends waited while the queue was full";
    // That is 1 MiB + 2 * 512 KiB = 2 MiB, well below the 32 MiB sent.
    EXPECT_LE(peak, kLimit + 2 * kFrame) << "the limit and the message that reached it";
    for (int i = 0; i < kFrames; ++i) {
        ASSERT_EQ(events.binaries[i].size(), kFrame) << i;
        EXPECT_EQ(events.binaries[i].front(), static_cast<std::uint8_t>(i));
        EXPECT_EQ(events.binaries[i].back(), static_cast<std::uint8_t>(i));
    }
    EXPECT_EQ(socket->queuedBytes(), 0u);
    EXPECT_TRUE(events.errors.empty());
}

TEST_F(WebSocketTest, AReleasedSocketSaysGoodbyeWithACloseFrameAndGoesQuietly) {
    Events events;
    auto socket = OpenSocket(events, server.Url());
    ASSERT_TRUE(RunUntil([&] { return events.opens == 1; }));
    // Observes the lifetime without extending it, since the test gives its own reference away on
    // the next line.
    std::weak_ptr<WebSocket> weak = socket;
    WebSocket::CloseAndRelease(std::move(socket), 4002, "bye");
    EXPECT_FALSE(weak.expired()) << "kept until the close is over";
    EXPECT_TRUE(server.WaitFor([&] { return server.clientCloseCode() == 4002; }));
    // The last reference goes only after the close is over, so frames keep running until then.
    ASSERT_TRUE(RunUntil([&] { return weak.expired(); }));
    EXPECT_EQ(events.closedCode, -1) << "no callback after the release";
    EXPECT_TRUE(events.errors.empty());
    EXPECT_TRUE(server.WaitFor([&] { return WebSocket::activeCount() == 0; }));
}

TEST_F(WebSocketTest, WorldResetStopsConnectionsAndDropsTheirEvents) {
    Events events;
    auto socket = OpenSocket(events, server.Url());
    ASSERT_TRUE(RunUntil([&] { return events.opens == 1; }));
    // Read before the send, so the message cannot be posted unnoticed. No frame runs between its
    // arrival and the reset, so its event is still undelivered when the reset comes.
    const std::uint64_t seen = WebSocket::postedCount();
    server.SendText("before the reset");
    ASSERT_TRUE(WebSocket::WaitForPosted(seen, 5.0)); // on its way to the main thread
    World::Reset();
    Clock::UseSimulated();
    EXPECT_EQ(WebSocket::activeCount(), 0);
    EXPECT_EQ(socket->state(), WebSocket::State::Ended);
    // Would deliver the old text if its event had survived the reset.
    engine.RunFrames(3);
    EXPECT_TRUE(events.texts.empty());
    EXPECT_FALSE(socket->SendText("after"));
}

class SecureWebSocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(certs.ok()) << "openssl could not make the test certificates";
        server = std::make_unique<LocalWebSocketServer>(certs.serverCert(), certs.serverKey());
        server->Start();
    }

    EngineTestScope engine;
    TestCertificates certs;
    // Built in SetUp, after the check that the certificate files could be made.
    std::unique_ptr<LocalWebSocketServer> server;
};

TEST_F(SecureWebSocketTest, TrustedCertificateOpensAndItsHostMustMatch) {
    NetTrust::SetTestCaFile(certs.caFile());
    {
        Events events;
        auto socket = WebSocket::Create(server->Url("localhost"));
        events.Attach(*socket);
        socket->Open();
        // Also stops at an error, so a failed open is reported at once with its text instead of
        // after the full wait.
        ASSERT_TRUE(RunUntil([&] { return events.opens == 1 || !events.errors.empty(); }));
        ASSERT_EQ(events.opens, 1) << (events.errors.empty() ? "" : events.errors[0]);
        socket->SendText("secret");
        ASSERT_TRUE(server->WaitFor([&] { return server->frames().size() == 1; }));
        EXPECT_EQ(server->frames()[0].data, "secret");
    }
    LogSink::SetTerminalEnabled(false);
    {
        SCOPED_TRACE("the certificate names localhost, the address is 127.0.0.1");
        Events events;
        // Same server and same trusted authority as above; only the host name differs, so the name
        // check must cause the failure.
        auto socket = WebSocket::Create(server->Url("127.0.0.1"));
        events.Attach(*socket);
        socket->Open();
        ASSERT_TRUE(RunUntil([&] { return !events.errors.empty(); }));
        EXPECT_EQ(events.opens, 0);
    }
    {
        SCOPED_TRACE("an authority nobody trusts");
        // Uses "localhost" again, so the name matches and only the missing trust is left to fail.
        NetTrust::SetTestCaFile({});
        Events events;
        auto socket = WebSocket::Create(server->Url("localhost"));
        events.Attach(*socket);
        socket->Open();
        ASSERT_TRUE(RunUntil([&] { return !events.errors.empty(); }));
        EXPECT_EQ(events.opens, 0);
    }
    LogSink::SetTerminalEnabled(true);
}

} // namespace
} // namespace Engine
