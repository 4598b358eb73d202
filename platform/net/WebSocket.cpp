/*
 * Runs each websocket connection on its own I/O thread and hands what happens there to the main
 * thread as small numbered events. A public call posts work into the connection's io_context; a
 * chain of asynchronous steps resolves, connects, optionally does TLS, shakes hands, then reads
 * and writes. Results go back through the post function built in Open, which queues a closure that
 * ends in Deliver and then the user's callback. The process-wide registry ties the connections
 * together: its generation number decides whether an event still counts, and its mutex must not be
 * held while a thread is joined or a socket destroyed. The byte counter in ReadFlow is raised on
 * the I/O side and lowered after delivery, which is what pauses and resumes reading.
 */
#include "platform/net/WebSocket.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <utility>

#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "platform/engine/FrameLoop.h"
#include "platform/engine/LogSink.h"
#include "platform/engine/World.h"
#include "platform/net/NetTrust.h"

namespace Engine {

namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;
namespace net = boost::asio;
using tcp = boost::asio::ip::tcp;

// ---- shared state: live connections, the delivery generation, the posted count ----

namespace {

// Travels as a plain int from the session through PostFn to Deliver. kClosed and kError are the
// final kinds: after either one Deliver ignores whatever else arrives.
enum EventKind { kOpen = 0, kText = 1, kBinary = 2, kClosed = 3, kError = 4 };

struct Registry {
    std::mutex mutex;
    std::condition_variable posted;
    // Raw pointers, not owners. Open inserts an Impl and the socket's destructor erases it before
    // the Impl goes away, so an entry must not be left behind on any new path.
    std::set<WebSocket::Impl*> live;
    // Sockets whose owner let go while their close handshake runs.
    std::vector<std::shared_ptr<WebSocket>> closing;
    std::uint64_t postedCount = 0;
    // Raised by CloseAll. Each connection remembers the value it was opened under, and an event
    // whose value no longer matches is dropped.
    std::uint64_t generation = 1;

