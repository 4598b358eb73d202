/*
 * Drives a GET from the caller to a worker and back. Http::Get checks the address, then gives the
 * shared worker pool three closures: one to run the request, one to finish it on the main thread,
 * one to cancel it. RunOnWorker loops over attempts and, inside each, over redirect hops;
 * PerformHop does one hop with a fresh libcurl handle while OnWrite and OnProgress fill the
 * request's body and counters. CompleteOnMain then marks the request done and runs the callback.
 * Atomics carry progress and the abort flag between threads; body, status and error are plain
 * members that the worker writes before completion.
 */
#include "platform/net/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>

#include "platform/engine/FrameLoop.h"
#include "platform/engine/World.h"
#include "platform/net/NetWorkers.h"

namespace Engine {

namespace {

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

// The function-local static runs curl_global_init once even when several workers arrive together:
// later ones wait until the first has finished.
void EnsureCurl() {
    static CurlGlobal s_Global;
}

} // namespace

// The threads of the requests in flight.
struct HttpWorker {
    // The first call creates the pool and registers both abort hooks, so every path to the pool
    // goes through here. The pool is never deleted, which keeps the pointer valid when the exit
    // hook runs.
    static NetWorkers& Get() {
        static NetWorkers* s_Workers = [] {
            auto* workers = new NetWorkers();  // lives to the end of the process
            World::AddResetListener([] { Http::AbortAll(); });
            std::atexit([] { Http::AbortAll(); });
            return workers;
        }();
        return *s_Workers;
    }
};

namespace {

// What the libcurl callbacks need of a request. The pointers refer to members of the HttpRequest,
// which must outlive the transfer.
struct Transfer {
    std::vector<std::uint8_t>* body;
    std::size_t limit;
    bool tooLarge = false;
    std::atomic<std::int64_t>* downloaded;
    std::atomic<std::int64_t>* total;
    std::atomic<bool>* abort;
};

std::size_t OnWrite(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    // Checked before the insert, so the body never grows past the limit: with a limit of 10 and 8
    // bytes held, a chunk of 2 fits and a chunk of 3 is refused whole.
    if (t->body->size() + n > t->limit) {
        t->tooLarge = true;
        return 0;  // makes libcurl stop with a write error
    }
    t->body->insert(t->body->end(), reinterpret_cast<std::uint8_t*>(data), reinterpret_cast<std::uint8_t*>(data) + n);
    return n;
}

int OnProgress(void* user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    t->downloaded->store(static_cast<std::int64_t>(dlNow));
    // libcurl reports 0 while the size is unknown; skipping it keeps an earlier known total.
    if (dlTotal > 0) t->total->store(static_cast<std::int64_t>(dlTotal));
    // A non-zero return makes libcurl end the transfer, which is how an abort reaches a running
    // download.
    return t->abort->load() ? 1 : 0;
}

} // namespace

HttpRequest::HttpRequest(HttpRequestOptions options, Callback callback)
    : m_Options(std::move(options)), m_Callback(std::move(callback)), m_Url(m_Options.url) {}

HttpRequest::~HttpRequest() = default;

// 50 of 200 bytes gives 0.25. The two counters are read separately, so the clamp keeps the ratio
// within 0..1 if received exceeds expected.
float HttpRequest::downloadProgress() const {
    if (isDone()) return 1.0f;
    const std::int64_t total = m_Total.load();
    if (total <= 0) return 0.0f;
    return std::clamp(static_cast<float>(m_Downloaded.load()) / static_cast<float>(total), 0.0f, 1.0f);
}

// Two flags with two readers: m_Abort stops the worker's loops and the transfer, m_Aborted makes
// CompleteOnMain drop the callback. An abort after the download has ended but before completion
// therefore still silences the callback.
void HttpRequest::Abort() {
    m_Abort.store(true);
    m_Aborted = true;
}

namespace {

// One request of a redirect chain; `redirect` gets the next address when the
// answer is a redirect to follow. False when no handle could be made.
bool PerformHop(const HttpRequestOptions& options, const std::string& url, bool firstOrigin, Transfer& transfer,
                char* errorBuffer, CURLcode& code, long& status, std::string& redirect) {
    CURL* curl = curl_easy_init();
    if (curl == nullptr) return false;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    // Keeps libcurl from using signals for time-outs, which is needed in a process with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // libcurl must not follow redirects itself, or RunOnWorker could not check each new address
    // and withhold credentials.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnWrite);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    // Refuses a body whose announced size is over the limit before it is downloaded; OnWrite
    // covers answers that announce none.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBodyBytes));
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    if (options.timeoutSeconds > 0)
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(options.timeoutSeconds * 1000.0));
    if (options.connectTimeoutSeconds > 0)
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeoutSeconds * 1000.0));
    curl_slist* headerList = nullptr;
    for (const auto& [name, value] : options.headers) {
        if (!firstOrigin && Http::IsCredentialHeader(name)) continue;
        headerList = curl_slist_append(headerList, (name + ": " + value).c_str());
    }
    if (firstOrigin) {
        for (const auto& [name, value] : options.credentialHeaders)
            headerList = curl_slist_append(headerList, (name + ": " + value).c_str());
    }
    // libcurl does not copy the list, so it is freed only after the transfer.
    if (headerList != nullptr) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headerList);

    code = curl_easy_perform(curl);
    status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    redirect.clear();
    // With followRedirects off, `redirect` stays empty and a 302 ends the chain as the error "HTTP
    // 302".
    const bool isRedirect = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    if (code == CURLE_OK && options.followRedirects && isRedirect) {
        char* location = nullptr;
        // The address arrives already resolved to an absolute one. The string belongs to the
        // handle, so it is copied before the cleanup.
        if (curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location != nullptr)
            redirect = location;
    }
    curl_slist_free_all(headerList);
    curl_easy_cleanup(curl);
    return true;
}

} // namespace

