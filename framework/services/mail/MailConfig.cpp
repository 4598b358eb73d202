/*
 * Loads the mail settings from their JSON asset on first use and keeps them as one shared
 * instance. Loading, replacing and resetting go through a single function that retires the old
 * copy instead of deleting it, so a pointer obtained from S() stays valid after a replacement but
 * may show outdated settings.
 */
#include "framework/services/mail/MailConfig.h"

#include <array>
#include <vector>

#include "framework/foundation/app/AppConfig.h"
#include "framework/foundation/core/Log.h"
#include "platform/engine/World.h"

namespace Ostrel {

namespace {

std::unique_ptr<MailConfig>& Instance() {
    // Allocated and not deleted, so the holder stays usable while other static objects are
    // destroyed at exit.
    static auto* instance = new std::unique_ptr<MailConfig>();
    return *instance;
}

// A replaced copy stays alive: a send in flight may still read it.
void Replace(std::unique_ptr<MailConfig> next) {
    static auto* retired = new std::vector<std::unique_ptr<MailConfig>>();
    if (Instance()) retired->push_back(std::move(Instance()));
    Instance() = std::move(next);
}

[[maybe_unused]] const int s_ResetListener = Engine::World::AddResetListener([] { Replace(nullptr); });

// Kept in the order of MailClientType, so each name's index is its enum value: GMAIL is at 1.
constexpr std::array<std::string_view, 3> kClientNames = {"HOTMAIL", "GMAIL", "CUSTOM"};

} // namespace

std::string MailConfig::ResourcesPath2Path(std::string_view path) {
    // Ten is the length of "Resources/". The prefix itself is not compared: any path loses its
    // first ten characters, and one of ten or fewer becomes empty.
    return path.size() <= 10 ? std::string() : std::string(path.substr(10));
}

MailConfig* MailConfig::S() {
    if (MailConfig* config = Instance().get()) return config;
    using SA = SettingsAsset;
    nlohmann::json root;
    std::string why, file;
    const auto result = SA::Read(MAIL_CONFIG_PATH, root, &why, &file);
    if (result != SA::ReadResult::Read) {
        // An unreadable asset logs its reason and then the general line as well; other failures
        // log just the general one.
        if (result == SA::ReadResult::Bad) Log::e("MailConfig: {0}: {1}", file, why);
        Log::e("Not Find Mail Config File.");
        return nullptr;
    }
    auto config = std::make_unique<MailConfig>();
    const std::string owner = "MailConfig";
    SA::Member(root, "m_MailSender", config->m_MailSender, owner);
    SA::Member(root, "m_MailPWD", config->m_MailPWD, owner);
    SA::Member(root, "m_MailReceiver", config->m_MailReceiver, owner);
    SA::Member(root, "m_EnableSSL", config->m_EnableSSL, owner);
    SA::Member(root, "m_SmtpPort", config->m_SmtpPort, owner);
    SA::Member(root, "m_MailClient", config->m_MailClient, kClientNames, owner);
    SA::Member(root, "m_CustomSmtp", config->m_CustomSmtp, owner);
    SA::Member(root, "m_HotmailSmtp", config->m_HotmailSmtp, owner);
    SA::Member(root, "m_GmailSmtp", config->m_GmailSmtp, owner);
    Replace(std::move(config));
    return Instance().get();
}

void MailConfig::SetInstance(std::unique_ptr<MailConfig> config) { Replace(std::move(config)); }

} // namespace Ostrel