    static Registry& Get() {
        // The first use, on whichever thread, registers the reset listener and the exit handler
        // once. The object is not deleted because the exit handler and late socket destructors
        // still lock its mutex.
        static Registry* s_Registry = [] {
            auto* r = new Registry(); // lives to the end of the process
            World::AddResetListener([] { WebSocket::CloseAll(); });
            std::atexit([] { WebSocket::CloseAll(); });
            return r;
        }();
        return *s_Registry;
    }
};

std::string Lower(std::string text) {
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 0x7f can be.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

// ---- one connection on the I/O thread ----------------------------------------------

// `held`: the bytes the event keeps in memory until the main thread has
// delivered it (counted against the read flow's limit).
using PostFn =
    std::function<void(int kind, int code, std::string text, std::vector<std::uint8_t> bytes, std::size_t held)>;

// Back-pressure between the I/O thread and the main thread: messages waiting
// for delivery hold `queued` bytes; reading pauses once that reaches `limit`
// and resumes when the main thread has taken enough of them.
struct ReadFlow {
    // Not atomic: it can be changed only in the Created state, before the I/O thread that reads it
    // is started.
    std::size_t limit = WebSocket::kDefaultMaxQueuedBytes;
    std::atomic<std::size_t> queued{0};
    std::atomic<bool> paused{false};
};

// Lets Impl hold a plain or a TLS session behind one pointer. Start, Write and Close are called
// through handlers posted to the io_context, so they run on the I/O thread and the session's own
// fields need no lock.
class SessionBase {
public:
    virtual ~SessionBase() = default;
    virtual void Start() = 0;
    virtual void Write(bool binary, std::string data) = 0;
    virtual void Close(int code, std::string reason) = 0;
};

constexpr int kRoomCheckMs = 5;

// One asynchronous step starts the next, and the handlers capture a bare `this`. The session must
// therefore outlive the running io_context; Impl::Stop joins the thread before destroying it. The
// state and flow references point into the owning WebSocket and its Impl.
template <bool Secure>
class Session final : public SessionBase {
public:
    using Stream = std::conditional_t<Secure, websocket::stream<beast::ssl_stream<beast::tcp_stream>>,
                                      websocket::stream<beast::tcp_stream>>;

    Session(net::io_context& ioc, net::ssl::context* tls, WebSocketAddress address, bool pings,
            std::atomic<WebSocket::State>& state, ReadFlow& flow, PostFn post)
        : m_Resolver(ioc), m_Stream(MakeStream(ioc, tls)), m_Address(std::move(address)), m_Pings(pings),
          m_State(state), m_Flow(flow), m_Post(std::move(post)), m_RoomTimer(ioc) {}

    void Start() override {
        m_State.store(WebSocket::State::Connecting);
        m_Resolver.async_resolve(
            m_Address.host, m_Address.port, [this](beast::error_code ec, tcp::resolver::results_type results) {
                if (ec) return Fail(ec, "resolve");
                // This deadline is set after the name lookup, so it does not cover it. It stays in
                // force across the TCP connect and the TLS handshake together, 15 seconds for
                // both, until Handshake lifts it.
                beast::get_lowest_layer(m_Stream).expires_after(
                    std::chrono::milliseconds(static_cast<int>(WebSocket::kHandshakeSeconds * 1000)));
                beast::get_lowest_layer(m_Stream).async_connect(results,
                                                                [this](beast::error_code ec2, const tcp::endpoint&) {
                                                                    if (ec2) return Fail(ec2, "connect");
                                                                    AfterConnect();
                                                                });
            });
    }

    void Write(bool binary, std::string data) override {
        if (m_Ended) return;
        m_Queue.emplace_back(binary, std::move(data));
        // Before the connection opens the message just waits in the queue; the handshake handler
        // starts the writing. While a write is running its completion handler picks up the next
        // message, since the stream permits one write at a time.
        if (m_Open && !m_Writing) WriteNext();
    }

    void Close(int code, std::string reason) override {
        // The first Close wins: a later one does not change the code or reason already stored.
        if (m_Ended || m_Closing) return;
        m_Closing = true;
        m_CloseCode = code;
        m_CloseReason = reason;
        if (!m_Open) {
            // Still connecting: stop that; the failing step reports the close.
            m_Resolver.cancel();
            // The cancelled step completes with operation_aborted, and Fail turns that into
            // kClosed with the code stored above. Close(1000) during the connect is thus reported
            // as closed with 1000, not as an error.
            beast::get_lowest_layer(m_Stream).cancel();
            return;
        }
        // The peer has kCloseSeconds to answer the close frame; then the
        // connection ends with an error.
        websocket::stream_base::timeout timeout{};
        // The current options are read first so that the idle and ping settings survive; Beast
        // applies handshake_timeout to the closing handshake as well, so only that field changes,
        // from 15 seconds to 2.
        m_Stream.get_option(timeout);
        timeout.handshake_timeout = std::chrono::milliseconds(static_cast<int>(WebSocket::kCloseSeconds * 1000));
        m_Stream.set_option(timeout);
        websocket::close_reason closeReason;
        closeReason.code = static_cast<std::uint16_t>(code);
        closeReason.reason = reason.substr(0, closeReason.reason.max_size()); // a close frame holds 123 bytes of text
        m_Stream.async_close(closeReason, [this](beast::error_code ec) {
            if (ec) Fail(ec, "close");
            // Otherwise the pending read ends with the peer's answer.
        });
    }

private:
    static Stream MakeStream(net::io_context& ioc, net::ssl::context* tls) {
        // The choice must be made at compile time, because the plain stream has no constructor
        // taking a TLS context. A secure session needs a non-null `tls`.
        if constexpr (Secure) return Stream(ioc, *tls);
        else return Stream(ioc);
    }

    void AfterConnect() {
        if constexpr (Secure) {
            auto& ssl = m_Stream.next_layer();
            // Sends the host name in the TLS greeting (SNI), so a server with several certificates
            // can choose the right one. It has to be set before the handshake; OpenSSL returns 0
            // on failure.
            if (!SSL_set_tlsext_host_name(ssl.native_handle(), m_Address.host.c_str())) {
                return Fail(beast::error_code(static_cast<int>(::ERR_get_error()), net::error::get_ssl_category()),
                            "tls");
            }
            ssl.set_verify_mode(net::ssl::verify_peer);
            // verify_peer alone accepts a valid chain issued for another host; this callback also
            // compares the certificate's name with the host we asked for.
            ssl.set_verify_callback(net::ssl::host_name_verification(m_Address.host));
            ssl.async_handshake(net::ssl::stream_base::client, [this](beast::error_code ec) {
                if (ec) return Fail(ec, "tls");
                Handshake();
            });
        } else {
            Handshake();
        }
    }

    void Handshake() {
        // The websocket stream has its own timers from here on. Left in place, the connect
        // deadline would cut off a healthy connection 15 seconds after it was set.
        beast::get_lowest_layer(m_Stream).expires_never();
        websocket::stream_base::timeout timeout{};
        timeout.handshake_timeout = std::chrono::milliseconds(static_cast<int>(WebSocket::kHandshakeSeconds * 1000));
        if (m_Pings) {
            timeout.idle_timeout = std::chrono::milliseconds(static_cast<int>(WebSocket::kIdleSeconds * 1000));
            timeout.keep_alive_pings = true;
        } else {
            // Without pings a quiet peer is normal, so there is no idle limit and a connection may
            // stay silent indefinitely.
            timeout.idle_timeout = websocket::stream_base::none();
            timeout.keep_alive_pings = false;
        }
        m_Stream.set_option(timeout);
        m_Stream.read_message_max(WebSocket::kMaxMessageBytes);
        // The Host header leaves out the scheme's default port: wss with 443 gives "game.example",
        // wss with 8443 gives "game.example:8443", and ws with 443 keeps its port.
        const bool defaultPort = m_Address.port == (Secure ? "443" : "80");
        const std::string hostHeader = defaultPort ? m_Address.host : m_Address.host + ":" + m_Address.port;
        m_Stream.async_handshake(hostHeader, m_Address.target, [this](beast::error_code ec) {
            if (ec) return Fail(ec, "handshake");
            if (m_Closing) {
                // Close was asked for while the handshake ran.
                m_Open = true;
                m_State.store(WebSocket::State::Open);
                // Cleared so that the guard in Close lets this second call through; with m_Open
                // set it now sends a close frame instead of cancelling.
                m_Closing = false;
                return Close(m_CloseCode, m_CloseReason);
            }
            m_Open = true;
            m_State.store(WebSocket::State::Open);
            // Posted before the first read starts, so the open event is queued ahead of any
            // message. The state is stored earlier still, so onOpen does not find it at
            // Connecting.
            m_Post(kOpen, 0, {}, {}, 0);
            Read();
            if (!m_Queue.empty() && !m_Writing) WriteNext();
        });
    }

    // While the queue is full the reader looks again every kRoomCheckMs,
    // on its own thread, and reads on once the main thread has made room.
    void WaitForRoom() {
        m_RoomTimer.expires_after(std::chrono::milliseconds(kRoomCheckMs));
        m_RoomTimer.async_wait([this](beast::error_code ec) {
            // End cancels this timer, which arrives here as an error. The m_Ended test covers a
            // timer that had already expired when the connection ended.
            if (ec || m_Ended) return;
            if (m_Flow.queued.load() >= m_Flow.limit) return WaitForRoom();
            m_Flow.paused.store(false);
            Read();
        });
    }

    void Read() {
        // The message is read straight into the vector that travels to the
        // main thread: no copy on the way.
        m_ReadBytes = {};
        // The buffer refers to m_ReadBytes and tracks its size, so it is rebuilt around the
        // emptied vector for each message. Both are members because the read uses them until its
        // handler runs.
        m_ReadBuffer.emplace(m_ReadBytes, WebSocket::kMaxMessageBytes);
        m_Stream.async_read(*m_ReadBuffer, [this](beast::error_code ec, std::size_t) {
            // The peer's close frame, or its answer to ours, ends the pending read this way; the
            // code and reason come from that frame.
            if (ec == websocket::error::closed) {
                const auto& reason = m_Stream.reason();
                return End(kClosed, static_cast<int>(reason.code), std::string(reason.reason.c_str()));
            }
            if (ec) return Fail(ec, "read");
            std::vector<std::uint8_t> bytes = std::move(m_ReadBytes);
            m_ReadBuffer.reset();
            std::string text;
            if (m_Stream.got_text()) {
                text.assign(bytes.begin(), bytes.end());
                bytes = {};
            }
            // Counts allocated capacity rather than message length, since that is the memory
            // really held. The maximum is taken because one of the two is empty by now. It must be
            // computed before the moves below.
            const std::size_t held = std::max(bytes.capacity(), text.capacity());
            // Paused before the event is counted as posted, so that whoever
            // waits for it sees the pause too.
            const bool full = m_Flow.queued.fetch_add(held) + held >= m_Flow.limit;
            // fetch_add returns the old value, hence the added `held` in the test. With the limit
            // at 8388608, 8000000 bytes queued and 500000 arriving, the sum of 8500000 pauses
            // reading, yet this message is still posted.
            if (full) m_Flow.paused.store(true);
            if (m_Stream.got_text()) m_Post(kText, 0, std::move(text), {}, held);
            else m_Post(kBinary, 0, {}, std::move(bytes), held);
            if (full) WaitForRoom();
            else Read();
        });
    }

    void WriteNext() {
        m_Writing = true;
        // Text or binary is a setting of the stream, not an argument of the write, so it is set
        // again for each message before its write starts.
        m_Stream.binary(m_Queue.front().first);
        // The buffer only points at the queued string, so the entry stays at the front until the
        // write completes. A deque keeps its elements in place when Write appends more.
        m_Stream.async_write(net::buffer(m_Queue.front().second), [this](beast::error_code ec, std::size_t) {
            m_Writing = false;
            if (ec) return Fail(ec, "write");
            m_Queue.pop_front();
            if (!m_Queue.empty() && !m_Ended) WriteNext();
        });
    }

    void Fail(beast::error_code ec, const char* step) {
        if (m_Ended) return;
        // While we are closing, a cancelled step, or any failure before the connection was open,
        // is the result of our own Close and reports the requested code. Other failures still
        // become errors.
        if (m_Closing && (ec == net::error::operation_aborted || !m_Open)) {
            return End(kClosed, m_CloseCode, m_CloseReason);
        }
        // A write or close step can also be the one that notices the peer's close frame; it is
        // reported just as in Read.
        if (ec == websocket::error::closed) {
            const auto& reason = m_Stream.reason();
            return End(kClosed, static_cast<int>(reason.code), std::string(reason.reason.c_str()));
        }
        End(kError, 0, std::string(step) + ": " + ec.message());
    }

    // The single way out of a session. The first caller decides the final event; handlers that
    // fail afterwards, because the socket was closed under them, come back here or to Fail and are
    // ignored. With no work left the io_context's run returns and the thread finishes.
    void End(int kind, int code, std::string text) {
        if (m_Ended) return;
        m_Ended = true;
        m_State.store(WebSocket::State::Ended);
        m_RoomTimer.cancel();
        m_Queue.clear();
        m_Resolver.cancel();
        beast::error_code ignored;
        beast::get_lowest_layer(m_Stream).socket().close(ignored);
        m_Post(kind, code, std::move(text), {}, 0);
    }

    tcp::resolver m_Resolver;
    Stream m_Stream;
    WebSocketAddress m_Address;
    bool m_Pings;
    std::atomic<WebSocket::State>& m_State;
    ReadFlow& m_Flow;
    PostFn m_Post;
    net::steady_timer m_RoomTimer;
    std::vector<std::uint8_t> m_ReadBytes;
    std::optional<net::dynamic_vector_buffer<std::uint8_t, std::allocator<std::uint8_t>>> m_ReadBuffer;
    // The flag is true for a binary message. Entries wait here both before the connection opens
    // and behind a running write.
    std::deque<std::pair<bool, std::string>> m_Queue;
    bool m_Open = false, m_Writing = false, m_Closing = false, m_Ended = false;
    int m_CloseCode = 1000;
    std::string m_CloseReason;
};

// Everything the I/O thread needs, kept apart from the public class. The declaration order
// matters: members are destroyed in reverse, so the session goes before the TLS context, the
// io_context and the flow it uses.
struct WebSocket::Impl {
    ReadFlow flow;
    net::io_context ioc{1};
    std::unique_ptr<net::ssl::context> tls;
    std::unique_ptr<SessionBase> session;
    std::thread thread;
    // CloseAll and the destructor may both call Stop. The second caller waits here until the first
    // has joined the thread, then returns.
    std::mutex stopMutex;
    std::atomic<bool> stopped{false};
    std::atomic<WebSocket::State>* state = nullptr;

    // Stops the I/O thread and waits for it; the session goes with it.
    void Stop() {
        std::lock_guard lock(stopMutex);
        if (stopped) return;
        stopped = true;
        if (state != nullptr) state->store(WebSocket::State::Ended);
        // Handlers still queued are abandoned, so no closing event is produced by a stop.
        ioc.stop();
        if (thread.joinable() && thread.get_id() != std::this_thread::get_id()) thread.join();
        // Only after the join, because the handlers use the session by bare pointer. The public
        // calls test for a null session for this reason.
        session.reset();
    }
};

// ---- the main-thread side ----------------------------------------------------------

bool WebSocket::ParseAddress(const std::string& url, WebSocketAddress& out) {
    const std::string lower = Lower(url.substr(0, 6));
    std::size_t pos = 0;
    if (lower.rfind("wss://", 0) == 0) out.secure = true, pos = 6;
    else if (lower.rfind("ws://", 0) == 0) out.secure = false, pos = 5;
    else return false;
    // Spaces and control characters are refused anywhere, so a line break cannot get into the
    // request line or the Host header built from this address.
    if (std::any_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7f; })) return false;
    const std::size_t slash = url.find_first_of("/?#", pos);
    std::string authority = url.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
    out.target = slash == std::string::npos ? "/" : url.substr(slash);
    if (!out.target.empty() && out.target[0] != '/') out.target = "/" + out.target;
    if (const auto hash = out.target.find('#'); hash != std::string::npos) out.target.erase(hash);
    if (out.target.empty()) out.target = "/";
    if (authority.find('@') != std::string::npos) return false;
    std::string host = authority, port;
    // An IPv6 address has colons of its own, so the port is looked for after the bracket.
    // "[::1]:8080" has its bracket at index 4, giving host "::1" and port "8080" from index 6.
    if (!authority.empty() && authority[0] == '[') {
        const auto close = authority.find(']');
        if (close == std::string::npos) return false;
        host = authority.substr(1, close - 1);
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') return false;
            port = authority.substr(close + 2);
        }
    } else if (const auto colon = authority.rfind(':'); colon != std::string::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
    }
    if (host.empty()) return false;
    if (!port.empty()) {
        // At most five digits keeps std::stoi within range; 99999 passes here and is refused by
        // the range test below. An empty port, as in "host:", means the default one.
        if (port.size() > 5 || !std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c); }))
            return false;
        const int value = std::stoi(port);
        if (value < 1 || value > 65535) return false;
    }
    out.host = host;
    out.port = port.empty() ? (out.secure ? "443" : "80") : port;
    return true;
}

