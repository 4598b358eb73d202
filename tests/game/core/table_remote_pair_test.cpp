/*
 * Checks how a pair of a remote config key and a table is read from its JSON settings and when its
 * default value counts. A further test creates the logout panel by its class name, the way a
 * template does.
 */
#include "game/core/ab/TableRemotePair.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/ui/AbstractPanel.h"
#include "game/core/settings/LogoutPanel.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/serialize/Record.h"
#include "tests/game/core/game_test_support.h"

namespace Corbell::Game {
namespace {

TEST(TableRemotePair, ReadsFromTheSettingsFormWithTheKeyByName) {
    TableRemotePair pair;
    Engine::SerializeError error;
    ASSERT_TRUE(Engine::ReadRecord(R"({"key": "special_event", "tableClassName": "TDLevelsTable",
                                       "defaultValue": "levels", "values": ["levels", "levels_b"]})",
                                   "ab.json", pair, &error));
    EXPECT_EQ(pair.key, RemoteConfigKey::special_event);
    // The settings give the key as a name, but its number is held fixed too, so moving the enum
    // member shows up here.
    EXPECT_EQ(static_cast<int>(pair.key), 20);
    EXPECT_EQ(pair.tableClassName, "TDLevelsTable");
    EXPECT_EQ(pair.values, (std::vector<std::string>{"levels", "levels_b"}));
    EXPECT_EQ(pair.EffectiveDefaultValue(), "levels");
}

TEST(TableRemotePair, DefaultCountsOnlyWithValues) {
    TableRemotePair pair;
    // The list of values is left empty, so this default is set but has no effect.
    pair.defaultValue = "levels";
    EXPECT_EQ(pair.EffectiveDefaultValue(), "");
}

TEST(LogoutPanel, TemplatesCanNameItAsAPanel) {
    testing::GameStartScope scope;
    auto* go = Engine::SceneObject::Create("LogoutPanel");
    // The registry hands back the base type. The cast makes sure that the object is really a
    // LogoutPanel, and an unknown name would give null.
    EXPECT_NE(dynamic_cast<LogoutPanel*>(Engine::ClassRegistry::AddComponent<Ostrel::AbstractPanel>(go, "LogoutPanel")),
              nullptr);
}

} // namespace
} // namespace Corbell::Game
