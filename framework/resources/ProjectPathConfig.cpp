/*
 * Keeps one shared set of project paths and turns resource and bundle names into paths and back.
 * The first S() reads the project's settings file, then the default one if that fails, and
 * otherwise keeps the construction values. Reset, also run as a world reset listener, drops the
 * set, and the next S() reads it again. Building this file in also makes the application settings
 * ask here for their path.
 */
#include "framework/resources/ProjectPathConfig.h"

#include <filesystem>
#include <system_error>

#include "framework/foundation/app/AppConfig.h"
#include "framework/foundation/data/FilePath.h"
#include "framework/foundation/core/Log.h"
#include "framework/foundation/util/PathSafety.h"
#include "platform/engine/World.h"
#include "platform/engine/serialize/Record.h"

namespace Ostrel {

namespace {

std::unique_ptr<ProjectPathConfig>& Instance() {
    // Built on first use, so other static initialisers may call it, and never deleted, so it stays
    // usable while statics are destroyed at exit.
    static auto* instance = new std::unique_ptr<ProjectPathConfig>();
    return *instance;
}

// False with exists false means the file is absent or unreadable; false with exists true means its
// text was read but did not parse as a record.
bool TryLoad(const std::string& resourceName, ProjectPathConfig& out, bool& exists) {
    const std::string file = resourceName + ".json";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(std::filesystem::path(FilePath::streamingAssetsPath()) / file, ec)) {
        exists = false;
        return false;
    }
    std::string text;
    Engine::SerializeError error;
    if (!Engine::ReadPackagedText(file, text, &error)) {
        exists = false;
        return false;
    }
    exists = true;
    return Engine::ReadRecord(text, file, out, &error);
}

// The application settings take their path from these settings.
[[maybe_unused]] const AppConfig::PathSource s_PreviousAppConfigPathSource =
    AppConfig::InstallPathSource([] { return ProjectPathConfig::S().appConfigPath(); });

} // namespace

void ProjectPathConfig::DeclareFields(Engine::FieldList<ProjectPathConfig>& f) {
    f.Add("m_AppConfigPath", &ProjectPathConfig::m_AppConfigPath)
        .Add("m_UIRootPath", &ProjectPathConfig::m_UIRootPath)
        .Add("m_ABRelativePath", &ProjectPathConfig::m_ABRelativePath)
        .Add("m_ExportABConfigFile", &ProjectPathConfig::m_ExportABConfigFile)
        .Add("m_TableFolder", &ProjectPathConfig::m_TableFolder)
        .Add("m_TableCodeScriptWindows", &ProjectPathConfig::m_TableCodeScriptWindows)
        .Add("m_TableCodeScriptShell", &ProjectPathConfig::m_TableCodeScriptShell)
        .Add("m_TableTextScriptWindows", &ProjectPathConfig::m_TableTextScriptWindows)
        .Add("m_TableTextScriptShell", &ProjectPathConfig::m_TableTextScriptShell)
        .Add("m_TableBigDataScriptWindows", &ProjectPathConfig::m_TableBigDataScriptWindows)
        .Add("m_TableBigDataScriptShell", &ProjectPathConfig::m_TableBigDataScriptShell)
        .Add("m_MessageScriptWindows", &ProjectPathConfig::m_MessageScriptWindows)
        .Add("m_MessageScriptShell", &ProjectPathConfig::m_MessageScriptShell)
        .Add("m_ProjectToolsFolder", &ProjectPathConfig::m_ProjectToolsFolder);
}

std::string ProjectPathConfig::projectToolsFolder() const {
    std::string dataFolder = FilePath::streamingAssetsPath();
    // One trailing slash goes because the tools folder is appended as it stands and must bring its
    // own separator: "/app/data/" with "/tools" gives "/app/data/tools".
    if (!dataFolder.empty() && dataFolder.back() == '/') dataFolder.pop_back();
    return dataFolder + m_ProjectToolsFolder;
}

std::string ProjectPathConfig::absExportRootFolder() const {
    return FilePath::streamingAssetsPath() + m_ABRelativePath;
}

ProjectPathConfig& ProjectPathConfig::S() {
    // A function static, so the listener is added once however often S() is called. Reset destroys
    // the object, so a reference returned from here must not be kept across a world reset.
    static const int s_Reset = Engine::World::AddResetListener([] { ProjectPathConfig::Reset(); });
    (void)s_Reset;
    auto& instance = Instance();
    if (instance) return *instance;
    auto config = std::make_unique<ProjectPathConfig>();
    bool exists = false;
    if (!TryLoad(PROJECT_CONFIG_PATH, *config, exists)) {
        Log::w("Not Find Project Config File, Try Load Default Config.");
        *config = ProjectPathConfig();
        // A malformed project file leads here as well as an absent one. The values are put back
        // first, since a failed read may have filled some fields.
        if (!TryLoad(DEFAULT_PROJECT_CONFIG_PATH, *config, exists)) {
            // Without any settings file the construction values serve, so
            // the resource layer keeps working.
            Log::e("Not Find Default Project Config File!");
            *config = ProjectPathConfig();
        }
    }
    instance = std::move(config);
    return *instance;
}

void ProjectPathConfig::Reset() { Instance().reset(); }

std::string ProjectPathConfig::ResourcesPath2Path(const std::string& path) {
    // "Resources/" has 10 characters, so "Resources/UI/UIRoot" gives "UI/UIRoot". The prefix
    // itself is not compared, and a path of 10 characters or fewer gives an empty string.
    return path.size() > 10 ? path.substr(10) : std::string();
}

std::string ProjectPathConfig::AssetBundleUrl2Name(const std::string& url) {
    const std::string root = FilePath::streamingAssetsPath() + S().abRelativePath();
    // An empty root would be found at the same place forever, as erasing it removes nothing.
    if (root.empty()) return url;
    std::string result = url;
    // Every occurrence is cut, not just a leading one: with root "/s/ab/", "/s/ab/ui/main" becomes
    // "ui/main". The search resumes at the cut, so a root formed there by the joined ends is found
    // too.
    for (std::size_t at = result.find(root); at != std::string::npos; at = result.find(root, at))
        result.erase(at, root.size());
    return result;
}

std::string ProjectPathConfig::AssetBundleName2Url(const std::string& name) {
    // The name is appended to the folder unchanged below, so it has to be checked first. Callers
    // must take an empty result as a refusal.
    if (!PathSafety::IsConfinedName(name)) {
        Log::w("AssetBundle Name Refused:" + name);
        return {};
    }
    return FilePath::GetResPathInPersistentOrStream(S().abRelativePath() + name);
}

std::string ProjectPathConfig::AssetBundleName2ExterUrl(const std::string& name) {
    // Joined in two steps, so the configured folder is checked against the persistent root and the
    // name against that folder; a refusal at either step gives an empty string.
    auto folder = PathSafety::Join(FilePath::persistentDataPath4Res(), S().abRelativePath());
    if (!folder) return {};
    auto path = PathSafety::Join(*folder, name);
    return path ? *path : std::string();
}

} // namespace Ostrel

ENGINE_REGISTER_FIELDS(Ostrel::ProjectPathConfig)
