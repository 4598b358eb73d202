// A websocket server for tests on Boost.Beast: 127.0.0.1, a free port (or a
// given one, to restart where it was), one I/O thread, one client at a time
// (a new client replaces the current one). With certificate files it
// speaks wss.
//
//   LocalWebSocketServer server;               // or LocalWebSocketServer server(certFile, keyFile);
//   server.Start();
//   socket = Engine::WebSocket::Create(server.Url());
//   server.WaitFor([&] { return server.frames().size() == 1; });
//   server.SendBinary({3, 0, 0, 0});
//   server.CloseWith(4000, "bye");  server.DropConnection();
//   server.Stop();  server.Start(server.port());   // same port again
//
// Everything it received is recorded (frames(), connections()); waits are
// bounded condition waits, never sleeps.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

// Two threads meet here. The test thread starts and stops the server and posts sends, closes and
// drops to the I/O thread, which alone touches the connection while it runs. Results come back
// through Changed, which updates the recorded state under m_Mutex and wakes WaitFor. Neither Stop
// nor Start clears the recorded frames and counts, so a test that restarts the server sees the
// totals of both runs.
class LocalWebSocketServer {
public:
    struct Frame {
        bool binary = false;
        std::string data;
        std::vector<std::uint8_t> bytes() const { return {data.begin(), data.end()}; }
    };

    LocalWebSocketServer() = default;
    LocalWebSocketServer(std::string certFile, std::string keyFile)
        : m_CertFile(std::move(certFile)), m_KeyFile(std::move(keyFile)) {}
    ~LocalWebSocketServer() { Stop(); }
    LocalWebSocketServer(const LocalWebSocketServer&) = delete;
    LocalWebSocketServer& operator=(const LocalWebSocketServer&) = delete;

    bool secure() const { return !m_CertFile.empty(); }

    // Listens on 127.0.0.1 at `port` (0: a free one).
    void Start(unsigned short port = 0) {
        // Makes Start usable as a restart; on the first call m_Io is null and Stop returns at
        // once.
        Stop();
        m_Io = std::make_unique<Io>();
        if (secure()) {
            m_Io->tls.use_certificate_chain_file(m_CertFile);
            m_Io->tls.use_private_key_file(m_KeyFile, boost::asio::ssl::context::pem);
        }
        using tcp = boost::asio::ip::tcp;
        const tcp::endpoint endpoint(boost::asio::ip::make_address("127.0.0.1"), port);
        m_Io->acceptor.open(endpoint.protocol());
        // Lets a restart bind the same port while connections of the previous run still linger in
        // TIME_WAIT.
        m_Io->acceptor.set_option(tcp::acceptor::reuse_address(true));
        m_Io->acceptor.bind(endpoint);
        m_Io->acceptor.listen();
        // With port 0 the system chooses at bind, so the real number is read back. It is kept
        // after Stop, which is what makes Start(server.port()) work.
        m_Port = m_Io->acceptor.local_endpoint().port();
        // Queued before the thread starts, because run() returns at once when the context has no
        // work.
        Accept();
        m_Io->thread = std::thread([io = m_Io.get()] { io->ioc.run(); });
    }

    void Stop() {
        if (!m_Io) return;
        // The order matters: stop() makes run() return, join ends the I/O thread, and only then
        // may this thread touch m_Conn. The connection is let go before m_Io because its socket
        // belongs to that io_context.
        m_Io->ioc.stop();
        if (m_Io->thread.joinable()) m_Io->thread.join();
        m_Conn.reset();
        m_Io.reset();
        Changed([&] { m_Connected = false; });
    }

    unsigned short port() const { return m_Port; }
    // "ws://127.0.0.1:<port>/" or "wss://<host>:<port>/".
    std::string Url(const std::string& host = "127.0.0.1", const std::string& path = "/") const {
        return std::string(secure() ? "wss://" : "ws://") + host + ":" + std::to_string(m_Port) + path;
    }

    // Handshakes completed, and whether a client is connected now.
    int connections() {
        std::lock_guard lock(m_Mutex);
        return m_Connections;
    }
    bool connected() {
        std::lock_guard lock(m_Mutex);
        return m_Connected;
    }
    std::vector<Frame> frames() {
        std::lock_guard lock(m_Mutex);
        return m_Frames;
    }
    // Frames queued for the client and not yet written out (I/O thread's view).
    int pendingWrites() const { return m_PendingWrites.load(); }
    // The close code the client sent last (0: none).
    int clientCloseCode() {
        std::lock_guard lock(m_Mutex);
        return m_ClientCloseCode;
    }