std::shared_ptr<WebSocket> WebSocket::Create(std::string url) {
    std::shared_ptr<WebSocket> socket(new WebSocket(std::move(url)));
    // A weak reference, since a strong one would keep the socket alive for ever. Open hands it to
    // the event closures.
    socket->m_Self = socket;
    return socket;
}

WebSocket::WebSocket(std::string url) : m_Url(std::move(url)), m_Impl(std::make_unique<Impl>()) {
    m_Impl->state = &m_State;
}

WebSocket::~WebSocket() {
    Registry& registry = Registry::Get();
    {
        // The lock covers just the erase. Holding it during Stop could deadlock, because the I/O
        // thread takes the same mutex when it posts an event.
        std::lock_guard lock(registry.mutex);
        registry.live.erase(m_Impl.get());
    }
    m_Impl->Stop();
}

void WebSocket::Open() {
    if (m_State.load() != State::Created) return;
    Registry& registry = Registry::Get();
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(registry.mutex);
        // Read under the same lock as the insert: a concurrent CloseAll either finds this
        // connection in `live`, or came first and the connection starts with the new generation.
        generation = registry.generation;
        registry.live.insert(m_Impl.get());
    }
    // The session stores the post function and the socket owns the session, so a strong reference
    // here would be a cycle and the destructor would not run.
    std::weak_ptr<WebSocket> weak = m_Self;
    PostFn post = [weak, generation](int kind, int code, std::string text, std::vector<std::uint8_t> bytes,
                                     std::size_t held) {
        Registry& r = Registry::Get();
        {
            std::lock_guard lock(r.mutex);
            if (r.generation != generation) return;
            ++r.postedCount;
        }
        FrameLoop::PostToMainThread(
            [weak, generation, kind, code, held, text = std::move(text), bytes = std::move(bytes)]() mutable {
                {
                    Registry& r2 = Registry::Get();
                    std::lock_guard lock(r2.mutex);
                    // Checked a second time because a reset may happen after the event was queued
                    // but before its frame. The lock is released before Deliver, so callbacks may
                    // open, close or destroy sockets that need it.
                    if (r2.generation != generation) return;
                }
                // Holding a strong reference keeps the socket alive through Deliver and Consumed,
                // even if the callback drops the owner's last one. The bytes count as queued until
                // the callback has returned.
                if (auto self = weak.lock()) {
                    self->Deliver(kind, code, std::move(text), std::move(bytes));
                    self->Consumed(held);
                }
            });
        r.posted.notify_all();
    };

    WebSocketAddress address;
    if (!ParseAddress(m_Url, address)) {
        m_State.store(State::Ended);
        // The refusal is queued like any other event, so onError is not called from inside Open.
        post(kError, 0, "refused address (only ws:// and wss:// with a host)", {}, 0);
        return;
    }
    if (address.secure) {
        m_Impl->tls = std::make_unique<net::ssl::context>(net::ssl::context::tls_client);
        m_Impl->tls->set_default_verify_paths();
        if (const std::string ca = NetTrust::testCaFile(); !ca.empty()) {
            beast::error_code ec;
            // The test authority is added to the system's authorities. If it cannot be loaded the
            // connection goes on, and the certificate check then decides without it.
            m_Impl->tls->load_verify_file(ca, ec);
            if (ec) LogSink::Warning("WebSocket: the test authority " + ca + " could not be read: " + ec.message());
        }
        m_Impl->tls->set_verify_mode(net::ssl::verify_peer);
        m_Impl->session = std::make_unique<Session<true>>(m_Impl->ioc, m_Impl->tls.get(), address, m_KeepAlivePings,
                                                          m_State, m_Impl->flow, post);
    } else {
        m_Impl->session = std::make_unique<Session<false>>(m_Impl->ioc, nullptr, address, m_KeepAlivePings, m_State,
                                                           m_Impl->flow, post);
    }
    // Set here, before the thread exists, so that a send made right after Open is accepted and
    // queued.
    m_State.store(State::Connecting);
    SessionBase* session = m_Impl->session.get();
    // Must come before the thread starts: run returns at once when the io_context has no work.
    net::post(m_Impl->ioc, [session] { session->Start(); });
    m_Impl->thread = std::thread([impl = m_Impl.get()] { impl->ioc.run(); });
}

