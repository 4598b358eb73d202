/*
 * Turns a player's feedback into an SMTP message and sends it asynchronously. Settings, attachment
 * and server are checked in that order, and the first failure is logged and ends the attempt
 * before anything leaves the device. The result comes back to the manager, which logs it and runs
 * the callback on success alone. Callers get no return value, so a refused mail shows just in the
 * log.
 */
#include "framework/services/mail/MailMgr.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "framework/foundation/core/ERunner.h"
#include "framework/foundation/core/Log.h"
#include "framework/services/mail/MailConfig.h"
#include "platform/engine/Application.h"

namespace Ostrel {

// True means unusable. Empty input counts as invalid too, because std::all_of is true for an empty
// range.
bool MailMgr::IsInputInvalid(std::string_view input) {
    return std::all_of(input.begin(), input.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

bool MailMgr::IsMailConfValid() {
    MailConfig* config = MailConfig::S();
    if (config == nullptr) return false;  // "Not Find Mail Config File." is logged
    if (IsInputInvalid(config->mailSender()) || IsInputInvalid(config->mailPWD()) || IsInputInvalid(config->mailReceiver())) {
        Log::e("MailConfig info missing.");
        return false;
    }
    return true;
}

std::shared_ptr<Engine::SmtpClient> MailMgr::GetSmtpClient() {
    MailConfig* config = MailConfig::S();
    if (config == nullptr) return nullptr;
    std::string host;
    switch (config->mailClient()) {
    case MailClientType::HOTMAIL: host = config->hotmailSmtp(); break;
    case MailClientType::GMAIL: host = config->gmailSmtp(); break;
    case MailClientType::CUSTOM: host = config->customSmtp(); break;
    // Reached when the stored number matches none of the three enumerators.
    default: return nullptr;
    }
    if (IsInputInvalid(host)) return nullptr;
    return std::make_shared<Engine::SmtpClient>(host);
}

std::string MailMgr::DisplayName() { return "Feedback from " + Engine::Application::productName(); }

std::string MailMgr::FeedbackBody(const std::string& name, const std::string& addr, const std::string& content) {
    return "Name: " + name + "\nEmail: " + addr + "\n\nFeedback\n\n" + content;
}

std::string MailMgr::AttachmentProblem(const std::string& path) {
    std::error_code ec;
    // The error_code overloads report failures through ec instead of throwing. A missing file ends
    // at the next line, since it is not a regular file.
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::is_regular_file(status)) return "the attachment is not a file: " + path;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return "the attachment cannot be read: " + path;
    // The limit is 10 << 20 = 10485760 bytes; a file of exactly that size passes, one byte more is
    // refused.
    if (size > kMaxAttachmentBytes) return "the attachment is larger than 10 MiB: " + path;
    // Size and type can be known for a file that may not be opened, so it is opened once as a
    // test; the temporary stream closes it at once.
    if (!std::ifstream(path, std::ios::binary).good()) return "the attachment cannot be read: " + path;
    return {};
}

void MailMgr::SendFeedbackMail(const std::string& name, const std::string& addr, const std::string& content,
                               const std::string& attachmentPath) {
    // Must come first: it establishes that S() has an instance, which is why the pointer below is
    // used without a null check.
    if (!IsMailConfValid()) return;
    MailConfig* config = MailConfig::S();
    Engine::SmtpMessage message;
    message.fromName = DisplayName();
    message.fromAddress = config->mailSender();
    message.to = config->mailReceiver();
    message.subject = message.fromName;
    message.body = FeedbackBody(name, addr, content);
    if (!attachmentPath.empty()) {
        if (const std::string problem = AttachmentProblem(attachmentPath); !problem.empty()) {
            Log::e("Mail Error: " + problem);
            return;
        }
        message.attachments.push_back(attachmentPath);
    }
    auto client = GetSmtpClient();
    if (!client) {
        Log::e("MailMgr: no SMTP server for the mail client {0}; nothing sent", EnumName(config->mailClient()));
        return;
    }
    client->port = config->smtpPort();
    client->useDefaultCredentials = false;
    client->user = config->mailSender();
    client->password = config->mailPWD();
    client->enableSsl = config->enableSSL();
    // The message is moved away and must not be used after this call. The completion looks the
    // manager up again instead of capturing this.
    client->SendAsync(std::move(message), [](const Engine::SmtpResult& result) { MailMgr::S().OnMailSendComplete(result); });
}

void MailMgr::OnMailSendComplete(const Engine::SmtpResult& e) {
    // Tested before the error text, so a cancelled send is logged as cancelled even if the result
    // also carries an error.
    if (e.cancelled) {
        Log::i("Mail sending was cancelled");
        return;
    }
    if (!e.error.empty()) {
        Log::e("Mail Error: " + e.error);
        return;
    }
    Log::i("Mail sent!");
    // Reached after a successful send alone; an unset callback is skipped.
    if (sentCallback) ERunner::Run(sentCallback);
}

} // namespace Ostrel
