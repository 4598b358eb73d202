// The application's settings asset: the log level, the guide and download
// switches, the cloud-text address and switches, the application mode with
// the server and websocket addresses that depend on it, and the debug-output
// settings.
//
//     AppConfig* config = AppConfig::S();   // loaded on first use
//     config->InitAppConfig();              // once at start-up: applies the log level
//
// The asset is the JSON file "<path>.json" of the packaged folder, where the
// path is the project's `appConfigPath` (installed by the resource library,
// else "Resources/Config/AppConfig"); else "Resources/Config/DefaultAppConfig"
// (with the warning "Not Find App Config, Will Use Default App Config."), else
// none (the error "Not Find Default App Config File!"); S() then answers null
// and tries again on the next call. A file that is not valid JSON, or not an
// object, counts as missing (logged with its reason); a member of the wrong
// type is logged and keeps its default. Members are named after the fields:
//
//     { "m_AppMode": "TestMode", "m_LogLevel": "Normal", "m_IsGuideActive": true,
//       "m_DebugSetting": { "m_DumpPath": "", "m_DumpToScreen": false, "m_DumpToFile": true } }
//
// Enumerations take a member name or its number. The instance is a copy read
// from the file, so run-time changes (appMode) never reach the packaged asset.
// Main thread.
//
// SettingsAsset, below, is the reader that every settings asset of the
// framework shares (this one, the SDK settings).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "framework/foundation/core/EnumName.h"
#include "framework/foundation/core/Log.h"
#include "framework/foundation/kit/DebugLogger.h"

namespace Ostrel {

// Reading a settings asset: one JSON object from the packaged folder whose
// members are named after the fields.
class SettingsAsset {
public:
    static constexpr std::size_t kMaxBytes = 1u << 20;
    enum class ReadResult { Missing, Bad, Read };

    // Reads "<packaged folder>/<resourcePath>.json" ("Resources/..." paths).
    // Bad (with *why) for a refused path, an unreadable or oversized file, or
    // text that is not a JSON object. `file` receives the file's path.
    static ReadResult Read(std::string_view resourcePath, nlohmann::json& out, std::string* why, std::string* file);
    // The object of a JSON text; false with *why when it is none.
    static bool Parse(std::string_view text, nlohmann::json& out, std::string* why);

    // Reads member `name` of `obj` into `field` when present; a value of the
    // wrong type is logged (naming `owner` and the member) and the field keeps
    // its value. Enums take a name of `names` or a number. Answers whether
    // the member was present and read.
    static bool Member(const nlohmann::json& obj, std::string_view name, bool& field, std::string_view owner);
    static bool Member(const nlohmann::json& obj, std::string_view name, int& field, std::string_view owner);
    static bool Member(const nlohmann::json& obj, std::string_view name, unsigned& field, std::string_view owner);
    static bool Member(const nlohmann::json& obj, std::string_view name, float& field, std::string_view owner);
    static bool Member(const nlohmann::json& obj, std::string_view name, std::string& field, std::string_view owner);
    static bool EnumMember(const nlohmann::json& obj, std::string_view name, int& field,
                           std::span<const std::string_view> names, std::string_view owner);
    template <class E>
        requires std::is_enum_v<E>
    static bool Member(const nlohmann::json& obj, std::string_view name, E& field,
                       std::span<const std::string_view> names, std::string_view owner) {
        int value = static_cast<int>(field);
        if (!EnumMember(obj, name, value, names, owner)) return false;
        field = static_cast<E>(value);
        return true;
    }
    // The nested object of member `name`, or null when absent; a member that
    // is not an object is logged and answers null.
    static const nlohmann::json* Object(const nlohmann::json& obj, std::string_view name, std::string_view owner);

