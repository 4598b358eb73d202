/*
 * Turns a JSON file of the packaged folder into one settings object shared by the whole process.
 * S() answers the stored copy or goes to LoadInstance, which tries the configured path and then
 * the default one. Each try reads and parses the file, then fills a new AppConfig member by
 * member, so one bad value costs only its own field. Loading does not touch the logger's level;
 * that takes a separate call of InitAppConfig.
 */
#include "framework/foundation/app/AppConfig.h"

#include <array>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <limits>
#include <vector>

#include "platform/assets/ResourcePath.h"
#include "platform/engine/World.h"

namespace Ostrel {

namespace {

constexpr std::string_view kResourcesPrefix = "Resources/";

// The position in each of these lists is the number that gets cast to the enum, so the order must
// follow the enum's values: "Warning" reads as 3 and "ReleaseMode" as 2.
constexpr std::array<std::string_view, 6> kLevelNames = {"None", "Exception", "Error", "Warning", "Normal", "Max"};
constexpr std::array<std::string_view, 3> kAppModeNames = {"DebugMode", "TestMode", "ReleaseMode"};
constexpr std::array<std::string_view, 2> kServerModeNames = {"kLocal", "kRemote"};

std::atomic<AppConfig::PathSource> s_PathSource{nullptr};

// The holder is created on first use and never deleted, so it can be used from static initialisers
// and during shutdown, whatever order the files are set up or torn down in.
std::unique_ptr<AppConfig>& Instance() {
    static auto* instance = new std::unique_ptr<AppConfig>();
    return *instance;
}

// A replaced copy stays alive: callers may still hold it.
void Replace(std::unique_ptr<AppConfig> next) {
    static auto* retired = new std::vector<std::unique_ptr<AppConfig>>();
    if (Instance()) retired->push_back(std::move(Instance()));
    // Passing null leaves no instance, and the next S() then loads from the file.
    Instance() = std::move(next);
}

// A new engine world (tests) reads the settings again.
[[maybe_unused]] const int s_ResetListener = Engine::World::AddResetListener([] { Replace(nullptr); });

// Only a Bad result is logged here; Missing stays quiet because the caller has a fallback and its
// own message. The out pointer is set only when the result is Read.
SettingsAsset::ReadResult ReadAsset(std::string_view resourcePath, std::unique_ptr<AppConfig>& out) {
    nlohmann::json root;
    std::string why;
    std::string file;
    auto result = SettingsAsset::Read(resourcePath, root, &why, &file);
    if (result == SettingsAsset::ReadResult::Bad) Log::e("AppConfig: {0}: {1}", file, why);
    if (result != SettingsAsset::ReadResult::Read) return result;
    out = AppConfig::FromJson(root, file);
    return result;
}

} // namespace

// ---- SettingsAsset ------------------------------------------------------------

SettingsAsset::ReadResult SettingsAsset::Read(std::string_view resourcePath, nlohmann::json& out, std::string* why,
                                              std::string* fileOut) {
    std::string_view inner = resourcePath;
    // The prefix is optional and is put back below: "Resources/Config/AppConfig" and
    // "Config/AppConfig" both lead to Resources/Config/AppConfig.json in the packaged folder.
    if (inner.substr(0, kResourcesPrefix.size()) == kResourcesPrefix) inner.remove_prefix(kResourcesPrefix.size());
    // Set before the path check, so a refused path still has a name in the log; the full file path
    // replaces it once it is known.
    if (fileOut) *fileOut = std::string(resourcePath);
    std::string reason;
    if (!Engine::IsConfinedResourcePath(inner, &reason)) {
        if (why) *why = "refused path: " + reason;
        return ReadResult::Bad;
    }
    std::filesystem::path file = Engine::PackagedDataDir() / "Resources" / (std::string(inner) + ".json");
    if (fileOut) *fileOut = file.string();
    std::error_code ec;
    // With the error code this call does not throw; a folder or a failed lookup counts as Missing,
    // the same as no file.
    if (!std::filesystem::is_regular_file(file, ec)) return ReadResult::Missing;
    std::vector<std::uint8_t> bytes;
    if (!Engine::ReadFileBytes(file, kMaxBytes, bytes, &reason)) {
        if (why) *why = reason;
        return ReadResult::Bad;
    }
    std::string text(bytes.begin(), bytes.end());
    return Parse(text, out, why) ? ReadResult::Read : ReadResult::Bad;
}

bool SettingsAsset::Parse(std::string_view text, nlohmann::json& out, std::string* why) {
    // The last argument turns exceptions off, so malformed text comes back as a discarded value to
    // be tested.
    nlohmann::json root = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded()) {
        if (why) *why = "not valid JSON";
        return false;
    }
    if (!root.is_object()) {
        if (why) *why = "not a JSON object";
        return false;
    }
    // The output is written only on success; after a failure the caller's value is unchanged.
    out = std::move(root);
    return true;
}

