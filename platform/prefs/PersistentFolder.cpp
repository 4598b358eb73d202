#include "platform/prefs/PersistentFolder.h"

#include <cstdlib>

namespace Engine {

std::string DefaultPersistentFolder() {
    if (const char* dir = std::getenv("CORBELL_DATA_DIR"); dir != nullptr && *dir != '\0') {
        return dir;
    }
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/') {
        return std::string(xdg) + "/corbell";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return std::string(home) + "/.local/share/corbell";
    }
    // No home at all (a bare service account): the working folder.
    return "./corbell-data";
}

} // namespace Engine