    // Waits (bounded) until `done` holds; it is checked on every change.
    bool WaitFor(const std::function<bool()>& done, double maxSeconds = 10.0) {
        std::unique_lock lock(m_Mutex);
        // The lock is released around `done` because it usually calls accessors such as frames(),
        // which lock the same non-recursive mutex. On a timeout the condition is evaluated once
        // more, and that value is returned.
        return m_Changed.wait_for(lock, std::chrono::duration<double>(maxSeconds), [&] {
            lock.unlock();
            const bool ok = done();
            lock.lock();
            return ok;
        });
    }

    // Returns before anything is written; the text travels inside the posted closure.
    void SendText(std::string text) {
        Post([this, text = std::move(text)] { Write(false, text); });
    }
    void SendBinary(const std::vector<std::uint8_t>& bytes) {
        Post([this, data = std::string(bytes.begin(), bytes.end())] { Write(true, data); });
    }
    void CloseWith(int code, std::string reason) {
        Post([this, code, reason = std::move(reason)] {
            if (m_Conn) m_Conn->Close(code, reason);
        });
    }
    // While on, each new TCP connection is closed at once, before any
    // handshake: clients fail, and the port stays ours (a stopped server's
    // port may be taken by anyone).
    void RejectConnections(bool on) { m_Reject.store(on); }

    // Ends the TCP connection without a close frame.
    void DropConnection() {
        Post([this] {
            if (m_Conn) m_Conn->Drop();
            m_Conn.reset();
            // Cleared here because the read that fails after the drop no longer finds itself in
            // m_Conn and leaves the flag alone.
            Changed([&] { m_Connected = false; });
        });
    }

private:
    struct Io {
        // Declared first and so destroyed last, since the acceptor refers to it.
        boost::asio::io_context ioc{1};
        boost::asio::ssl::context tls{boost::asio::ssl::context::tls_server};
        boost::asio::ip::tcp::acceptor acceptor{ioc};
        std::thread thread;
    };

    // Lets m_Conn hold a plain or a TLS connection behind one pointer.
    struct Conn {
        virtual ~Conn() = default;
        virtual void Start() = 0;
        virtual void Write(bool binary, const std::string& data) = 0;
        virtual void Close(int code, const std::string& reason) = 0;
        virtual void Drop() = 0;
    };

    // The asynchronous handlers capture a shared_ptr to the connection, so it lives until its last
    // pending operation is over, even after m_Conn has let go of it. They run one at a time on the
    // single I/O thread, which is why the fields need no lock.
    template <bool Secure>
    struct ConnT : Conn, std::enable_shared_from_this<ConnT<Secure>> {
        using Tcp = boost::beast::tcp_stream;
        using Stream = std::conditional_t<Secure, boost::beast::websocket::stream<boost::beast::ssl_stream<Tcp>>,
                                          boost::beast::websocket::stream<Tcp>>;
        LocalWebSocketServer* server;
        Stream ws;
        boost::beast::flat_buffer buffer;
        std::vector<std::pair<bool, std::string>> queue;
        // Beast allows one message write at a time, which `writing` enforces. `dead` is set by a
        // failed read or by Drop and stops further writes.
        bool writing = false, dead = false;
        // Writes and a close wait until the handshake is done.
        bool accepted = false;
        // A later request made before the handshake replaces an earlier one.
        std::optional<std::pair<int, std::string>> pendingClose;

