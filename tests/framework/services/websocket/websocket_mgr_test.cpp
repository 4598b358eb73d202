/*
 * Drives the websocket manager against a server in the same process and checks framing, incoming
 * frames, reconnecting, closing and certificate host checks. The fixture listens on the global
 * event system and stores what arrives in plain members, which the tests compare with what the
 * server saw. Socket results reach those members only while engine frames run, so a test acts,
 * runs frames until a condition holds, and then asserts. Checks on the server's side wait on the
 * server instead, since it works apart from the frames.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/foundation/core/EngineEventID.h"
#include "framework/foundation/core/EventSystem.h"
#include "framework/services/websocket/WebsocketMgr.h"
#include "platform/engine/LogSink.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "platform/net/NetTrust.h"
#include "platform/net/WebSocket.h"
#include "platform/net/local_websocket_server.h"
#include "platform/net/test_certificates.h"

namespace Ostrel {
namespace {

class WebsocketMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::LogSink::SetTerminalEnabled(false);
        auto& events = EventSystem::S();
        // The listeners are in place before the server starts, so no event of a connection can
        // come too early to be recorded.
        events.Register(EngineEventID::OnWebSocketOpen, m_OnOpen);
        events.Register(EngineEventID::OnWebsocketStringMsg, m_OnText);
        events.Register(EngineEventID::OnWebsocketBinaryRecv, m_OnBinary);
        events.Register(EngineEventID::OnWebsocketError, m_OnError);
        server.Start();
    }
    void TearDown() override {
        auto& events = EventSystem::S();
        events.UnRegister(EngineEventID::OnWebSocketOpen, m_OnOpen);
        events.UnRegister(EngineEventID::OnWebsocketStringMsg, m_OnText);
        events.UnRegister(EngineEventID::OnWebsocketBinaryRecv, m_OnBinary);
        events.UnRegister(EngineEventID::OnWebsocketError, m_OnError);
        Engine::LogSink::SetTerminalEnabled(true);
    }

    // Frames until `done`, waiting (bounded) for the network between them.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 400) {
        // A condition that already holds costs no frame. With the default of 400 rounds and at
        // most 0.25 s of waiting in each, a condition that never holds gives up after about 100 s
        // of waiting.
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            // The count is taken before the frame runs. If it were taken afterwards, something
            // posted during the frame would already be included, and the wait below could sit out
            // its full time for news that had come.
            const std::uint64_t seen = Engine::WebSocket::postedCount();
            engine.RunFrames(1);
            if (done()) return true;
            Engine::WebSocket::WaitForPosted(seen, 0.25);
        }
        return done();
    }

    WebsocketMgr* ConnectAndOpen() {
        WebsocketMgr* mgr = WebsocketMgr::S();
        // Compares with the count at entry rather than with 1, so the helper also works in a test
        // that has already seen an open.
        const int before = opens.size();
        mgr->Connect(server.Url());
        EXPECT_TRUE(RunUntil([&] { return static_cast<int>(opens.size()) > before; }));
        return mgr;
    }

    // Members are destroyed in reverse order, so the server goes before the engine scope.
    Engine::EngineTestScope engine;
    LocalWebSocketServer server;
    std::vector<int> opens;
    std::vector<std::string> texts;
    std::vector<Bytes> binaries;
    int errors = 0;

private:
    // The listeners are members so that TearDown can pass UnRegister the same objects that SetUp
    // registered. They capture the fixture and must not stay registered after it ends.
    OnEvent m_OnOpen{[this](int, const Args& a) { opens.push_back(*ArgAs<int>(a, 0)); }};
    OnEvent m_OnText{[this](int, const Args& a) { texts.push_back(*ArgAs<std::string>(a, 0)); }};
    OnEvent m_OnBinary{[this](int, const Args& a) { binaries.push_back(*ArgAs<Bytes>(a, 0)); }};
    OnEvent m_OnError{[this](int, const Args&) { ++errors; }};
};

TEST_F(WebsocketMgrTest, NotConnectedSendsNothingAndTakesNoId) {
    WebsocketMgr* mgr = WebsocketMgr::S();
    EXPECT_FALSE(mgr->connected());
    mgr->SendMsg("text");
    EXPECT_FALSE(mgr->SendMsg(1, 2, 3, Bytes{1}));
    EXPECT_FALSE(mgr->SendMsg("C1020304", Bytes{1}));
    EXPECT_FALSE(mgr->SendNotify("C1020304", Bytes{1}));
    // Refused sends leave the counter at 0, so the first message that does go out gets id 1.
    EXPECT_EQ(mgr->mid(), 0u);
    // No address anywhere (the sample settings have none): nothing opens.
    mgr->Connect("");
    EXPECT_FALSE(mgr->connected());
}

TEST_F(WebsocketMgrTest, BinarySendsCarryFramedMessagesWithIdsThatRound) {
    WebsocketMgr* mgr = ConnectAndOpen();
    EXPECT_EQ(opens, std::vector<int>{1});
    EXPECT_EQ(mgr->cacheUri(), server.Url());

    ASSERT_TRUE(mgr->SendMsg(1, 2, 0x0304, Bytes{7, 8, 9}));
    ASSERT_TRUE(mgr->SendNotify("C1020304", Bytes{7, 8, 9}));
    ASSERT_TRUE(mgr->SendMsg("C1020304", Bytes{}));
    // A route that does not read: nothing sent, no id taken.
    EXPECT_FALSE(mgr->SendMsg("C10", Bytes{1}));
    // Main id 256 takes id 4 and fails.
    EXPECT_FALSE(mgr->SendMsg(0, 256, 0, Bytes{}));
    EXPECT_EQ(mgr->mid(), 4u);
    mgr->SendMsg("plain text");
    // Id 4 was used up without a frame and the text frame took no id, so from here a frame's index
    // is again its id minus one. The total is 3 binary, 1 text, 249 and 1 more, which makes 254.
    for (int i = 0; i < 249; ++i) mgr->SendMsg(0, 1, 0, Bytes{}); // ids 5..253
    ASSERT_TRUE(mgr->SendMsg(0, 1, 0, Bytes{}));                  // the 254th id: 1 again

    ASSERT_TRUE(server.WaitFor([&] { return server.frames().size() == 254; }));
    const auto frames = server.frames();
    // Byte 0 is the frame type and byte 3 holds the body length, here 8: the id, four bytes of
    // route and three of payload. In 0x21 the high digit is the kind (2 for a message, 3 for a
    // notification) and the low digit is the first route number. The route text "C1020304" reads
    // as 1, 02 and 0304, giving the same bytes as the numeric call.
    EXPECT_EQ(frames[0].bytes(), (Bytes{0, 0, 0, 8, 1, 0x21, 0x02, 0x03, 0x04, 7, 8, 9}));
    EXPECT_EQ(frames[1].bytes(), (Bytes{0, 0, 0, 8, 2, 0x31, 0x02, 0x03, 0x04, 7, 8, 9}));
    EXPECT_EQ(frames[2].bytes(), (Bytes{0, 0, 0, 5, 3, 0x21, 0x02, 0x03, 0x04}));
    EXPECT_FALSE(frames[3].binary);
    EXPECT_EQ(frames[3].data, "plain text");
    EXPECT_EQ(frames[4].bytes()[4], 5);
    EXPECT_EQ(frames[252].bytes()[4], 253);
    EXPECT_EQ(frames[253].bytes()[4], 1);
}

TEST_F(WebsocketMgrTest, IncomingFramesOfAnyShapeKeepTheConnection) {
    WebsocketMgr* mgr = ConnectAndOpen();
    server.SendText("hi");
    server.SendBinary({3, 0, 0, 0});                                    // heartbeat: answered, no event
    for (std::size_t n = 0; n < 4; ++n) server.SendBinary(Bytes(n, 0)); // shorter than a header
    // The smallest complete body has 5 bytes, an id and four of route, so lengths 0 to 4 all fall
    // short although the header states them correctly.
    for (std::size_t n = 0; n < 5; ++n) {                               // data bodies without a message
        Bytes frame{0, 0, 0, static_cast<std::uint8_t>(n)};
        frame.resize(4 + n, 0x21);
        server.SendBinary(frame);
    }
    server.SendBinary({0, 0, 0, 5, 1, 0x71, 0, 0, 0});              // kind 7: no message
    server.SendBinary({0, 0, 0, 6, 1, 0x11, 0x0A, 0x01, 0x02, 42}); // a response
    server.SendBinary({9, 0, 0, 2, 5, 6});                          // unknown type: passes on
    // Frames arrive in order, so once the last two have been delivered the malformed ones before
    // them have been handled too. The two extra frames then give an unexpected event a chance to
    // show.
    ASSERT_TRUE(RunUntil([&] { return binaries.size() == 2; }));
    engine.RunFrames(2);
    EXPECT_EQ(texts, std::vector<std::string>{"hi"});
    ASSERT_EQ(binaries.size(), 2u);
    EXPECT_EQ(binaries[0], (Bytes{1, 0x11, 0x0A, 0x01, 0x02, 42}));
    EXPECT_EQ(binaries[1], (Bytes{5, 6}));
    EXPECT_TRUE(mgr->connected());
    EXPECT_EQ(errors, 0);
    // The client has sent nothing else, so the heartbeat's answer must be the server's first
    // frame.
    ASSERT_TRUE(server.WaitFor([&] { return !server.frames().empty(); }));
    EXPECT_EQ(server.frames()[0].bytes(), (Bytes{3, 0, 0, 0}));
}

TEST_F(WebsocketMgrTest, ConnectWhileConnectedIsIgnoredAndACloseDoesNotReconnect) {
    WebsocketMgr* mgr = ConnectAndOpen();
    mgr->Connect("ws://127.0.0.1:1/");
    EXPECT_EQ(mgr->cacheUri(), server.Url());

    server.CloseWith(4000, "bye");
    ASSERT_TRUE(RunUntil([&] { return !mgr->connected(); }));
    // Three seconds is well past the first retry delay of 1 s, so a reconnect would have shown by
    // now.
    engine.AdvanceSeconds(3.0);
    EXPECT_FALSE(mgr->connected());
    EXPECT_FALSE(mgr->reconnectPending());
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(server.connections(), 1);
}

TEST_F(WebsocketMgrTest, ErrorsReconnectToTheCachedAddressWithABackOff) {
    WebsocketMgr* mgr = ConnectAndOpen();

    server.DropConnection();
    ASSERT_TRUE(RunUntil([&] { return errors == 1; }));
    EXPECT_FALSE(mgr->connected());
    EXPECT_TRUE(mgr->reconnectPending());
    engine.AdvanceSeconds(0.9);
    EXPECT_FALSE(mgr->connected());
    // The total is now 1.05 s, just past the 1 s delay. The manager counts as connected once an
    // attempt starts, so the open event is awaited separately.
    engine.AdvanceSeconds(0.15);
    EXPECT_TRUE(mgr->connected());
    ASSERT_TRUE(RunUntil([&] { return opens.size() == 2; }));
    EXPECT_EQ(opens.back(), 2);
    EXPECT_TRUE(server.WaitFor([&] { return server.connections() == 2; }));

    // Every connection fails: each failure waits twice as long, up to 30 s.
    server.RejectConnections(true);
    server.DropConnection();
    ASSERT_TRUE(RunUntil([&] { return errors == 2; }));
    // The successful open put the delay back to 1 s, so the series starts there. Doubling 16 would
    // give 32, which is cut to 30, and the second 30 shows that the limit holds.
    const float expected[] = {1, 2, 4, 8, 16, 30, 30};
    for (float delay : expected) {
        SCOPED_TRACE(delay);
        ASSERT_FALSE(mgr->connected());
        const int before = errors;
        engine.AdvanceSeconds(delay - 0.1);
        EXPECT_FALSE(mgr->connected());
        // The attempt starts within the next 0.1 s; a rejected one can end a
        // frame later, so look after every frame.
        bool attempted = false;
        for (int frame = 0; frame < 12 && !attempted; ++frame) {
            engine.RunFrames(1);
            attempted = mgr->connected() || errors > before;
        }
        ASSERT_TRUE(attempted);
        // The next wait starts from this failure, so it has to be seen before the loop measures
        // another delay.
        ASSERT_TRUE(RunUntil([&] { return errors == before + 1; }));
    }

    // The server takes connections again: the next attempt opens, and the
    // delay is 1 s again.
    server.RejectConnections(false);
    // The last rejected attempt left a 30 s wait pending, and this steps just past it.
    engine.AdvanceSeconds(30.05);
    ASSERT_TRUE(RunUntil([&] { return opens.size() == 3; }));
    EXPECT_EQ(mgr->retryDelay(), WebsocketMgr::kFirstRetrySeconds);
}

TEST_F(WebsocketMgrTest, DestroySocketSendsNoEventAndDropsAWaitingReconnect) {
    WebsocketMgr* mgr = ConnectAndOpen();
    server.DropConnection();
    ASSERT_TRUE(RunUntil([&] { return errors == 1; }));
    ASSERT_TRUE(mgr->reconnectPending());
    mgr->DestroySocket();
    EXPECT_FALSE(mgr->reconnectPending());
    engine.AdvanceSeconds(2.0);
    EXPECT_FALSE(mgr->connected());

    // An empty address falls back to the cached one, which DestroySocket leaves in place.
    mgr->Connect("");
    ASSERT_TRUE(RunUntil([&] { return opens.size() == 2; }));
    mgr->DestroySocket();
    // The server is told with a close frame, not a dropped connection.
    ASSERT_TRUE(server.WaitFor([&] { return server.clientCloseCode() == 1000; }));
    ASSERT_TRUE(server.WaitFor([&] { return !server.connected(); }));
    engine.RunFrames(3);
    // The one error is from the dropped connection at the start; neither DestroySocket call adds
    // another.
    EXPECT_EQ(errors, 1);
    EXPECT_FALSE(mgr->connected());
}

TEST_F(WebsocketMgrTest, AReconnectClosesTheOldConnectionWithACloseFrame) {
    WebsocketMgr* mgr = ConnectAndOpen();
    mgr->ReConnect();
    // No frame has run since the call, so ReConnect raises this error itself before it returns.
    EXPECT_EQ(errors, 1);
    EXPECT_FALSE(mgr->connected());
    ASSERT_TRUE(server.WaitFor([&] { return server.clientCloseCode() == 1000; }));
    engine.AdvanceSeconds(1.05);
    ASSERT_TRUE(RunUntil([&] { return opens.size() == 2; }));
    // The server counts a connection after its answer has gone out, so the
    // client may see the open first.
    EXPECT_TRUE(server.WaitFor([&] { return server.connections() == 2; }));
    EXPECT_EQ(errors, 1) << "the old connection's end raises nothing";
}

TEST_F(WebsocketMgrTest, SecureAddressWhoseHostDoesNotMatchIsAnError) {
    TestCertificates certs;
    ASSERT_TRUE(certs.ok());
    LocalWebSocketServer secure(certs.serverCert(), certs.serverKey());
    secure.Start();
    Engine::NetTrust::SetTestCaFile(certs.caFile());
    WebsocketMgr* mgr = WebsocketMgr::S();
    mgr->Connect(secure.Url("127.0.0.1"));
    ASSERT_TRUE(RunUntil([&] { return errors == 1; }));
    EXPECT_TRUE(opens.empty());
    mgr->Destroy();

    mgr->Connect(secure.Url("localhost"));
    // Also stops on a further error, so a refused connection fails the next check at once instead
    // of using up all the frames.
    ASSERT_TRUE(RunUntil([&] { return opens.size() == 1 || errors > 1; }));
    // The failed attempt took no number, so the first connection that opens is still 1.
    EXPECT_EQ(opens, std::vector<int>{1});
    mgr->Destroy();
}

} // namespace
} // namespace Ostrel
