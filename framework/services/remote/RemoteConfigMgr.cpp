/*
 * Runs a pass of update steps one after another and then tells a listener that it is over.
 * StartChecker begins the pass; each step calls OnStepFinish, at once or from a later callback,
 * and that starts the next step or ends the pass. The first step downloads the configuration files
 * when the last full success is old enough, the second waits on a timer. The rest compares the
 * installed version with the app table and opens the download link or the store page.
 */
#include "framework/services/remote/RemoteConfigMgr.h"

#include <charconv>
#include <exception>
#include <limits>
#include <optional>

#include "framework/foundation/app/AppConfig.h"
#include "framework/foundation/core/Log.h"
#include "framework/foundation/data/FilePath.h"
#include "framework/foundation/kit/CustomExtensions.h"
#include "framework/foundation/runtime/Timer.h"
#include "framework/foundation/util/PathSafety.h"
#include "framework/foundation/util/TextCase.h"
#include "framework/foundation/util/TimeHelper.h"
#include "framework/resources/HotUpdateRes.h"
#include "framework/resources/ResLoader.h"
#include "framework/resources/ResMgr.h"
#include "framework/sdk/ads/AdsMgr.h"
#include "framework/sdk/analytics/DataAnalysisMgr.h"
#include "framework/sdk/core/SDKConfig.h"
#include "framework/services/remote/ConfigServer.h"
#include "framework/services/social/SocialMgr.h"
#include "framework/tables/TDAdConfigTable.h"
#include "framework/tables/TDRemoteConfigTable.h"
#include "framework/tables/TableFormatError.h"
#include "framework/tables/TableMgr.h"
#include "framework/tables/TxtReader.h"
#include "platform/engine/Application.h"
#include "platform/prefs/Prefs.h"

