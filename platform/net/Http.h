// HTTP GET on a worker thread, with the result handed to the main thread.
//
//   Engine::HttpRequestOptions options;
//   options.url = "https://example.org/file.txt";
//   options.timeoutSeconds = 15;
//   auto request = Engine::Http::Get(options, [](const Engine::HttpRequest& r) {
//       if (r.succeeded()) Use(r.text());
//   });
//   ...
//   request->downloadProgress();   // 0..1 while it runs
//   request->isDone();     // true once the result has reached the main thread
//
// Each request runs libcurl on a thread of its own. Only http and https
// addresses are accepted (redirects included); anything else completes at
// once with an error. Redirects (at most kMaxRedirects) never lead from
// https to http, and credential headers stay with the first origin. Certificates are verified. The body is limited to
// `maxBodyBytes`; a larger answer fails with "body too large". Failed
// attempts (transport errors; status codes are answers, not failures) are
// retried `retries` times, `retryDelaySeconds` apart.
//
// The completion callback and isDone() change on the main thread only, at
// the start of a frame (FrameLoop::PostToMainThread). A request can be
// awaited in a routine (`co_await request;`: it is an LoadOperation).
// Abort() stops a request: it completes with the error "aborted" and no
// callback runs. A world reset aborts every request in flight and waits for
// their threads, so nothing of an earlier test reaches a later one.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Routine.h"

namespace Engine {

struct HttpRequestOptions {
    std::string url;
    // Whole-request time-out; 0 or less: none.
    double timeoutSeconds = 30.0;
    // Connection time-out; 0 or less: libcurl's default.
    double connectTimeoutSeconds = 10.0;
    // Sent on every hop of a redirect chain, except Authorization,
    // Proxy-Authorization and Cookie: those go to the first origin only.
    std::vector<std::pair<std::string, std::string>> headers;
    // Headers that carry credentials (tokens, keys): sent to the first
    // origin (scheme, host and port) only, never after a redirect has left it.
    std::vector<std::pair<std::string, std::string>> credentialHeaders;
    int retries = 0;
    double retryDelaySeconds = 0.0;
    std::size_t maxBodyBytes = 64u * 1024u * 1024u;
    bool followRedirects = true;
};

class HttpRequest : public LoadOperation {
public:
    using Callback = std::function<void(const HttpRequest&)>;

    const std::string& url() const { return m_Url; }
    // 0 when no answer came (transport failure, time-out, refused address).
    long statusCode() const { return m_StatusCode; }
    // Empty on success; else the transport's message, or "HTTP <code>" for a
    // status outside 200..299.
    const std::string& error() const { return m_Error; }
    const std::vector<std::uint8_t>& bytes() const { return m_Body; }
    std::string text() const { return std::string(m_Body.begin(), m_Body.end()); }
    // Completed with no error.
    bool succeeded() const { return isDone() && m_Error.empty(); }
    // True when the time-out ended it.
    bool timedOut() const { return m_TimedOut; }
    // Bytes received so far and the expected total (0 when unknown); any thread.
    std::int64_t downloadedBytes() const { return m_Downloaded.load(); }
    std::int64_t totalBytes() const { return m_Total.load(); }

    // Received / expected bytes (0 while the total is unknown), 1 once done.
    // Any thread.
    float downloadProgress() const;
    void Abort();

    // Internal: created by Http::Get.
    HttpRequest(HttpRequestOptions options, Callback callback);
    ~HttpRequest() override;

private:
    friend class Http;
    void RunOnWorker();
    void CompleteOnMain();

    HttpRequestOptions m_Options;
    Callback m_Callback;
    std::string m_Url;
    long m_StatusCode = 0;
    std::string m_Error;
    std::vector<std::uint8_t> m_Body;
    bool m_TimedOut = false;
    std::atomic<std::int64_t> m_Downloaded{0};
    std::atomic<std::int64_t> m_Total{0};
    std::atomic<bool> m_Abort{false};
    bool m_Aborted = false;
};

using HttpRequestPtr = std::shared_ptr<HttpRequest>;

class Http {
public:
    static constexpr int kMaxRedirects = 5;

    // Starts a GET and returns at once (never null).
    static HttpRequestPtr Get(HttpRequestOptions options, HttpRequest::Callback callback = {});
    // Whether the address may be requested: http:// or https:// with a host.
    static bool IsAllowedUrl(const std::string& url);
    // `text` percent-encoded for a path segment or a query value: every byte
    // but A-Z a-z 0-9 - . _ ~ becomes %XX.
    static std::string Escape(const std::string& text);
    // Headers that always count as credentials (any case).
    static bool IsCredentialHeader(const std::string& name);
    // Same scheme, host and port (the port from the scheme when absent).
    static bool SameOrigin(const std::string& a, const std::string& b);
    // Why a redirect from `from` to `to` is not followed ("" when it is):
    // only http and https, and never from https down to http.
    static std::string RefusedRedirect(const std::string& from, const std::string& to);
    // Requests whose worker has not finished yet.
    static int activeCount();
    // Aborts every request and waits for their threads (world reset, exit).
    static void AbortAll();
    // Blocks until no worker runs (results then wait for the next frame), at
    // most `maxSeconds`; false when some still run. For tests and tools that
    // must not count frames while a local answer is on its way.
    static bool WaitUntilIdle(double maxSeconds = 30.0);
};

} // namespace Engine