void SettingsAsset::Mistyped(std::string_view owner, std::string_view name, std::string_view expected) {
    Log::e("{0}: \"{1}\" must be {2}; the default is kept", owner, name, expected);
}

namespace {
// Answers a pointer into obj, valid only while obj lives and is not changed. A member written as
// null is found, so it fails the type checks and is logged, unlike an absent one, which is passed
// over in silence.
const nlohmann::json* Find(const nlohmann::json& obj, std::string_view name) {
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(name);
    return it == obj.end() ? nullptr : &*it;
}
} // namespace

bool SettingsAsset::Member(const nlohmann::json& obj, std::string_view name, bool& field, std::string_view owner) {
    const nlohmann::json* v = Find(obj, name);
    if (!v) return false;
    if (!v->is_boolean()) {
        Mistyped(owner, name, "true or false");
        return false;
    }
    field = v->get<bool>();
    return true;
}

bool SettingsAsset::Member(const nlohmann::json& obj, std::string_view name, int& field, std::string_view owner) {
    const nlohmann::json* v = Find(obj, name);
    if (!v) return false;
    // The upper bound is tested by signedness, because a large unsigned value wraps when read as
    // signed: 18446744073709551615 becomes -1 and would pass as an int. Compared as unsigned it is
    // refused, as is 3000000000. A number written 1.0 is not an integer to the parser and is
    // refused too.
    if (!v->is_number_integer() || v->get<std::int64_t>() < std::numeric_limits<int>::min() ||
        (v->is_number_unsigned() ? v->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                                 : v->get<std::int64_t>() > std::numeric_limits<int>::max())) {
        Mistyped(owner, name, "a whole number");
        return false;
    }
    field = static_cast<int>(v->get<std::int64_t>());
    return true;
}

bool SettingsAsset::Member(const nlohmann::json& obj, std::string_view name, unsigned& field, std::string_view owner) {
    const nlohmann::json* v = Find(obj, name);
    if (!v) return false;
    // The sign is tested first, since -1 read as unsigned would be a huge number. Values from 2^63
    // up also turn negative in this test and are refused here.
    if (!v->is_number_integer() || v->get<std::int64_t>() < 0 ||
        v->get<std::uint64_t>() > std::numeric_limits<unsigned>::max()) {
        Mistyped(owner, name, "a whole number of 0 or more");
        return false;
    }
    field = static_cast<unsigned>(v->get<std::uint64_t>());
    return true;
}

bool SettingsAsset::Member(const nlohmann::json& obj, std::string_view name, float& field, std::string_view owner) {
    const nlohmann::json* v = Find(obj, name);
    if (!v) return false;
    // Whole numbers are accepted as well, so 3 is read as 3.0.
    if (!v->is_number() || !std::isfinite(v->get<double>())) {
        Mistyped(owner, name, "a number");
        return false;
    }
    field = v->get<float>();
    return true;
}

bool SettingsAsset::Member(const nlohmann::json& obj, std::string_view name, std::string& field,
                           std::string_view owner) {
    const nlohmann::json* v = Find(obj, name);
    if (!v) return false;
    if (!v->is_string()) {
        Mistyped(owner, name, "a text");
        return false;
    }
    field = v->get<std::string>();
    return true;
}

// Takes an index into names or an exact, case-sensitive name. With the application modes, 1 and
// "TestMode" both give 1, while 3, "testmode" and true fall through to the message at the end and
// leave the field alone.
bool SettingsAsset::EnumMember(const nlohmann::json& obj, std::string_view name, int& field,
                               std::span<const std::string_view> names, std::string_view owner) {
    const nlohmann::json* v = Find(obj, name);
    if (!v) return false;
    if (v->is_number_integer()) {
        auto n = v->get<std::int64_t>();
        if (n >= 0 && n < static_cast<std::int64_t>(names.size())) {
            field = static_cast<int>(n);
            return true;
        }
    } else if (v->is_string()) {
        const auto& text = v->get_ref<const std::string&>();
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (text == names[i]) {
                field = static_cast<int>(i);
                return true;
            }
        }
    }
    // For the application modes this reads "one of DebugMode, TestMode, ReleaseMode (or 0..2)".
    // The list must not be empty, as the last index is its size less one.
    std::string expected = "one of";
    for (std::size_t i = 0; i < names.size(); ++i) expected += (i ? ", " : " ") + std::string(names[i]);
    Mistyped(owner, name, expected + " (or 0.." + std::to_string(names.size() - 1) + ")");
    return false;
}

