/*
 * Builds the policy page addresses from a host, an optional folder and a fixed page name. PageUrl
 * loads the settings asset on each call and uses the member defaults when there is none.
 */
#include "game/core/settings/PolicyConfig.h"

#include <memory>

#include "framework/foundation/core/Log.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneFileKinds.h"

namespace Corbell::Game {

namespace {

std::string PageUrl(const char* page) {
    auto asset = Engine::Resources::Default().Load<Engine::RecordAsset>(PolicyConfig::kResourcePath);
    std::shared_ptr<const PolicyConfig> config = asset ? asset->As<PolicyConfig>() : nullptr;
    // A default-built record carries the fallback values, so the code below reads both cases
    // alike.
    PolicyConfig fallback;
    if (!config) Ostrel::Log::e(std::string("Not Find PolicyConfig: ") + PolicyConfig::kResourcePath);
    const PolicyConfig& c = config ? *config : fallback;
    std::string url = c.m_Host;
    // Adds a slash only where one is missing: "h" and "h/" with folder "a" both give "h/a/" plus
    // the page. An empty folder is left out.
    if (!url.empty() && url.back() != '/') url += '/';
    if (!c.m_AppFolder.empty()) url += c.m_AppFolder + "/";
    return url + page;
}

} // namespace

void PolicyConfig::DeclareFields(Engine::FieldList<PolicyConfig>& f) {
    f.Add("m_Host", &PolicyConfig::m_Host).Add("m_AppFolder", &PolicyConfig::m_AppFolder);
}

std::string PolicyConfig::PrivacyUrl() { return PageUrl(kPrivacyPage); }
std::string PolicyConfig::UserUrl() { return PageUrl(kUserPage); }

} // namespace Corbell::Game

ENGINE_REGISTER_FIELDS(Corbell::Game::PolicyConfig)
