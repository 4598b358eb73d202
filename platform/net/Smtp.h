// Sending one e-mail over SMTP (libcurl) on a worker thread, with the
// completion handed to the main thread.
//
//   auto client = std::make_shared<Engine::SmtpClient>("smtp.example.org");
//   client->port = 587;  client->user = "me@example.org";  client->password = secret;
//   client->enableSsl = true;
//   Engine::SmtpMessage m{"me@example.org", "Feedback from Corbell", "you@example.org", "Subject", "Body", {}};
//   client->SendAsync(m, [](const Engine::SmtpResult& r) { r.cancelled; r.error; });
//
// TLS: with enableSsl, port 465 speaks TLS from the start; any other port
// must switch to TLS with STARTTLS (a server that does not offer it is an
// error). The server's certificate chain and host name are always checked
// (plus NetTrust's test authority). Without enableSsl nothing is encrypted;
// the password then travels in the clear, as the caller chose.
//
// The message: From with the display name, one To, Subject (encoded when
// not ASCII; line breaks in header values are removed), a plain UTF-8 text
// part and one part per attached file (by its file name). The password is
// never logged.
//
// The completion runs on the main thread at the start of a frame: cancelled
// (Cancel, or a world reset: then it is dropped), error text (empty on
// success). Threads: one per send; a world reset cancels and waits for them.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

struct SmtpMessage {
    std::string fromAddress;
    std::string fromName;
    std::string to;
    std::string subject;
    std::string body;
    std::vector<std::string> attachments;  // file paths
};

struct SmtpResult {
    bool cancelled = false;
    std::string error;  // empty on success
};

class SmtpClient : public std::enable_shared_from_this<SmtpClient> {
public:
    explicit SmtpClient(std::string host) : m_Host(std::move(host)) {}

    const std::string& host() const { return m_Host; }
    int port = 25;
    bool useDefaultCredentials = false;  // there are none here: user and password are used
    std::string user;
    std::string password;
    bool enableSsl = false;
    double timeoutSeconds = 60.0;

    using Completion = std::function<void(const SmtpResult&)>;
    // Starts sending (one send at a time per client; a second call while one
    // runs completes at once with an error).
    void SendAsync(SmtpMessage message, Completion completed);
    void Cancel() { m_Cancel.store(true); }

    // Sends whose worker still runs; a bounded wait for none (tests).
    static int activeCount();
    static bool WaitUntilIdle(double maxSeconds);
    // Cancels every send and waits for the threads (world reset, exit).
    static void CancelAll();

    // Header helpers (exposed for tests): a value without line breaks, in
    // RFC 2047 form when it is not plain ASCII.
    static std::string HeaderText(const std::string& value);

private:
    std::string m_Host;
    std::atomic<bool> m_Cancel{false};
    std::atomic<bool> m_Busy{false};
};

} // namespace Engine