void WebSocket::Close(int code, const std::string& reason) {
    const State state = m_State.load();
    if (state == State::Created) {
        // Never opened: nothing to close and nothing to report.
        m_State.store(State::Ended);
        m_Ended = true;
        return;
    }
    if (state == State::Ended || !m_Impl->session) return;
    SessionBase* session = m_Impl->session.get();
    net::post(m_Impl->ioc, [session, code, reason] { session->Close(code, reason); });
}

bool WebSocket::SendText(std::string text) {
    const State state = m_State.load();
    // True means the message was queued, not that it was sent; the connection may still end first.
    // A message is accepted while connecting.
    if (state == State::Created || state == State::Ended || !m_Impl->session) return false;
    SessionBase* session = m_Impl->session.get();
    net::post(m_Impl->ioc, [session, text = std::move(text)]() mutable { session->Write(false, std::move(text)); });
    return true;
}

bool WebSocket::SendBytes(std::vector<std::uint8_t> bytes) {
    const State state = m_State.load();
    if (state == State::Created || state == State::Ended || !m_Impl->session) return false;
    SessionBase* session = m_Impl->session.get();
    std::string data(bytes.begin(), bytes.end());
    net::post(m_Impl->ioc, [session, data = std::move(data)]() mutable { session->Write(true, std::move(data)); });
    return true;
}

