// The addresses of the publisher's policy pages, the settings asset
// "Resources/Config/PolicyConfig":
//
//   { "m_Host": "https://policy.example.com", "m_AppFolder": "corbell" }
//
//   PolicyConfig::PrivacyUrl()   // host/app/privacy_policy.html
//   PolicyConfig::UserUrl()      // host/app/user_agreement.html
//
// A missing or malformed asset logs an error and gives the built-in
// placeholder host. Main thread only.
#pragma once

#include <string>

#include "platform/engine/serialize/Fields.h"

namespace Corbell::Game {

class PolicyConfig : public Engine::Record {
public:
    static constexpr const char* kResourcePath = "Config/PolicyConfig";
    static constexpr const char* kPrivacyPage = "privacy_policy.html";
    static constexpr const char* kUserPage = "user_agreement.html";

    static void DeclareFields(Engine::FieldList<PolicyConfig>& f);

    static std::string PrivacyUrl();
    static std::string UserUrl();

    std::string m_Host = "https://policy.example.com";
    std::string m_AppFolder = "corbell";
};

} // namespace Corbell::Game