void HttpRequest::RunOnWorker() {
    EnsureCurl();
    // retries = 2 gives three attempts; a negative value still gives one.
    const int attempts = 1 + std::max(0, m_Options.retries);
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (m_Abort.load()) break;
        if (attempt > 0 && m_Options.retryDelaySeconds > 0) {
            // Sleep in small steps so an abort is not held up.
            const auto until = std::chrono::steady_clock::now() +
                               std::chrono::duration<double>(m_Options.retryDelaySeconds);
            while (!m_Abort.load() && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (m_Abort.load()) break;
        }
        // Each attempt starts from a clean result, so nothing of a failed one shows in the next.
        m_Body.clear();
        m_StatusCode = 0;
        m_Error.clear();
        m_TimedOut = false;

        // Redirects are followed here, hop by hop, so that each new address is
        // checked: http(s) only, never from https down to http, and the
        // credential headers go to the first origin only (the chain loses
        // them for good once it leaves it).
        std::string url = m_Url;
        bool firstOrigin = true;
        int redirects = 0;
        CURLcode code = CURLE_OK;
        long status = 0;
        char errorBuffer[CURL_ERROR_SIZE] = {0};
        Transfer transfer{&m_Body, m_Options.maxBodyBytes, false, &m_Downloaded, &m_Total, &m_Abort};
        bool final = false; // a refusal no retry would change
        bool noHandle = false;
        for (;;) {
            // A redirect answer may have a body of its own; it must not precede the final one or
            // count towards its limit.
            m_Body.clear();
            errorBuffer[0] = 0;
            std::string next;
            if (!PerformHop(m_Options, url, firstOrigin, transfer, errorBuffer, code, status, next)) {
                noHandle = true;
                break;
            }
            if (code != CURLE_OK || m_Abort.load() || next.empty()) break;
            // With a limit of 5 the sixth redirect is refused, so one attempt sends at most six
            // requests.
            if (++redirects > Http::kMaxRedirects) {
                m_Error = "too many redirects";
                final = true;
                break;
            }
            if (std::string why = Http::RefusedRedirect(url, next); !why.empty()) {
                m_Error = why;
                final = true;
                break;
            }
            // Set to false once and never back: a chain from A to B and back to A does not get the
            // credentials again.
            if (!Http::SameOrigin(url, next)) firstOrigin = false;
            url = std::move(next);
        }
        // A refused redirect keeps the status of the redirect answer, such as 302, beside its
        // error text.
        m_StatusCode = status;
        if (final) {
            m_Body.clear();
            break;
        }
        if (noHandle) {
            m_Error = "curl init failed";
            continue;
        }

        // Comes before the check of `code`, because an aborted transfer also ends with a libcurl
        // error and would otherwise be reported as such.
        if (m_Abort.load()) {
            m_Error = "aborted";
            break;
        }
        if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            m_Error = "body too large";
            m_Body.clear();
            break;  // a retry would get the same answer
        }
        // Transport errors, time-outs included, go on to the next attempt. After the last one the
        // loop ends and this message stands.
        if (code != CURLE_OK) {
            m_TimedOut = code == CURLE_OPERATION_TIMEDOUT;
            m_Error = errorBuffer[0] != 0 ? errorBuffer : curl_easy_strerror(code);
            m_Body.clear();
            continue;
        }
        // The body is kept for statuses outside 200..299, so the caller can read the server's
        // error text.
        if (status < 200 || status > 299) m_Error = "HTTP " + std::to_string(status);
        break;  // an answer, whatever its status
    }
    // Covers an abort seen before the first attempt, when nothing has set an error yet.
    if (m_Abort.load() && m_Error.empty()) m_Error = "aborted";
}

