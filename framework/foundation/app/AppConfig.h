// The application's settings asset: the log level and the cloud-text
// switches.
//
//   AppConfig* config = AppConfig::S();   // loaded on first use
//   config->InitAppConfig();              // once at start-up: applies the log level
//
// The asset is the JSON file "Resources/Config/AppConfig.json" of the
// packaged folder, else "Resources/Config/DefaultAppConfig.json" (with the
// warning "Not Find App Config, Will Use Default App Config."), else none
// (the error "Not Find Default App Config File!"); S() then answers null and
// tries again on the next call. A file that is not valid JSON, or not an
// object, counts as missing (logged with its reason); a member of the wrong
// type is logged and keeps its default. Members are named after the fields:
//
//   { "m_LogLevel": "Normal", "m_IsCloudLanguage": false, "m_CloudUtl": "" }
//
// `m_LogLevel` takes a level name (None, Exception, Error, Warning, Normal,
// Max) or its number 0..5. The instance is a copy read from the file, so
// run-time changes never reach the packaged asset. Main thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "framework/foundation/core/Log.h"

namespace Ostrel {

class AppConfig {
public:
    static constexpr const char* kAppConfigPath = "Resources/Config/AppConfig";
    static constexpr const char* kDefaultAppConfigPath = "Resources/Config/DefaultAppConfig";

    // The loaded copy; loads it while none could be loaded yet.
    static AppConfig* S();
    // Loads the asset (with its fallback), stores the copy and returns it;
    // null when neither file gives settings.
    static AppConfig* LoadInstance();

    // Logs "Init[AppConfig]", then sets the logger's level to m_LogLevel.
    void InitAppConfig();

    LogLevel logLevel() const { return m_LogLevel; }
    bool isCloudLanguage() const { return m_IsCloudLanguage; }
    const std::string& cloudUrl() const { return m_CloudUtl; }

    // Settings from the JSON text of one asset file; null (with *why set)
    // when the text is not a JSON object. `file` names it in the logs.
    static std::unique_ptr<AppConfig> FromJson(std::string_view text, std::string_view file, std::string* why);

    LogLevel m_LogLevel = LogLevel::Max;
    bool m_IsCloudLanguage = false;
    std::string m_CloudUtl;
};

} // namespace Ostrel