const nlohmann::json* SettingsAsset::Object(const nlohmann::json& obj, std::string_view name, std::string_view owner) {
    const nlohmann::json* v = Find(obj, name);
    if (!v) return nullptr;
    if (!v->is_object()) {
        Mistyped(owner, name, "an object");
        return nullptr;
    }
    return v;
}

// ---- AppConfig ----------------------------------------------------------------

AppConfig::PathSource AppConfig::InstallPathSource(PathSource source) {
    return s_PathSource.exchange(source, std::memory_order_acq_rel);
}

std::string AppConfig::appConfigPath() {
    PathSource source = s_PathSource.load(std::memory_order_acquire);
    std::string path = source ? source() : std::string();
    return path.empty() ? std::string(kAppConfigPath) : path;
}

std::unique_ptr<AppConfig> AppConfig::FromJson(std::string_view text, std::string_view file, std::string* why) {
    nlohmann::json root;
    if (!SettingsAsset::Parse(text, root, why)) return nullptr;
    return FromJson(root, file);
}

// Cannot fail: starting from the defaults, it overwrites only members that are present and of the
// right type. The keys must match the strings here letter for letter, "m_CloudUtl" included, and
// an unknown key is ignored without a message.
std::unique_ptr<AppConfig> AppConfig::FromJson(const nlohmann::json& root, std::string_view file) {
    auto c = std::make_unique<AppConfig>();
    const std::string owner = "AppConfig: " + std::string(file);
    using S = SettingsAsset;
    S::Member(root, "m_ServerIp", c->m_ServerIp, owner);
    S::Member(root, "m_ServerPort", c->m_ServerPort, owner);
    S::Member(root, "m_ServerMode", c->m_ServerMode, kServerModeNames, owner);
    S::Member(root, "m_AppMode", c->m_AppMode, kAppModeNames, owner);
    // A partial object changes only the members it has; if it is absent or not an object, all
    // three keep their defaults.
    if (const nlohmann::json* debug = S::Object(root, "m_DebugSetting", owner)) {
        S::Member(*debug, "m_DumpPath", c->m_DebugSetting.m_DumpPath, owner);
        S::Member(*debug, "m_DumpToScreen", c->m_DebugSetting.m_DumpToScreen, owner);
        S::Member(*debug, "m_DumpToFile", c->m_DebugSetting.m_DumpToFile, owner);
    }
    S::Member(root, "m_LogLevel", c->m_LogLevel, kLevelNames, owner);
    S::Member(root, "m_IsGuideActive", c->m_IsGuideActive, owner);
    S::Member(root, "m_IsResUpdateActive", c->m_IsResUpdateActive, owner);
    S::Member(root, "m_ResUpdateVersion", c->m_ResUpdateVersion, owner);
    S::Member(root, "m_RavMobAppKey", c->m_RavMobAppKey, owner);
    S::Member(root, "m_RavMobChannelID", c->m_RavMobChannelID, owner);
    S::Member(root, "m_WebsocketUri", c->m_WebsocketUri, owner);
    S::Member(root, "m_CloudUtl", c->m_CloudUtl, owner);
    S::Member(root, "m_IsCloudLanguage", c->m_IsCloudLanguage, owner);
    S::Member(root, "m_IsCloudCashout", c->m_IsCloudCashout, owner);
    S::Member(root, "m_IsCloudLevel", c->m_IsCloudLevel, owner);
    S::Member(root, "m_TestServerIp", c->m_TestServerIp, owner);
    S::Member(root, "m_TestWebsocketUri", c->m_TestWebsocketUri, owner);
    return c;
}

AppConfig* AppConfig::LoadInstance() {
    std::unique_ptr<AppConfig> loaded;
    // Bad counts the same as Missing here, so a broken main file also leads to the default one.
    if (ReadAsset(appConfigPath(), loaded) != SettingsAsset::ReadResult::Read) {
        Log::w("Not Find App Config, Will Use Default App Config.");
        if (ReadAsset(kDefaultAppConfigPath, loaded) != SettingsAsset::ReadResult::Read) {
            Log::e("Not Find Default App Config File!");
            // Returns before Replace, so a failed reload leaves the earlier copy in place for S().
            return nullptr;
        }
    }
    // Pointers from earlier calls still work but keep showing the old values; callers have to ask
    // S() again to see the new ones.
    Replace(std::move(loaded));
    return Instance().get();
}

AppConfig* AppConfig::S() {
    // Once a copy is stored the file is not looked at again until LoadInstance is called or the
    // engine world is reset.
    if (AppConfig* config = Instance().get()) return config;
    return LoadInstance();
}

void AppConfig::InitAppConfig() {
    // Logged before the level changes, so whether this line appears depends on the previous level,
    // not on m_LogLevel.
    Log::i("Init[AppConfig]");
    Log::Level(m_LogLevel);
}

} // namespace Ostrel