// Complete() comes first so that succeeded() can be true inside the callback. The callback is
// moved out before it runs, so its captures are released afterwards, even one that holds this
// request. A second call does nothing.
void HttpRequest::CompleteOnMain() {
    if (isDone()) return;
    Complete();
    if (!m_Aborted && m_Callback) {
        auto callback = std::move(m_Callback);
        m_Callback = nullptr;
        callback(*this);
    }
}

namespace {

std::string LowerAscii(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

struct Origin {
    std::string scheme, host, port;
};

// Scheme, host and port of an http(s) address (the port filled in from the
// scheme when absent); false for anything else.
bool ReadOrigin(const std::string& url, Origin& out) {
    if (!Http::IsAllowedUrl(url)) return false;
    CURLU* handle = curl_url();
    if (handle == nullptr) return false;
    bool ok = curl_url_set(handle, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
    // Once one part fails, `ok` stays false and the later parts are not read; curl_free accepts
    // the null pointer left then.
    auto part = [&](CURLUPart which, std::string& field, unsigned flags) {
        char* text = nullptr;
        if (ok && curl_url_get(handle, which, &text, flags) == CURLUE_OK && text != nullptr) field = text;
        else ok = false;
        curl_free(text);
    };
    part(CURLUPART_SCHEME, out.scheme, 0);
    part(CURLUPART_HOST, out.host, 0);
    part(CURLUPART_PORT, out.port, CURLU_DEFAULT_PORT);
    curl_url_cleanup(handle);
    out.scheme = LowerAscii(out.scheme);
    out.host = LowerAscii(out.host);
    return ok;
}

} // namespace

std::string Http::Escape(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // The unsigned type keeps bytes above 127 positive for isalnum and the table index. '/' is
    // 0x2F: the high half gives '2', the low half 'F', hence "%2F".
    for (const unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

bool Http::IsCredentialHeader(const std::string& name) {
    const std::string lower = LowerAscii(name);
    return lower == "authorization" || lower == "proxy-authorization" || lower == "cookie";
}

// An address that cannot be read matches nothing, not even itself, so credentials are withheld in
// doubt.
bool Http::SameOrigin(const std::string& a, const std::string& b) {
    Origin x, y;
    return ReadOrigin(a, x) && ReadOrigin(b, y) && x.scheme == y.scheme && x.host == y.host && x.port == y.port;
}

std::string Http::RefusedRedirect(const std::string& from, const std::string& to) {
    Origin x, y;
    if (!ReadOrigin(to, y)) return "redirect refused (only http and https are allowed)";
    if (ReadOrigin(from, x) && x.scheme == "https" && y.scheme != "https")
        return "redirect refused (from https to http)";
    return {};
}

bool Http::IsAllowedUrl(const std::string& url) {
    auto lower = url.substr(0, 8);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::size_t hostStart = 0;
    if (lower.rfind("http://", 0) == 0) hostStart = 7;
    else if (lower.rfind("https://", 0) == 0) hostStart = 8;
    else return false;
    if (url.size() <= hostStart) return false;
    const char first = url[hostStart];
    if (first == '/' || first == '?' || first == '#') return false;
    // Control characters and blanks never belong in an address.
    return std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7f; });
}

HttpRequestPtr Http::Get(HttpRequestOptions options, HttpRequest::Callback callback) {
    auto request = std::make_shared<HttpRequest>(std::move(options), std::move(callback));
    NetWorkers& worker = HttpWorker::Get();
    if (!IsAllowedUrl(request->m_Url)) {
        request->m_Error = "refused address (only http and https are allowed)";
        std::weak_ptr<HttpRequest> weak = request;
        // Completion is posted, not run here, so the caller holds the returned request before its
        // callback runs. The weak pointer means a request dropped by then gets no callback.
        FrameLoop::PostToMainThread([weak] {
            if (auto r = weak.lock()) r->CompleteOnMain();
        });
        return request;
    }
    // The closures share ownership, so the request stays alive for the worker even if the caller
    // drops the returned pointer.
    worker.Start([request] { request->RunOnWorker(); }, [request] { request->CompleteOnMain(); },
                 [request] { request->m_Abort.store(true); });
    return request;
}

int Http::activeCount() { return HttpWorker::Get().activeCount(); }

void Http::AbortAll() { HttpWorker::Get().AbortAll(); }

bool Http::WaitUntilIdle(double maxSeconds) { return HttpWorker::Get().WaitUntilIdle(maxSeconds); }

} // namespace Engine