void WebSocket::maxQueuedBytes(std::size_t bytes) {
    // At least 1, because with a limit of 0 the test `queued >= limit` would hold even with
    // nothing queued and the reader would never resume.
    if (m_State.load() == State::Created) m_Impl->flow.limit = std::max<std::size_t>(bytes, 1);
}

std::size_t WebSocket::maxQueuedBytes() const { return m_Impl->flow.limit; }
std::size_t WebSocket::queuedBytes() const { return m_Impl->flow.queued.load(); }
bool WebSocket::readingPaused() const { return m_Impl->flow.paused.load(); }

void WebSocket::Consumed(std::size_t held) {
    if (held == 0) return;
    m_Impl->flow.queued.fetch_sub(held); // a paused reader sees the room on its next look
}

void WebSocket::CloseAndRelease(std::shared_ptr<WebSocket> socket, int code, const std::string& reason) {
    if (!socket) return;
    // No callback runs any more (one may be running now: it is left alone).
    socket->m_Muted = true;
    const State state = socket->m_State.load();
    // Returning drops the by-value reference; if it was the last, the destructor stops the
    // connection here.
    if (state == State::Created || state == State::Ended || socket->m_Ended) return; // nothing to say goodbye to
    socket->m_Lingering = true;
    socket->Close(code, reason);
    Registry& registry = Registry::Get();
    std::lock_guard lock(registry.mutex);
    // From here the registry's reference keeps the connection alive until Release or CloseAll
    // removes it.
    registry.closing.push_back(std::move(socket));
}

