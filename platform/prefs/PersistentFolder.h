// Where the application keeps its writable files.
#pragma once

#include <string>

namespace Engine {

// The persistent folder, without a trailing separator: the environment
// variable CORBELL_DATA_DIR when set and not empty, else the per-user default
// "$XDG_DATA_HOME/corbell" or "~/.local/share/corbell". The folder is not
// created here.
std::string DefaultPersistentFolder();

} // namespace Engine
