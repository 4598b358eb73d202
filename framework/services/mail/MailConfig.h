// The feedback mail's settings asset "Resources/Config/MailConfig.json":
//
//   { "m_MailSender": "sender@example.org", "m_MailPWD": "...", "m_MailReceiver": "feedback@example.org",
//     "m_EnableSSL": true, "m_SmtpPort": 587, "m_MailClient": "CUSTOM", "m_CustomSmtp": "smtp.example.org",
//     "m_HotmailSmtp": "", "m_GmailSmtp": "" }
//
// The sender address is also the SMTP user name. The password is a secret:
// it lives only in this asset (none is built in, the sample has none) and is
// never logged. The two webmail services' SMTP hosts are settings too, empty
// by default: an empty host makes no client. `m_MailClient` takes a member
// name or its number.
//
// Loaded once, on the first S(); a missing asset logs "Not Find Mail Config
// File." and S() answers null until a later call finds it. The instance is a
// copy: changing it never reaches the packaged asset. Main thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "framework/foundation/core/EnumName.h"

namespace Ostrel {

enum class MailClientType : int { HOTMAIL = 0, GMAIL = 1, CUSTOM = 2 };
OSTREL_ENUM_NAMES(MailClientType, HOTMAIL, GMAIL, CUSTOM)

class MailConfig {
public:
    static constexpr const char* MAIL_CONFIG_PATH = "Resources/Config/MailConfig";

    static MailConfig* S();
    // Replaces the loaded settings (tests); null forgets them, so the next
    // S() reads the asset again.
    static void SetInstance(std::unique_ptr<MailConfig> config);
    // "Resources/Config/MailConfig" -> "Config/MailConfig".
    static std::string ResourcesPath2Path(std::string_view path);

    const std::string& mailSender() const { return m_MailSender; }
    const std::string& mailPWD() const { return m_MailPWD; }
    const std::string& mailReceiver() const { return m_MailReceiver; }
    int smtpPort() const { return m_SmtpPort; }
    bool enableSSL() const { return m_EnableSSL; }
    MailClientType mailClient() const { return m_MailClient; }
    const std::string& customSmtp() const { return m_CustomSmtp; }
    const std::string& hotmailSmtp() const { return m_HotmailSmtp; }
    const std::string& gmailSmtp() const { return m_GmailSmtp; }

    std::string m_MailSender;
    std::string m_MailPWD;
    std::string m_MailReceiver;
    bool m_EnableSSL = true;
    int m_SmtpPort = 587;
    MailClientType m_MailClient = MailClientType::HOTMAIL;
    std::string m_CustomSmtp;
    std::string m_HotmailSmtp;
    std::string m_GmailSmtp;
};

} // namespace Ostrel
