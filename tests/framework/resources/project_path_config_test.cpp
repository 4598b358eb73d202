/*
 * Checks that settings read from a packaged JSON file replace their construction values, that
 * settings left out keep them, and that folder settings are joined to their roots.
 */
#include <gtest/gtest.h>

#include "framework/foundation/data/FilePath.h"
#include "framework/resources/ProjectPathConfig.h"
#include "tests/framework/resources/res_test_support.h"

namespace Ostrel::testing {
namespace {

class ProjectPathConfigTest : public ResTest {
protected:
    // The configuration is shared through S(), so it is reset on both sides of a test: before, to
    // drop what an earlier test read, and after, so that values from this temporary folder do not
    // reach the next one.
    ProjectPathConfigTest() { ProjectPathConfig::Reset(); }
    ~ProjectPathConfigTest() override { ProjectPathConfig::Reset(); }
};

TEST_F(ProjectPathConfigTest, ToolSettingsAndFoldersJoinTheirRoots) {
    WritePackaged("Resources/Config/ProjectConfig.json",
                  R"({"m_ABRelativePath": "Bundles/", "m_ProjectToolsFolder": "/../Tools/",
                      "m_TableCodeScriptShell": "gen/code.sh", "m_MessageScriptWindows": "gen\\msg.bat"})");
    const ProjectPathConfig& config = ProjectPathConfig::S();
    const std::string packaged = FilePath::streamingAssetsPath();
    ASSERT_EQ(packaged.back(), '/');
    // The setting brings its own leading slash, so the last one of the packaged path is cut: /pkg/
    // and /../Tools/ give /pkg/../Tools/.
    EXPECT_EQ(config.projectToolsFolder(), packaged.substr(0, packaged.size() - 1) + "/../Tools/");
    EXPECT_EQ(config.exportRootFolder(), "StreamingAssets/Bundles/");
    EXPECT_EQ(config.absExportRootFolder(), packaged + "Bundles/");
    const struct {
        const std::string& value;
        const char* expected;
    } scripts[] = {
        {config.tableCodeScriptShell(), "gen/code.sh"},
        {config.messageScriptWindows(), "gen\\msg.bat"},
        // Left out of the file: the construction values.
        {config.tableCodeScriptWindows(), "Table/build_table_code.bat"},
        {config.tableTextScriptWindows(), "Table/build_table_text.bat"},
        {config.tableTextScriptShell(), "Table/build_table_text.sh"},
        {config.tableBigDataScriptWindows(), "Table/build_table_bigdata.bat"},
        {config.tableBigDataScriptShell(), "Table/build_table_bigdata.sh"},
        {config.messageScriptShell(), "Message/build_message.sh"},
    };
    for (const auto& s : scripts) EXPECT_EQ(s.value, s.expected);
}

} // namespace
} // namespace Ostrel::testing