    static void Mistyped(std::string_view owner, std::string_view name, std::string_view expected);
};

enum class APP_MODE : int { DebugMode = 0, TestMode = 1, ReleaseMode = 2 };
OSTREL_ENUM_NAMES(APP_MODE, DebugMode, TestMode, ReleaseMode)

enum class eServerMode : int { kLocal = 0, kRemote = 1 };
OSTREL_ENUM_NAMES(eServerMode, kLocal, kRemote)

// The debug-output settings inside the asset are the debug logger's record
// (DebugSetting, kit/DebugLogger.h): one type for both.

class AppConfig {
public:
    static constexpr const char* kAppConfigPath = "Resources/Config/AppConfig";
    static constexpr const char* kDefaultAppConfigPath = "Resources/Config/DefaultAppConfig";

    // The source of the main asset's path (the project path settings); the
    // resource library installs it. Without one kAppConfigPath serves.
    using PathSource = std::string (*)();
    static PathSource InstallPathSource(PathSource source);
    static std::string appConfigPath();

    // The loaded copy; loads it while none could be loaded yet.
    static AppConfig* S();
    // Loads the asset (with its fallback), stores the copy and returns it;
    // null when neither file gives settings.
    static AppConfig* LoadInstance();

    // Logs "Init[AppConfig]", then sets the logger's level to m_LogLevel.
    void InitAppConfig();

    LogLevel logLevel() const { return m_LogLevel; }
    bool isGuideActive() const { return m_IsGuideActive; }
    bool isResUpdateActive() const { return m_IsResUpdateActive; }
    // m_TestServerIp in TestMode, else m_ServerIp.
    const std::string& serverIp() const { return m_AppMode == APP_MODE::TestMode ? m_TestServerIp : m_ServerIp; }
    unsigned serverPort() const { return m_ServerPort; }
    eServerMode serverMode() const { return m_ServerMode; }
    const std::string& resUpdateVersion() const { return m_ResUpdateVersion; }
    const std::string& RavMobAppkey() const { return m_RavMobAppKey; }
    const std::string& RavMobChannelID() const { return m_RavMobChannelID; }
    // m_TestWebsocketUri in TestMode, else m_WebsocketUri.
    const std::string& websocketUri() const {
        return m_AppMode == APP_MODE::TestMode ? m_TestWebsocketUri : m_WebsocketUri;
    }
    const std::string& cloudUrl() const { return m_CloudUtl; }
    bool isCloudLanguage() const { return m_IsCloudLanguage; }
    bool isCloudCashout() const { return m_IsCloudCashout; }
    bool isCloudLevel() const { return m_IsCloudLevel; }
    APP_MODE appMode() const { return m_AppMode; }
    void appMode(APP_MODE value) {
        if (m_AppMode != value) m_AppMode = value;
    }
    const std::string& dumpPath() const { return m_DebugSetting.m_DumpPath; }
    bool dumpToScreen() const { return m_DebugSetting.m_DumpToScreen; }
    bool dumpToFile() const { return m_DebugSetting.m_DumpToFile; }

    // Settings from the JSON text of one asset file; null (with *why set)
    // when the text is not a JSON object. `file` names it in the logs.
    static std::unique_ptr<AppConfig> FromJson(std::string_view text, std::string_view file, std::string* why);
    static std::unique_ptr<AppConfig> FromJson(const nlohmann::json& root, std::string_view file);

    std::string m_ServerIp;
    unsigned m_ServerPort = 0;
    eServerMode m_ServerMode = eServerMode::kLocal;
    APP_MODE m_AppMode = APP_MODE::DebugMode;
    // A settings asset that leaves the file dump out has it on.
    DebugSetting m_DebugSetting = [] { DebugSetting d; d.m_DumpToFile = true; return d; }();
    LogLevel m_LogLevel = LogLevel::Max;
    bool m_IsGuideActive = false;
    bool m_IsResUpdateActive = false;
    std::string m_ResUpdateVersion;
    std::string m_RavMobAppKey;
    std::string m_RavMobChannelID;
    std::string m_WebsocketUri;
    std::string m_CloudUtl;
    bool m_IsCloudLanguage = false;
    bool m_IsCloudCashout = false;
    bool m_IsCloudLevel = false;
    std::string m_TestServerIp;
    std::string m_TestWebsocketUri;
};

} // namespace Ostrel
