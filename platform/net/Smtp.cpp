#include "platform/net/Smtp.h"

#include <curl/curl.h>

#include <algorithm>
#include <ctime>

#include <openssl/evp.h>

#include "platform/engine/FrameLoop.h"
#include "platform/engine/World.h"
#include "platform/net/NetTrust.h"
#include "platform/net/NetWorkers.h"

namespace Engine {

namespace {

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

// The threads of the sends in flight.
NetWorkers& Workers() {
    // curl_global_init runs here, before the first worker exists, because SendAsync gets its pool
    // from this function.
    static NetWorkers* s_Workers = [] {
        static CurlGlobal s_Curl;
        auto* workers = new NetWorkers();  // lives to the end of the process
        World::AddResetListener([] { SmtpClient::CancelAll(); });
        std::atexit([] { SmtpClient::CancelAll(); });
        return workers;
    }();
    return *s_Workers;
}

bool HasLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

// A filter, not a full syntax check. Line breaks, angle brackets, blanks and commas are refused
// because Send puts the address between < and > in both the envelope and the headers.
bool IsAddress(const std::string& address) {
    return !address.empty() && !HasLineBreak(address) && address.find_first_of("<> \t,") == std::string::npos &&
           address.find('@') != std::string::npos;
}

std::string Base64(const std::string& text) {
    // Room for 4 characters per started group of 3 bytes, plus the zero that EVP_EncodeBlock
    // appends: 5 bytes need 8 + 1 = 9, and the resize below drops the zero.
    std::string out(4 * ((text.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    out.resize(static_cast<std::size_t>(std::max(n, 0)));
    return out;
}

std::string DateHeader() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buffer[64];
    std::strftime(buffer, sizeof(buffer), "%a, %d %b %Y %H:%M:%S +0000", &utc);
    return buffer;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(user)->load() ? 1 : 0;
}

// One send, on the worker thread. Answers the error text ("" on success).
std::string Send(const SmtpClient& client, const SmtpMessage& message, std::atomic<bool>& cancel) {
    if (client.host().empty() || HasLineBreak(client.host())) return "no SMTP host";
    if (!IsAddress(message.fromAddress)) return "bad sender address";
    if (!IsAddress(message.to)) return "bad receiver address";
    CURL* curl = curl_easy_init();
    if (curl == nullptr) return "curl init failed";

    // Port 465 speaks TLS from the first byte (smtps). With enableSsl on another port the
    // connection starts plain and must upgrade; CURLUSESSL_ALL makes the send fail when the server
    // cannot.
    const bool implicitTls = client.enableSsl && client.port == 465;
    const std::string url = std::string(implicitTls ? "smtps://" : "smtp://") + client.host() + ":" + std::to_string(client.port);
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    if (client.enableSsl && !implicitTls) curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    const std::string ca = NetTrust::testCaFile();
    if (!ca.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, ca.c_str());
    if (!client.user.empty()) curl_easy_setopt(curl, CURLOPT_USERNAME, client.user.c_str());
    if (!client.password.empty()) curl_easy_setopt(curl, CURLOPT_PASSWORD, client.password.c_str());
    if (client.timeoutSeconds > 0)
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(client.timeoutSeconds * 1000.0));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, 15000L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &cancel);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);

    const std::string from = "<" + message.fromAddress + ">";
    const std::string to = "<" + message.to + ">";
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.c_str());
    curl_slist* recipients = curl_slist_append(nullptr, to.c_str());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);

    curl_slist* headers = nullptr;
    const std::string fromHeader = message.fromName.empty()
                                       ? "From: " + from
                                       : "From: " + SmtpClient::HeaderText(message.fromName) + " " + from;
    headers = curl_slist_append(headers, fromHeader.c_str());
    headers = curl_slist_append(headers, ("To: " + to).c_str());
    headers = curl_slist_append(headers, ("Subject: " + SmtpClient::HeaderText(message.subject)).c_str());
    headers = curl_slist_append(headers, ("Date: " + DateHeader()).c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    curl_mime* mime = curl_mime_init(curl);
    curl_mimepart* text = curl_mime_addpart(mime);
    curl_mime_data(text, message.body.data(), message.body.size());
    curl_mime_type(text, "text/plain; charset=utf-8");
    curl_mime_encoder(text, "base64");
    std::string error;
    // An unreadable file ends the loop and skips the transfer, so no mail goes out with that part
    // missing; the cleanup below still runs.
    for (const std::string& path : message.attachments) {
        curl_mimepart* file = curl_mime_addpart(mime);
        if (curl_mime_filedata(file, path.c_str()) != CURLE_OK) {
            error = "attachment cannot be read: " + path;
            break;
        }
        curl_mime_type(file, "application/octet-stream");
        curl_mime_encoder(file, "base64");
    }
    if (error.empty()) {
        curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);
        const CURLcode code = curl_easy_perform(curl);
        // A cancel makes the transfer fail with an error of its own, so the flag is tested first.
        if (cancel.load()) error = "cancelled";
        else if (code != CURLE_OK) error = errorBuffer[0] != 0 ? errorBuffer : curl_easy_strerror(code);
    }
    // libcurl keeps pointers to the MIME tree and both lists, so they are freed only after the
    // transfer.
    curl_mime_free(mime);
    curl_slist_free_all(headers);
    curl_slist_free_all(recipients);
    curl_easy_cleanup(curl);
    return error;
}

} // namespace

// Makes text fit for one header line. Removing CR and LF keeps a value from starting another
// header. Plain printable ASCII passes unchanged; other bytes, or a character with a meaning in
// address headers, turn the whole value into one encoded word labelled UTF-8: A:B becomes
// =?UTF-8?B?QTpC?=.
std::string SmtpClient::HeaderText(const std::string& value) {
    std::string clean;
    clean.reserve(value.size());
    for (char c : value)
        if (c != '\r' && c != '\n') clean += c;
    const bool ascii = std::all_of(clean.begin(), clean.end(), [](unsigned char c) { return c >= 0x20 && c < 0x7f; });
    const bool needsQuote = clean.find_first_of("\"(),:;<>@[\\]") != std::string::npos;
    if (ascii && !needsQuote) return clean;
    return "=?UTF-8?B?" + Base64(clean) + "?=";
}

void SmtpClient::SendAsync(SmtpMessage message, Completion completed) {
    NetWorkers& workers = Workers();
    auto self = shared_from_this();
    if (m_Busy.exchange(true)) {
        FrameLoop::PostToMainThread([completed] {
            if (completed) completed(SmtpResult{false, "a send of this client is still running"});
        });
        return;
    }
    m_Cancel.store(false);
    auto result = std::make_shared<SmtpResult>();
    workers.Start(
        [self, result, message = std::move(message)] {
            const std::string error = Send(*self, message, self->m_Cancel);
            result->cancelled = self->m_Cancel.load();
            if (!result->cancelled) result->error = error;
            self->m_Busy.store(false);
        },
        [result, completed = std::move(completed)] {
            if (completed) completed(*result);
        },
        [self] { self->m_Cancel.store(true); });
}

int SmtpClient::activeCount() { return Workers().activeCount(); }

bool SmtpClient::WaitUntilIdle(double maxSeconds) { return Workers().WaitUntilIdle(maxSeconds); }

// Sends stopped this way get no completion, since AbortAll raises the pool's generation first.
void SmtpClient::CancelAll() { Workers().AbortAll(); }

} // namespace Engine
