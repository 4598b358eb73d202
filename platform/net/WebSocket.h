// A websocket client (ws:// and wss://) on Boost.Beast, one I/O thread per
// connection, its events handed to the main thread.
//
//   auto socket = Engine::WebSocket::Create("wss://game.example/ws");
//   socket->keepAlivePings(true);
//   socket->onOpen = [] { ... };
//   socket->onText = [](const std::string& text) { ... };
//   socket->onBinary = [](const std::vector<std::uint8_t>& bytes) { ... };
//   socket->onClosed = [](int code, const std::string& reason) { ... };
//   socket->onError = [](const std::string& reason) { ... };
//   socket->Open();
//   socket->SendText("hi");  socket->SendBytes({3, 0, 0, 0});
//   socket->Close();
//
// Events run on the main thread at the start of a frame
// (FrameLoop::PostToMainThread), in the order they happened: open, then
// messages, then exactly one of closed (the peer's close frame, or our own
// Close) or error (the address, the connection, the TLS check or the
// transport failed, the peer dropped the connection, or a message exceeded
// kMaxMessageBytes). Nothing is delivered after that one.
//
// Sends before the connection opens wait for it; sends after the end are
// dropped (false). wss verifies the server's certificate chain and host name
// (plus NetTrust's test authority). Keep-alive pings: with the switch on,
// the client pings an idle connection and treats a silent peer as an error.
//
// Received messages wait for the main thread in a queue bounded in bytes
// (maxQueuedBytes): while it is full the client reads nothing more, so a
// flooding peer is held back by the network instead of growing the process.
//
// Destroying the last reference stops the connection at once (no event);
// CloseAndRelease says goodbye with a close frame first. An
// engine world reset stops every connection and drops their undelivered
// events, so nothing of one test reaches the next.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

struct WebSocketAddress {
    bool secure = false;
    std::string host;
    std::string port;   // "80" / "443" when the address has none
    std::string target; // path and query, "/" at least
};

class WebSocket {
public:
    // A message (text or binary) larger than this ends the connection with an error.
    static constexpr std::size_t kMaxMessageBytes = (16u << 20) + 4u;
    // With keep-alive pings: a connection silent for half of this is pinged,
    // one silent for all of it is dropped with an error.
    static constexpr double kIdleSeconds = 15.0;
    static constexpr double kHandshakeSeconds = 15.0;
    // How long a peer has to answer our close frame.
    static constexpr double kCloseSeconds = 2.0;
    // Received messages waiting for the main thread may hold this many bytes;
    // then reading pauses (the peer's sends wait in the network) until the
    // main thread has taken enough of them. One message may exceed it.
    static constexpr std::size_t kDefaultMaxQueuedBytes = 8u << 20;

    enum class State { Created, Connecting, Open, Ended };

    static std::shared_ptr<WebSocket> Create(std::string url);
    ~WebSocket();
    WebSocket(const WebSocket&) = delete;
    WebSocket& operator=(const WebSocket&) = delete;

    // ws://host[:port][/path] or wss://...; false for anything else.
    static bool ParseAddress(const std::string& url, WebSocketAddress& out);

    const std::string& url() const { return m_Url; }
    bool keepAlivePings() const { return m_KeepAlivePings; }
    // Before Open only.
    void keepAlivePings(bool on) { m_KeepAlivePings = on; }

    std::function<void()> onOpen;
    std::function<void(const std::string&)> onText;
    // The message is handed over: a callback may keep it without a copy.
    std::function<void(std::vector<std::uint8_t>)> onBinary;
    std::function<void(int code, const std::string& reason)> onClosed;
    std::function<void(const std::string& reason)> onError;

    // Before Open only.
    void maxQueuedBytes(std::size_t bytes);
    std::size_t maxQueuedBytes() const;
    // Bytes of received messages not yet delivered, and whether reading is
    // paused for them (any thread).
    std::size_t queuedBytes() const;
    bool readingPaused() const;

    // Starts connecting (once). A bad address reports an error.
    void Open();
    // Sends a close frame (or stops connecting); `onClosed` follows. On a
    // socket never opened it only ends it, without an event.
    void Close(int code = 1000, const std::string& reason = {});
    // For an owner that lets go of an open connection: sends the close frame
    // and keeps the connection until the peer answers it, kCloseSeconds pass,
    // or a world reset; none of its callbacks runs from now on.
    static void CloseAndRelease(std::shared_ptr<WebSocket> socket, int code = 1000, const std::string& reason = {});
    bool SendText(std::string text);
    bool SendBytes(std::vector<std::uint8_t> bytes);

    // As the I/O thread sees it (any thread).
    State state() const { return m_State.load(); }

    // Stops every connection and waits for their threads (world reset, exit).
    static void CloseAll();
    // Events handed to the main thread so far (any thread), and a bounded
    // wait for one more than `seen`: tests wait for the network this way, then
    // run a frame.
    static std::uint64_t postedCount();
    static bool WaitForPosted(std::uint64_t seen, double maxSeconds);
    // Connections whose I/O thread still runs.
    static int activeCount();

    struct Impl;

private:
    explicit WebSocket(std::string url);
    void Deliver(int kind, int code, std::string text, std::vector<std::uint8_t> bytes);
    // The main thread is done with `held` bytes of a delivered message.
    void Consumed(std::size_t held);
    // A released socket's close ended: the registry lets it go.
    void Release();

    std::string m_Url;
    bool m_KeepAlivePings = true;
    bool m_Ended = false; // main thread: the closing event was delivered
    bool m_Lingering = false; // main thread: kept by the registry until its close ends
    bool m_Muted = false;     // main thread: released by its owner, no callback runs
    std::atomic<State> m_State{State::Created};
    std::weak_ptr<WebSocket> m_Self;
    std::unique_ptr<Impl> m_Impl;
};

} // namespace Engine
