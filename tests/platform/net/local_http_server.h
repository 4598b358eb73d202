// A small HTTP/1.1 server for tests, on 127.0.0.1 and a free port, serving
// each connection on a thread of its own (one request per connection).
//
//   LocalHttpServer server;
//   server.Get("/a.txt", [](const LocalHttpServer::Request&, LocalHttpServer::Response& res) { res.body = "hi"; });
//   server.Start();
//   std::string url = server.Url("/a.txt");   // "http://127.0.0.1:<port>/a.txt"
//
// A handler can be held until the test lets it go (Gate), so a test controls
// when an answer arrives without timing anything.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/FrameLoop.h"
#include "platform/net/Http.h"

// Start opens the socket and launches the accept thread, which hands each connection to a worker
// running Serve. Handlers run on those workers, so whatever they share with a test needs its own
// synchronisation. Url is useful only after Start, since the port is 0 until then.
class LocalHttpServer {
public:
    struct Request {
        std::string path;
        std::map<std::string, std::string> headers;  // names in lower case
        // Gives an empty string for an absent header, so a handler can't tell it from one sent
        // empty.
        std::string Header(const std::string& lowerName) const {
            auto it = headers.find(lowerName);
            return it == headers.end() ? std::string() : it->second;
        }
    };
    struct Response {
        int status = 200;  // 0: close the connection without answering
        std::string body;
        std::string contentType = "application/octet-stream";
        std::string location; // sent as "Location" when not empty (redirects)
    };
    using Handler = std::function<void(const Request&, Response&)>;

    LocalHttpServer() = default;
    ~LocalHttpServer() { Stop(); }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // Replaces an earlier handler for the same path. The lock allows this while the server is
    // running.
    void Get(const std::string& path, Handler handler) {
        std::lock_guard lock(m_Mutex);
        m_Handlers[path] = std::move(handler);
    }
    // Counts requests whose head arrived complete, including those with no handler or hung up on.
    // A path never requested gives 0.
    int hits(const std::string& path) {
        std::lock_guard lock(m_Mutex);
        return m_Hits[path];
    }