void WebSocket::Release() {
    if (!m_Lingering) return;
    m_Lingering = false;
    // Declared outside the locked block because the destructor locks the same mutex. The caller of
    // Deliver holds another reference, so `this` is still valid when this one goes.
    std::shared_ptr<WebSocket> self;
    Registry& registry = Registry::Get();
    {
        std::lock_guard lock(registry.mutex);
        auto& closing = registry.closing;
        auto it = std::find_if(closing.begin(), closing.end(), [this](const auto& s) { return s.get() == this; });
        if (it == closing.end()) return;
        self = std::move(*it); // dropped outside the lock: the destructor takes it
        closing.erase(it);
    }
}

void WebSocket::Deliver(int kind, int code, std::string text, std::vector<std::uint8_t> bytes) {
    if (m_Ended) return;
    const bool quiet = m_Muted;
    switch (kind) {
    case kOpen:
        if (onOpen && !quiet) onOpen();
        break;
    case kText:
        if (onText && !quiet) onText(text);
        break;
    case kBinary:
        if (onBinary && !quiet) onBinary(std::move(bytes));
        break;
    case kClosed:
        // Set before the callback, so a CloseAndRelease made inside onClosed sees a finished
        // socket and returns without a second goodbye.
        m_Ended = true;
        if (onClosed && !quiet) onClosed(code, text);
        Release();
        break;
    case kError:
        m_Ended = true;
        if (onError && !quiet) onError(text);
        Release();
        break;
    default: break;
    }
}

