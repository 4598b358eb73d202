#include "framework/foundation/app/AppConfig.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/assets/ResourcePath.h"
#include "platform/engine/World.h"

namespace Ostrel {

namespace {

constexpr std::size_t kMaxSettingsBytes = 1u << 20;
constexpr std::string_view kResourcesPrefix = "Resources/";

constexpr std::array<std::string_view, 6> kLevelNames = {"None", "Exception", "Error", "Warning", "Normal", "Max"};

std::unique_ptr<AppConfig>& Instance() {
    static auto* instance = new std::unique_ptr<AppConfig>();
    return *instance;
}

// A replaced copy stays alive: callers may still hold it.
void Replace(std::unique_ptr<AppConfig> next) {
    static auto* retired = new std::vector<std::unique_ptr<AppConfig>>();
    if (Instance()) retired->push_back(std::move(Instance()));
    Instance() = std::move(next);
}

// A new engine world (tests) reads the settings again.
[[maybe_unused]] const int s_ResetListener = Engine::World::AddResetListener([] { Replace(nullptr); });

enum class ReadResult { Missing, Bad, Read };

// Reads "<packaged folder>/<resourcePath>.json".
ReadResult ReadAsset(std::string_view resourcePath, std::unique_ptr<AppConfig>& out) {
    std::string_view inner = resourcePath;
    if (inner.substr(0, kResourcesPrefix.size()) == kResourcesPrefix) inner.remove_prefix(kResourcesPrefix.size());
    std::string why;
    if (!Engine::IsConfinedResourcePath(inner, &why)) {
        Log::e("AppConfig: refused path \"{0}\": {1}", resourcePath, why);
        return ReadResult::Bad;
    }
    std::filesystem::path file = Engine::PackagedDataDir() / "Resources" / (std::string(inner) + ".json");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return ReadResult::Missing;
    std::vector<std::uint8_t> bytes;
    if (!Engine::ReadFileBytes(file, kMaxSettingsBytes, bytes, &why)) {
        Log::e("AppConfig: {0}: {1}", file.string(), why);
        return ReadResult::Bad;
    }
    std::string text(bytes.begin(), bytes.end());
    out = AppConfig::FromJson(text, file.string(), &why);
    if (!out) {
        Log::e("AppConfig: {0}: {1}", file.string(), why);
        return ReadResult::Bad;
    }
    return ReadResult::Read;
}

bool ReadLogLevel(const nlohmann::json& value, LogLevel& out) {
    if (value.is_number_integer()) {
        auto n = value.get<std::int64_t>();
        if (n < 0 || n > 5) return false;
        out = static_cast<LogLevel>(n);
        return true;
    }
    if (value.is_string()) {
        const auto& name = value.get_ref<const std::string&>();
        for (size_t i = 0; i < kLevelNames.size(); ++i) {
            if (name == kLevelNames[i]) {
                out = static_cast<LogLevel>(i);
                return true;
            }
        }
    }
    return false;
}

} // namespace

std::unique_ptr<AppConfig> AppConfig::FromJson(std::string_view text, std::string_view file, std::string* why) {
    nlohmann::json root = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded()) {
        if (why) *why = "not valid JSON";
        return nullptr;
    }
    if (!root.is_object()) {
        if (why) *why = "not a JSON object";
        return nullptr;
    }
    auto config = std::make_unique<AppConfig>();
    auto bad = [&](std::string_view member, std::string_view expected) {
        Log::e("AppConfig: {0}: \"{1}\" must be {2}; the default is kept", file, member, expected);
    };
    if (auto it = root.find("m_LogLevel"); it != root.end()) {
        if (!ReadLogLevel(*it, config->m_LogLevel)) bad("m_LogLevel", "a level name or 0..5");
    }
    if (auto it = root.find("m_IsCloudLanguage"); it != root.end()) {
        if (it->is_boolean()) {
            config->m_IsCloudLanguage = it->get<bool>();
        } else {
            bad("m_IsCloudLanguage", "true or false");
        }
    }
    if (auto it = root.find("m_CloudUtl"); it != root.end()) {
        if (it->is_string()) {
            config->m_CloudUtl = it->get<std::string>();
        } else {
            bad("m_CloudUtl", "a text");
        }
    }
    return config;
}

AppConfig* AppConfig::LoadInstance() {
    std::unique_ptr<AppConfig> loaded;
    if (ReadAsset(kAppConfigPath, loaded) != ReadResult::Read) {
        Log::w("Not Find App Config, Will Use Default App Config.");
        if (ReadAsset(kDefaultAppConfigPath, loaded) != ReadResult::Read) {
            Log::e("Not Find Default App Config File!");
            return nullptr;
        }
    }
    Replace(std::move(loaded));
    return Instance().get();
}

AppConfig* AppConfig::S() {
    if (AppConfig* config = Instance().get()) return config;
    return LoadInstance();
}

void AppConfig::InitAppConfig() {
    Log::i("Init[AppConfig]");
    Log::Level(m_LogLevel);
}

} // namespace Ostrel
