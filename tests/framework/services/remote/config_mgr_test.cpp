/*
 * Checks the values ConfigMgr takes from outside: the app state from the remote table, the first
 * start time and the install source from preferences. ResetInstance plays the part of a new
 * program start, because the start time is settled when the instance is made.
 */
#include <gtest/gtest.h>

#include "framework/foundation/util/Helper.h"
#include "framework/services/remote/ConfigMgr.h"
#include "framework/tables/TDRemoteConfigTable.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "platform/prefs/Prefs.h"
#include "tests/framework/foundation/log_capture.h"

namespace Ostrel {
namespace {

class ConfigMgrTest : public ::testing::Test {
protected:
    void TearDown() override { TDRemoteConfigTable::Clear(); }
    Engine::EngineTestScope engine;
    testing::LogCapture log;
};

TEST_F(ConfigMgrTest, AppStateFromTheRemoteTable) {
    // Three heading lines come before the rows in each table. Blanks and letter case around the
    // state are ignored, and a missing row counts as online.
    struct Case {
        const char* what;
        const char* table;
        bool online;
    } cases[] = {
        {"online with blanks", "k\tv\nstring\tstring\nId\tValue\nkey_app_state\t Online \n", true},
        {"offline", "k\tv\nstring\tstring\nId\tValue\nkey_app_state\toffline\n", false},
        {"no row", "k\tv\nstring\tstring\nId\tValue\nother\t1\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TDRemoteConfigTable::ParseText(c.table);
        EXPECT_EQ(ConfigMgr::S().isAppOnline(), c.online);
    }
}

TEST_F(ConfigMgrTest, FirstStartTimeIsWrittenOncePerInstallation) {
    Engine::Prefs::DeleteKey(ConfigMgr::STARTTIMEKEY);
    ConfigMgr& first = ConfigMgr::ResetInstance();
    const std::string stored = Engine::Prefs::GetString(ConfigMgr::STARTTIMEKEY);
    EXPECT_EQ(stored, std::to_string(Helper::GetCurrentTimeSecond()));
    EXPECT_EQ(first.firstOpenTimeTicks(), Helper::GetCurrentTimeSecond());

    // A readable stored time wins over the clock and is not overwritten. The unreadable one below
    // falls back to the present time and logs once.
    Engine::Prefs::SetString(ConfigMgr::STARTTIMEKEY, "1000");
    EXPECT_EQ(ConfigMgr::ResetInstance().firstOpenTimeTicks(), 1000);
    EXPECT_EQ(Engine::Prefs::GetString(ConfigMgr::STARTTIMEKEY), "1000");

    Engine::Prefs::SetString(ConfigMgr::STARTTIMEKEY, "garbage");
    EXPECT_EQ(ConfigMgr::ResetInstance().firstOpenTimeTicks(), Helper::GetCurrentTimeSecond());
    EXPECT_EQ(log.Count("unreadable first start time"), 1);
}

TEST_F(ConfigMgrTest, NonOrganicInstall) {
    for (auto [text, open] : {std::pair{" Non-Organic ", true}, {"organic", false}, {"", false}}) {
        Engine::Prefs::SetString("AppsFlyerAttr", text);
        // The same instance gives different answers within this loop, so the preference has to be
        // read at each call and not kept from the start.
        EXPECT_EQ(ConfigMgr::S().isBigBoomOpen(), open) << text;
    }
    EXPECT_TRUE(ConfigMgr::S().GetBigBoomStateByTime(0));
}

} // namespace
} // namespace Ostrel