void WebSocket::CloseAll() {
    Registry& registry = Registry::Get();
    std::set<Impl*> live;
    std::vector<std::shared_ptr<WebSocket>> closing;
    {
        std::lock_guard lock(registry.mutex);
        // Raised before any thread is stopped, so events from workers still running are already
        // stale: a connection opened under 1 no longer matches 2, while one opened afterwards
        // reads 2.
        ++registry.generation;
        live = registry.live;
        closing.swap(registry.closing);
    }
    // Stopping under the registry lock would wait for a thread that may be
    // posting (and so taking that lock): stop outside it. A connection whose
    // owner drops it meanwhile stops itself; Stop is idempotent.
    for (Impl* impl : live) impl->Stop();
    // Sockets still saying goodbye go now (their Impl was stopped above).
    closing.clear();
}

std::uint64_t WebSocket::postedCount() {
    Registry& registry = Registry::Get();
    std::lock_guard lock(registry.mutex);
    return registry.postedCount;
}

bool WebSocket::WaitForPosted(std::uint64_t seen, double maxSeconds) {
    Registry& registry = Registry::Get();
    std::unique_lock lock(registry.mutex);
    // The predicate is tested before waiting too, so an event counted between reading `seen` and
    // this call is not missed. Read `seen` before starting the action being waited for. False
    // means the time ran out.
    return registry.posted.wait_for(lock, std::chrono::duration<double>(maxSeconds),
                                    [&] { return registry.postedCount > seen; });
}

int WebSocket::activeCount() {
    Registry& registry = Registry::Get();
    std::lock_guard lock(registry.mutex);
    int count = 0;
    // A connection counts from Open until Stop has run on it or its socket is destroyed.
    for (Impl* impl : registry.live)
        if (!impl->stopped) ++count;
    return count;
}

} // namespace Engine
