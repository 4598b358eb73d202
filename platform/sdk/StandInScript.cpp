#include "platform/sdk/StandInScript.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/engine/Application.h"
#include "platform/engine/PathSafety.h"

namespace Engine {

namespace {
constexpr std::uintmax_t kMaxScriptBytes = 1u << 20;
}

bool ReadStandInScript(std::string_view name, std::string& text, std::string* why) {
    namespace fs = std::filesystem;
    if (!IsConfinedName(name, PathRule::Strict)) {
        if (why) *why = "refused script name " + std::string(name);
        return false;
    }
    const std::string file = std::string(name) + ".json";
    const fs::path candidates[] = {
        fs::path(Application::persistentDataPath()) / "StandIns" / file,
        fs::path(Application::streamingAssetsPath()) / "Resources" / "Config" / "StandIns" / file,
    };
    std::error_code ec;
    for (const fs::path& path : candidates) {
        if (!fs::is_regular_file(path, ec)) continue;
        auto size = fs::file_size(path, ec);
        if (ec || size > kMaxScriptBytes) {
            if (why) *why = path.string() + ": " + (ec ? ec.message() : "larger than 1 MiB");
            return false;
        }
        std::ifstream in(path, std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        if (!in && !in.eof()) {
            if (why) *why = path.string() + ": cannot be read";
            return false;
        }
        text = buffer.str();
        return true;
    }
    if (why) *why = "no script " + file;
    return false;
}

} // namespace Engine
