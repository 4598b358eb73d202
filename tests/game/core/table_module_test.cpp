#include "game/core/TableModule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/foundation/runtime/AbstractModuleMgr.h"
#include "framework/tables/TDConstTable.h"
#include "framework/tables/TDTableMetaData.h"
#include "game/core/ConstType.h"
#include "platform/engine/SceneObject.h"
#include "tests/game/core/game_test_support.h"

namespace Corbell::Game {
namespace {

using testing::GameLogCapture;
using testing::GameStartScope;

// A bare root actor, so that no start process runs beside the module.
class TestRoot : public Ostrel::AbstractModuleMgr {};

std::vector<std::string> Names(const std::vector<Ostrel::TDTableMetaData>& tables) {
    std::vector<std::string> names;
    for (const auto& t : tables) names.push_back(t.tableName());
    return names;
}

TEST(TableModule, PreloadListNamesTheFrameworkTablesInOrder) {
    GameStartScope scope;
    const auto tables = TableModule::BuildPreLoadTableList();
    EXPECT_EQ(Names(tables), (std::vector<std::string>{"const", "language", "guide", "guide_step", "social_adapter",
                                                       "ad_config", "ad_placement", "app_config", "remote_config",
                                                       "purchase"}));
    for (const auto& t : tables) EXPECT_TRUE(static_cast<bool>(t.onParse())) << t.tableName();
}

TEST(TableModule, LoadsEveryListedTableThenBuildsTheConstantArrayAndLogsOnce) {
    GameStartScope scope;
    GameLogCapture log;
    auto* root = Engine::SceneObject::Create("Root")->AddComponent<TestRoot>();
    TableModule* module = root->AddCom<TableModule>();
    EXPECT_FALSE(module->isTableLoadFinish());
    EXPECT_EQ(Names(Ostrel::TableConfig::preLoadTableArray()), Names(TableModule::BuildPreLoadTableList()));

    ASSERT_TRUE(scope.RunUntil([&] { return module->isTableLoadFinish(); }));
    EXPECT_EQ(log.Count("Load table finished"), 1);
    EXPECT_EQ(log.Count("Parse Success TD"), 10);
    EXPECT_EQ(log.Count("Parse table error"), 0);
    // The constant array has one slot per ConstType member, filled by name.
    EXPECT_EQ(Ostrel::TDConstTable::arrayLength(), 19);
    EXPECT_EQ(Ostrel::TDConstTable::QueryString(ConstType::MUSIC_BG, "none"), "bgm_main");
    EXPECT_EQ(Ostrel::TDConstTable::QueryString(ConstType::SOUND_BUTTONCLICK, "none"), "sfx_click");
    EXPECT_EQ(Ostrel::TDConstTable::QueryString(ConstType::SOUND_HIT, "none"), "none");  // no row

    scope.RunFrames(5);
    EXPECT_EQ(log.Count("Load table finished"), 1);
}

} // namespace
} // namespace Corbell::Game
