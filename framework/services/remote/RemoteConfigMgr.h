// Keeps the three downloadable configuration tables ("app_config.txt",
// "remote_config.txt", "ad_config.txt", plus any added with AddExtendConfig)
// up to date from the configuration server.
//
//   RemoteConfigMgr::S().StartChecker(Run<>());   // once, from the gameplay manager
//
// A pass runs two steps, one after the other:
//   1. UpdateConfigFile: when "k_lpt123" (local clock ticks of the last
//      complete download) is empty, unreadable, later than now, or more than
//      10800 s old, every file is downloaded into "<persistent>/Res/config/".
//      A file is accepted only when its text (after a byte-order mark) starts
//      with "ID" and reads as a table with an "Id" column; an error page
//      never replaces a good copy. When every file arrived, now's ticks are
//      stored and "remote_config" and "ad_config" are read again, after which
//      the ad facade rebuilds its ad data.
//   2. UpdateRemoteAdConfig: 3 s of game time, three times.
// Then the listener runs once, "Config Update Finish." is logged, and the
// analytics adapters re-read their remote configuration (also once at the
// start of the pass). With AppConfig::m_IsResUpdateActive off the listener
// runs at once and nothing is downloaded.
//
// The server address of a file is ConfigServer's scheme and host +
// "/" + the Android application id + "/" + [the update version + "/"] +
// "config/" + file name; without a host nothing is downloaded (one warning)
// and the pass goes on as if a file had failed.
//
// OpenAppDownloadUrl opens an app's download link only when it is an http,
// https or market link; anything else is logged and the store page opens.
// Main thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/foundation/core/Run.h"
#include "framework/foundation/core/Singleton.h"
#include "framework/tables/TDAppConfigTable.h"

namespace Ostrel {

class IRes;
class ResLoader;

class RemoteConfigMgr : public TSingleton<RemoteConfigMgr> {
public:
    static constexpr const char* KEY_LAST_UPDATE_TIME = "k_lpt123";
    static constexpr std::int64_t kUpdateIntervalSeconds = 10800;
    static constexpr int kExpectedFileSize = 1000;

    void OnSingletonInit() override {}

    // Starts an update pass; `listener` (may be empty) runs once at its end.
    void StartChecker(Run<> listener);
    // A further file for the next download (a plain name; others are refused).
    void AddExtendConfig(const std::string& name);
    // The app table's version of the running app is newer than its own.
    bool CheckAppHasNewVersion();
    // Opens the download page of an app entry (nothing for null): its
    // download link when that is an http, https or market link, else the
    // store page of its identifier through the social facade.
    void OpenAppDownloadUrl(const TDAppConfigTable::ConfigHandler* handler);

    // "1.2.3" -> 1.0203: the text before the first ".", then ".", then the
    // rest with every "." made "0". Text without "." parses whole; text that
    // is no number gives 0 with a warning.
    static double SafetyParseFloat(std::string_view text);
    // A downloaded table is acceptable (see above).
    static bool ConfigFileValidChecker(const std::vector<std::uint8_t>& bytes);
    // Whether step 1 downloads now, from the stored time.
    static bool IsUpdateDue();
    // The addresses of one file.
    static std::string ServerUrl(const std::string& fileName);
    static std::string LocalPath(const std::string& fileName);
    // A link the platform may open for an app's download page.
    static bool IsOpenableDownloadLink(std::string_view url);

    int checkIndex() const { return m_CheckIndex; }
    bool isDownloadRemoteSuccess() const { return m_IsDownloadRemoteSuccess; }

private:
    void Init();
    void OnStepFinish();
    void UpdateConfigFile();
    void UpdateRemoteAdConfig();
    void DownloadRemoteConfigFile();
    void OnConfigFileDownloadResult(bool ok, IRes* res);
    void OnConfigDownloadFinish();

    std::vector<void (RemoteConfigMgr::*)()> m_CheckFuns;
    int m_CheckIndex = -1;
    std::string m_RelativePath = "config/";
    ResLoader* m_ResLoader = nullptr;
    Run<> m_Listener;
    std::vector<std::string> m_ExtendConfigs;
    bool m_HasInit = false;
    bool m_IsDownloadRemoteSuccess = true;
    int m_CancleId = -1;
    std::vector<std::string> m_Downloading;
};

} // namespace Ostrel