        ConnT(LocalWebSocketServer* s, boost::asio::ip::tcp::socket socket)
            : server(s), ws(Make(std::move(socket), s)) {}
        static Stream Make(boost::asio::ip::tcp::socket socket, LocalWebSocketServer* s) {
            if constexpr (Secure) return Stream(std::move(socket), s->m_Io->tls);
            else return Stream(std::move(socket));
        }
        void Start() override {
            auto self = this->shared_from_this();
            if constexpr (Secure) {
                // The WebSocket handshake runs inside the TLS session, so it has to wait for this
                // one. If TLS fails, `accepted` stays false and no connection is counted.
                ws.next_layer().async_handshake(boost::asio::ssl::stream_base::server,
                                                [self](boost::beast::error_code ec) {
                                                    if (!ec) self->Accept();
                                                });
            } else {
                Accept();
            }
        }
        void Accept() {
            auto self = this->shared_from_this();
            ws.async_accept([self](boost::beast::error_code ec) {
                if (ec) return;
                // Must be set before Flush, which refuses to write without it.
                self->accepted = true;
                self->server->Changed([&] { ++self->server->m_Connections, self->server->m_Connected = true; });
                self->Read();
                if (self->pendingClose) return self->Close(self->pendingClose->first, self->pendingClose->second);
                self->Flush();
            });
        }
        void Read() {
            auto self = this->shared_from_this();
            // A read stays pending even when a test expects no data, because Beast handles
            // incoming close and ping frames inside a read.
            ws.async_read(buffer, [self](boost::beast::error_code ec, std::size_t) {
                if (ec) {
                    // `closed` means the close handshake finished, so reason() holds the client's
                    // code. Another end, such as a cut connection, leaves the last code as it was.
                    if (ec == boost::beast::websocket::error::closed)
                        self->server->Changed([&] { self->server->m_ClientCloseCode = self->ws.reason().code; });
                    self->dead = true;
                    // A replaced connection may end after its successor was accepted; it must not
                    // mark the new client as gone.
                    if (self->server->m_Conn.get() == self.get())
                        self->server->Changed([&] { self->server->m_Connected = false; });
                    return;
                }
                const auto data = self->buffer.data();
                // got_text() describes the message just completed, so it is asked before the next
                // read starts. The buffer is emptied afterwards because async_read appends to it.
                Frame frame{!self->ws.got_text(), std::string(static_cast<const char*>(data.data()), data.size())};
                self->buffer.consume(self->buffer.size());
                self->server->Changed([&] { self->server->m_Frames.push_back(frame); });
                self->Read();
            });
        }
        void Write(bool binary, const std::string& data) override {
            queue.emplace_back(binary, data);
            ++server->m_PendingWrites;
            Flush();
        }
        void Flush() {
            // Called after queueing, after the handshake and after each successful write. It
            // returns unless the next message can start now, so the callers need no checks of
            // their own.
            if (!accepted || writing || dead || queue.empty() || !ws.is_open()) return;
            writing = true;
            auto self = this->shared_from_this();
            // Sets the type of the next message, so it has to come before async_write.
            ws.binary(queue.front().first);
            ws.async_write(boost::asio::buffer(queue.front().second), [self](boost::beast::error_code ec, std::size_t) {
                self->writing = false;
                self->queue.erase(self->queue.begin());
                --self->server->m_PendingWrites;
                if (!ec) self->Flush();
            });
        }
        void Close(int code, const std::string& reason) override {
            if (!accepted) {
                pendingClose.emplace(code, reason);
                return;
            }
            pendingClose.reset();
            boost::beast::websocket::close_reason cr;
            cr.code = static_cast<std::uint16_t>(code);
            cr.reason = reason;
            auto self = this->shared_from_this();
            // The handler only keeps the connection alive; the pending read is what notices the
            // end.
            ws.async_close(cr, [self](boost::beast::error_code) {});
        }
        // Closes the TCP socket beneath the WebSocket and TLS layers, so the client gets no close
        // frame. Pending operations then complete with an error and give up their references.
        // Errors are ignored because the client may have gone first.
        void Drop() override {
            dead = true;
            boost::beast::error_code ec;
            boost::beast::get_lowest_layer(ws).socket().shutdown(boost::asio::ip::tcp::socket::shutdown_both, ec);
            boost::beast::get_lowest_layer(ws).socket().close(ec);
        }
    };

    void Accept() {
        // One accept waits at a time. It is renewed after each connection, taken or rejected,
        // while an accept error ends the loop.
        m_Io->acceptor.async_accept([this](boost::beast::error_code ec, boost::asio::ip::tcp::socket socket) {
            if (ec) return;
            if (m_Reject.load()) {
                boost::beast::error_code ignored;
                socket.shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
                socket.close(ignored);
                return Accept();
            }
            // Replacing the pointer alone would not end the old connection, since its pending read
            // still holds a reference.
            if (m_Conn) m_Conn->Drop();
            if (secure()) m_Conn = std::make_shared<ConnT<true>>(this, std::move(socket));
            else m_Conn = std::make_shared<ConnT<false>>(this, std::move(socket));
            m_Conn->Start();
            Accept();
        });
    }

    void Write(bool binary, const std::string& data) {
        // Without a client the message is discarded, not kept for the next one.
        if (m_Conn) m_Conn->Write(binary, data);
    }

    // Runs f on the I/O thread, and does nothing before Start or after Stop. m_Io is read without
    // a lock, so calls belong on the thread that starts and stops the server.
    template <class F>
    void Post(F f) {
        if (m_Io) boost::asio::post(m_Io->ioc, std::move(f));
    }

    // f runs with m_Mutex held, so it must not call an accessor such as frames(), which would lock
    // it again.
    template <class F>
    void Changed(F f) {
        {
            std::lock_guard lock(m_Mutex);
            f();
        }
        m_Changed.notify_all();
    }

    std::string m_CertFile, m_KeyFile;
    std::unique_ptr<Io> m_Io;
    std::shared_ptr<Conn> m_Conn; // I/O thread only
    unsigned short m_Port = 0;
    std::atomic<bool> m_Reject{false};
    std::atomic<int> m_PendingWrites{0};

    // Guards the four fields below m_Changed.
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    int m_Connections = 0;
    bool m_Connected = false;
    int m_ClientCloseCode = 0;
    std::vector<Frame> m_Frames;
};
