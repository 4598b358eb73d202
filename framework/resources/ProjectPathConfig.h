// The project's path settings: where the application settings and the UI
// root template are, the bundle folder below the packaged and persistent
// roots, the package-list file name, the table folder, and the build tools'
// folder and scripts.
//
// Read once from the record "Resources/Config/ProjectConfig.json", else
// "Resources/Config/DefaultProjectConfig.json" (with a warning); when neither
// exists the values below serve (logged as an error).
#pragma once

#include <memory>
#include <string>

#include "platform/engine/serialize/Fields.h"

namespace Ostrel {

class ProjectPathConfig {
public:
    static constexpr const char* DEFAULT_TABLE_EXPORT_PATH = "StreamingAssets/config";
    static constexpr const char* DEFAULT_APP_CONFIG_PATH = "Resources/Config/DefaultAppConfig";
    static constexpr const char* PROJECT_CONFIG_PATH = "Resources/Config/ProjectConfig";
    static constexpr const char* DEFAULT_PROJECT_CONFIG_PATH = "Resources/Config/DefaultProjectConfig";

    static ProjectPathConfig& S();
    // Forgets the loaded settings; the next S() reads them again.
    static void Reset();

    const std::string& appConfigPath() const { return m_AppConfigPath; }
    const std::string& uiRootPath() const { return m_UIRootPath; }
    const std::string& abRelativePath() const { return m_ABRelativePath; }
    const std::string& abConfigfileName() const { return m_ExportABConfigFile; }
    const std::string& tableFolder() const { return m_TableFolder; }
    // The tool folder: the application's data folder (the packaged folder,
    // without its final "/") joined with m_ProjectToolsFolder.
    std::string projectToolsFolder() const;
    // "StreamingAssets/" + abRelativePath: where the build writes bundles.
    std::string exportRootFolder() const { return "StreamingAssets/" + m_ABRelativePath; }
    // The packaged folder + abRelativePath: the same folder as a full path.
    std::string absExportRootFolder() const;

    // The build tools' scripts below the tool folder (the application only
    // hands them on): the table code, text and large-data generators and the
    // message-definition generator, each for Windows and for Unix shells.
    const std::string& tableCodeScriptWindows() const { return m_TableCodeScriptWindows; }
    const std::string& tableCodeScriptShell() const { return m_TableCodeScriptShell; }
    const std::string& tableTextScriptWindows() const { return m_TableTextScriptWindows; }
    const std::string& tableTextScriptShell() const { return m_TableTextScriptShell; }
    const std::string& tableBigDataScriptWindows() const { return m_TableBigDataScriptWindows; }
    const std::string& tableBigDataScriptShell() const { return m_TableBigDataScriptShell; }
    const std::string& messageScriptWindows() const { return m_MessageScriptWindows; }
    const std::string& messageScriptShell() const { return m_MessageScriptShell; }

    // The path without its first 10 characters ("Resources/").
    static std::string ResourcesPath2Path(const std::string& path);
    // The url with every "<streaming path><abRelativePath>" removed.
    static std::string AssetBundleUrl2Name(const std::string& url);
    // abRelativePath + name: the downloaded copy when it exists, else the
    // packaged one. Empty for a name that would leave the folder.
    static std::string AssetBundleName2Url(const std::string& name);
    // persistent resource folder + abRelativePath + name; empty for a name
    // that would leave the folder.
    static std::string AssetBundleName2ExterUrl(const std::string& name);

    static void DeclareFields(Engine::FieldList<ProjectPathConfig>& f);

    std::string m_AppConfigPath = "Resources/Config/AppConfig";
    std::string m_UIRootPath = "Resources/UI/UIRoot";
    std::string m_ABRelativePath = "Assets/";
    std::string m_ExportABConfigFile = "asset_bindle_config.bin";
    std::string m_TableFolder = "config/";
    std::string m_TableCodeScriptWindows = "Table/build_table_code.bat";
    std::string m_TableCodeScriptShell = "Table/build_table_code.sh";
    std::string m_TableTextScriptWindows = "Table/build_table_text.bat";
    std::string m_TableTextScriptShell = "Table/build_table_text.sh";
    std::string m_TableBigDataScriptWindows = "Table/build_table_bigdata.bat";
    std::string m_TableBigDataScriptShell = "Table/build_table_bigdata.sh";
    std::string m_MessageScriptWindows = "Message/build_message.bat";
    std::string m_MessageScriptShell = "Message/build_message.sh";
    std::string m_ProjectToolsFolder = "/../../../Tools/";
};

} // namespace Ostrel