    void Start() {
        m_Listen = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(m_Listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port, which getsockname then reads back.
        addr.sin_port = 0;
        ::bind(m_Listen, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
        socklen_t len = sizeof(addr);
        ::getsockname(m_Listen, reinterpret_cast<sockaddr*>(&addr), &len);
        m_Port = ntohs(addr.sin_port);
        ::listen(m_Listen, 64);
        // Set before the thread starts, since AcceptLoop would return at once if it saw false.
        m_Running = true;
        m_Accept = std::thread([this] { AcceptLoop(); });
    }
    void Stop() {
        // Only the first call after Start gets past this line, so the destructor may follow an
        // explicit Stop, or a server that was never started.
        if (!m_Running.exchange(false)) return;
        ::shutdown(m_Listen, SHUT_RDWR);
        ::close(m_Listen);
        // Joining the accept thread first guarantees that no worker is added after the list is
        // taken below.
        if (m_Accept.joinable()) m_Accept.join();
        std::vector<std::thread> threads;
        {
            std::lock_guard lock(m_Mutex);
            // The list is moved out so the joins happen without the lock. Serve takes the same
            // mutex, and joining while holding it could deadlock.
            threads = std::move(m_Workers);
        }
        for (auto& t : threads) t.join();
    }
    int port() const { return m_Port; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_Port) + path; }

private:
    void AcceptLoop() {
        while (m_Running) {
            int fd = ::accept(m_Listen, nullptr, nullptr);
            // Shutting the listening socket down in Stop makes accept fail, and the cleared flag
            // then tells that apart from other errors, which are retried.
            if (fd < 0) {
                if (!m_Running) return;
                continue;
            }
            std::lock_guard lock(m_Mutex);
            m_Workers.emplace_back([this, fd] { Serve(fd); });
        }
    }
    void Serve(int fd) {
        std::string head;
        char buffer[4096];
        // A head may arrive in several pieces, so reading goes on until the blank line that ends
        // it. A peer that closes earlier gets no answer and isn't counted.
        while (head.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
            if (n <= 0) {
                ::close(fd);
                return;
            }
            head.append(buffer, static_cast<std::size_t>(n));
        }
        Request request;
        const auto lineEnd = head.find("\r\n");
        const std::string line = head.substr(0, lineEnd);
        const auto s1 = line.find(' ');
        const auto s2 = line.find(' ', s1 + 1);
        // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the path is the 2 characters from 4,
        // "/a". The method is ignored and a query string stays part of the path.
        request.path = line.substr(s1 + 1, s2 - s1 - 1);
        for (std::size_t pos = lineEnd + 2; pos < head.size();) {
            const auto end = head.find("\r\n", pos);
            // An empty line ends the headers.
            if (end == std::string::npos || end == pos) break;
            const std::string h = head.substr(pos, end - pos);
            const auto colon = h.find(':');
            if (colon != std::string::npos) {
                std::string name = h.substr(0, colon);
                // Lowering the name makes lookups independent of the client's spelling. If a name
                // repeats, the last value wins.
                for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                std::string value = h.substr(colon + 1);
                while (!value.empty() && value.front() == ' ') value.erase(value.begin());
                request.headers[name] = value;
            }
            pos = end + 2;
        }
        Handler handler;
        {
            // The handler is copied out so it runs without the lock. One held at a Gate would
            // otherwise block Get, hits and every other connection.
            std::lock_guard lock(m_Mutex);
            ++m_Hits[request.path];
            auto it = m_Handlers.find(request.path);
            if (it != m_Handlers.end()) handler = it->second;
        }
        Response response;
        if (handler) handler(request, response);
        else response.status = 404;
        if (response.status == 0) {
            ::close(fd);
            return;
        }
        // Content-Length is the body's size in bytes, and the connection closes after this one
        // answer.
        std::string out = "HTTP/1.1 " + std::to_string(response.status) + " X\r\nContent-Type: " + response.contentType +
                          "\r\nContent-Length: " + std::to_string(response.body.size()) +
                          (response.location.empty() ? std::string() : "\r\nLocation: " + response.location) +
                          "\r\nConnection: close\r\n\r\n" +
                          response.body;
        std::size_t sent = 0;
        while (sent < out.size()) {
            // A send may take only part of the data, so the loop continues from what was sent.
            // MSG_NOSIGNAL turns a vanished client into an error return here, not a signal that
            // would end the test process.
            const ssize_t n = ::send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<std::size_t>(n);
        }
        ::close(fd);
    }

    // Guards the handlers, the hit counts and the worker list.
    std::mutex m_Mutex;
    std::map<std::string, Handler> m_Handlers;
    std::map<std::string, int> m_Hits;
    std::vector<std::thread> m_Workers;
    std::thread m_Accept;
    std::atomic<bool> m_Running{false};
    int m_Listen = -1;
    int m_Port = 0;
};

// Holds handlers until Open(); a held handler returns once opened.
class Gate {
public:
    void Wait() {
        std::unique_lock lock(m_Mutex);
        ++m_Waiting;
        // Arrivals and opening share one condition variable, so everyone is woken and each waiter
        // rechecks its own condition.
        m_Changed.notify_all();
        m_Changed.wait(lock, [this] { return m_Open; });
    }
    // Blocks until `count` handlers have arrived at Wait (the requests are in).
    void WaitForArrivals(int count) {
        std::unique_lock lock(m_Mutex);
        m_Changed.wait(lock, [&] { return m_Waiting >= count; });
    }
    void Open() {
        std::lock_guard lock(m_Mutex);
        // Nothing closes the gate again, so later calls to Wait return at once.
        m_Open = true;
        m_Changed.notify_all();
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Open = false;
    // Total arrivals so far, not lowered when a handler leaves.
    int m_Waiting = 0;
};

// Lets the request workers finish (a condition wait on the worker threads,
// not a sleep), then runs frames until `done()`, at most `maxFrames`.
template <typename F>
bool RunFramesUntil(F done, int maxFrames = 10) {
    // If the condition already holds, no frame runs. Otherwise it is checked before each frame and
    // once more after the last.
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        Engine::Http::WaitUntilIdle();
        Engine::FrameLoop::RunFrames(1);
    }
    return done();
}