namespace Ostrel {

namespace {

// Each name serves three times: in the resource name, the local path and the server URL.
const char* const kConfigFiles[] = {"app_config.txt", "remote_config.txt", "ad_config.txt"};

std::string Trim(std::string_view text) { return std::string(CustomExtensions::TrimBlanks(text)); }

void AskAdaptersForRemoteConfig() {
    if (DataAnalysisMgr* hub = DataAnalysisMgr::S()) hub->CheckRemoteConfig();
}

} // namespace

// ---- the pass ----

void RemoteConfigMgr::Init() {
    m_HasInit = true;
    m_ResLoader = ResLoader::Allocate("RemoteConfig", nullptr);
    // The order is the order of the pass. Each step must call OnStepFinish exactly once on every
    // path; a missing call stalls the pass and the listener is never told.
    m_CheckFuns = {&RemoteConfigMgr::UpdateConfigFile, &RemoteConfigMgr::UpdateRemoteAdConfig};
}

void RemoteConfigMgr::StartChecker(Run<> listener) {
    if (!m_HasInit) Init();
    m_Listener = std::move(listener);
    const AppConfig* config = AppConfig::S();
    if (config != nullptr && config->isResUpdateActive()) {
        // OnStepFinish counts up before it looks, so -1 makes step 0 the first. Steps can finish
        // at once, so the listener may already have run when StartChecker returns.
        m_CheckIndex = -1;
        OnStepFinish();
    } else {
        Run<> done = std::move(m_Listener);
        m_Listener = Run<>();
        if (done) done();
    }
    AskAdaptersForRemoteConfig();
}

void RemoteConfigMgr::OnStepFinish() {
    ++m_CheckIndex;
    if (m_CheckIndex >= 0 && m_CheckIndex < static_cast<int>(m_CheckFuns.size())) {
        (this->*m_CheckFuns[static_cast<std::size_t>(m_CheckIndex)])();
        return;
    }
    // The listener is moved out and cleared before it is called. It may start a new pass from
    // inside the call, and clearing afterwards would wipe the listener of that pass.
    Run<> done = std::move(m_Listener);
    m_Listener = Run<>();
    if (done) done();
    Log::i("Config Update Finish.");
    AskAdaptersForRemoteConfig();
}

bool RemoteConfigMgr::IsUpdateDue() {
    const std::string stored = Engine::Prefs::GetString(KEY_LAST_UPDATE_TIME);
    if (stored.empty()) return true;
    const std::optional<long long> ticks = CustomExtensions::ParseDecimal(stored);
    if (!ticks) {
        Log::w("RemoteConfigMgr: unreadable last update time \"{0}\"; downloading", stored);
        return true;
    }
    const std::int64_t now = TimeHelper::NowTicks();
    // A time ahead of the clock (a clock set back, a damaged value) would
    // hold the download off for ever: it counts as due.
    if (*ticks > now) return true;
    // Whole seconds are compared and the comparison is strict: an age of exactly the interval, or
    // a fraction of a second more, is not yet due.
    return (now - *ticks) / TimeHelper::kTicksPerSecond > kUpdateIntervalSeconds;
}

void RemoteConfigMgr::UpdateConfigFile() {
    if (IsUpdateDue()) {
        DownloadRemoteConfigFile();
    } else {
        OnStepFinish();
    }
}

void RemoteConfigMgr::UpdateRemoteAdConfig() {
    Timer* timer = Timer::S();
    if (timer == nullptr) {
        OnStepFinish();
        return;
    }
    // The step waits for the timer's third call; counts 1 and 2 pass without effect. m_CancleId is
    // reset before OnStepFinish, because the listener called from there may start a pass that
    // stores a new timer id. The callback holds this, so the manager must outlive the timer.
    m_CancleId = timer->Post2Scale(Run<int>([this](int count) {
                                       if (count >= 3) {
                                           m_CancleId = -1;
                                           OnStepFinish();
                                       }
                                   }),
                                   3.0f, 3);
}

// ---- the download ----

std::string RemoteConfigMgr::ServerUrl(const std::string& fileName) {
    const ConfigServer& server = ConfigServer::S();
    const SDKConfig* sdk = SDKConfig::S();
    const AppConfig* app = AppConfig::S();
    // With bundle id "a.b" and version "3" the path is /a.b/3/config/ad_config.txt; with an empty
    // version that part drops out and it is /a.b/config/ad_config.txt.
    std::string url = server.BaseUrl() + "/" + (sdk != nullptr ? Trim(sdk->bundleIDAndroid) : std::string()) + "/";
    const std::string version = app != nullptr ? Trim(app->resUpdateVersion()) : std::string();
    if (!version.empty()) url += version + "/";
    return url + "config/" + fileName;
}

std::string RemoteConfigMgr::LocalPath(const std::string& fileName) {
    // No separator is inserted, so the data path has to end with its own.
    return FilePath::persistentDataPath4Res() + "config/" + fileName;
}

// Decides whether downloaded bytes are a table. After an optional UTF-8 byte order mark the text
// must begin with "ID", so an HTML error page, which begins with "<", fails before any parsing. An
// empty download fails the same test.
bool RemoteConfigMgr::ConfigFileValidChecker(const std::vector<std::uint8_t>& bytes) {
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    if (!text.starts_with("ID")) return false;
    try {
        TxtReader reader;
        if (!reader.ParseData(std::string(text), 0, 2)) return false;
        return reader.GetColIndex("Id") >= 0;
    } catch (const std::exception&) {
        // A parser exception means an invalid file here and must not escape into the download code
        // that calls this check.
        return false;
    }
}

void RemoteConfigMgr::AddExtendConfig(const std::string& name) {
    // The name becomes part of a local path and of a URL, so one that fails the confinement check
    // is refused. An accepted name joins the next download that starts, since the file list is put
    // together there.
    if (!PathSafety::IsConfinedName(name)) {
        Log::e("RemoteConfigMgr: refused config file name \"{0}\"", name);
        return;
    }
    m_ExtendConfigs.push_back(name);
}

void RemoteConfigMgr::DownloadRemoteConfigFile() {
    std::vector<std::string> files(std::begin(kConfigFiles), std::end(kConfigFiles));
    files.insert(files.end(), m_ExtendConfigs.begin(), m_ExtendConfigs.end());
    // Starts as true, and a single failed file turns it false for the whole download.
    m_IsDownloadRemoteSuccess = true;
    if (!ConfigServer::S().hasHost()) {
        Log::w("RemoteConfigMgr: no configuration server host is set; the tables are not downloaded");
        // Marked as failed so that no update time is stored and the next pass tries again; the
        // finish call still follows, so the pass goes on.
        m_IsDownloadRemoteSuccess = false;
        OnConfigDownloadFinish();
        return;
    }
    m_Downloading.clear();
    for (const std::string& file : files) {
        const std::string name = std::string(HotUpdateRes::PREFIX_KEY) + file;
        // The resource must be added to the loader before GetRes can find it, and it needs its
        // path, URL and check before LoadAsync starts the loading after the loop.
        m_ResLoader->Add2Load(name, ResListener(this, &RemoteConfigMgr::OnConfigFileDownloadResult), true);
        if (auto* res = ResMgr::S()->GetRes<HotUpdateRes>(name)) {
            res->SetUpdateInfo(LocalPath(file), ServerUrl(file), kExpectedFileSize,
                               OnDownloadValidCheck(&RemoteConfigMgr::ConfigFileValidChecker));
        }
        m_Downloading.push_back(name);
    }
    m_ResLoader->LoadAsync(Run<>(this, &RemoteConfigMgr::OnConfigDownloadFinish));
}

void RemoteConfigMgr::OnConfigFileDownloadResult(bool ok, IRes* res) {
    const std::string name = res != nullptr ? res->name() : std::string();
    if (ok) {
        Log::i("Update Config Success:" + name);
    } else {
        m_IsDownloadRemoteSuccess = false;
        Log::w("Update Config Error:" + name);
    }
}

void RemoteConfigMgr::OnConfigDownloadFinish() {
    // The loader lets its download resources go, so the next pass downloads anew.
    if (m_ResLoader != nullptr && !m_Downloading.empty()) {
        m_ResLoader->ReleaseRes(m_Downloading);
        m_Downloading.clear();
    }
    if (m_IsDownloadRemoteSuccess) {
        // Stored only when every file arrived. After a partial failure the old time stays, so the
        // next pass is still due and asks for all files again.
        Engine::Prefs::SetString(KEY_LAST_UPDATE_TIME, std::to_string(TimeHelper::NowTicks()));
        if (ResMgr* resMgr = ResMgr::S()) {
            // The tables are read in a routine that this method does not wait for; the ad data is
            // set up again from the callback given to ReadAll.
            resMgr->StartRoutine(TableMgr::S().ReadAll({TDRemoteConfigTable::metaData(), TDAdConfigTable::metaData()},
                                                       Run<>([] { AdsMgr::S().ReInitAllAdData(); })));
        }
    }
    OnStepFinish();
}

// ---- versions ----

double RemoteConfigMgr::SafetyParseFloat(std::string_view text) {
    std::string number(text);
    const auto dot = number.find('.');
    if (dot != std::string::npos) {
        // Keeps the first dot and turns each later one into a 0, with another 0 in front: "1.2.3"
        // gives the rest "0203" and the number 1.0203, which is below the 1.0300 of "1.3.0". Text
        // without a dot is parsed as it is.
        std::string rest = number.substr(dot); // the first "." included
        for (char& c : rest) {
            if (c == '.') c = '0';
        }
        number = number.substr(0, dot) + "." + rest;
    }
    double value = 0;
    const char* begin = number.data();
    const char* end = begin + number.size();
    // from_chars accepts no leading plus sign, so it is skipped.
    if (begin != end && *begin == '+') ++begin;
    const auto [stop, ec] = std::from_chars(begin, end, value, std::chars_format::fixed);
    // The whole text must be used up: "1.2b" stops at the b and counts as 0, as does empty text.
    if (ec != std::errc() || stop != end) {
        Log::w("RemoteConfigMgr: \"{0}\" is no version number", text);
        return 0;
    }
    return value;
}

bool RemoteConfigMgr::CheckAppHasNewVersion() {
    const SDKConfig* sdk = SDKConfig::S();
    const std::string id = sdk != nullptr ? Trim(sdk->bundleIDAndroid) : std::string();
    const TDAppConfigTable::ConfigHandler* entry = TDAppConfigTable::GetConfigHandler(id);
    // No row for this bundle id, or a row without a version, means no update is offered. Equal
    // versions do not count as new either.
    if (entry == nullptr) return false;
    const std::string version = entry->version();
    if (version.empty()) return false;
    return SafetyParseFloat(version) > SafetyParseFloat(Engine::Application::version());
}

bool RemoteConfigMgr::IsOpenableDownloadLink(std::string_view url) {
    const std::string lower = TextCase::ToLower(url.substr(0, 10));
    return lower.starts_with("https://") || lower.starts_with("http://") || lower.starts_with("market://");
}

void RemoteConfigMgr::OpenAppDownloadUrl(const TDAppConfigTable::ConfigHandler* handler) {
    if (handler == nullptr) return;
    const std::string url = handler->download_url();
    // The row's own link comes first. An empty link goes straight to the store page, and a refused
    // one gets there after the log entry.
    if (!url.empty()) {
        if (IsOpenableDownloadLink(url)) {
            Engine::Application::OpenURL(url);
            return;
        }
        // A link from a downloaded table may not start anything else.
        Log::e("RemoteConfigMgr: refused download link \"{0}\" of {1}; the store page opens", url,
               handler->identifier());
    }
    SocialMgr::S().OpenMarketDownloadPage(handler->identifier());
}

} // namespace Ostrel
