// Feedback mail: a player's name, address and text (and optionally one file)
// sent over SMTP from the configured sender to the configured receiver
// (MailConfig.h).
//
//   MailMgr::S().sentCallback = Run<>([] { ... });
//   MailMgr::S().SendFeedbackMail("Ann", "ann-home", "Hi", "");
//
// Logs: "MailConfig info missing." (sender, password or receiver empty or
// blank), "Mail sent!", "Mail Error: " + the reason, "Mail sending was
// cancelled". An attachment must be a readable regular file of at most
// kMaxAttachmentBytes, else "Mail Error: " before anything is sent. The
// server's certificate is always checked (chain and host name). The send
// runs on a worker thread; the completion (and sentCallback) runs on the
// main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "framework/foundation/core/Run.h"
#include "framework/foundation/core/Singleton.h"
#include "platform/net/Smtp.h"

namespace Ostrel {

class MailMgr : public TSingleton<MailMgr> {
public:
    static constexpr std::uintmax_t kMaxAttachmentBytes = 10u << 20;

    Run<> sentCallback;

    static bool IsInputInvalid(std::string_view input);
    bool IsMailConfValid();
    // The client for the configured server; null for an unknown kind or an empty host.
    std::shared_ptr<Engine::SmtpClient> GetSmtpClient();
    void SendFeedbackMail(const std::string& name, const std::string& addr, const std::string& content,
                          const std::string& attachmentPath);
    void OnMailSendComplete(const Engine::SmtpResult& e);

    // "Feedback from " + the product name.
    static std::string DisplayName();
    // "Name: <name>\nEmail: <addr>\n\nFeedback\n\n<content>".
    static std::string FeedbackBody(const std::string& name, const std::string& addr, const std::string& content);
    // Empty when the file may be attached, else why not.
    static std::string AttachmentProblem(const std::string& path);
};

} // namespace Ostrel
