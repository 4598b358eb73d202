// pack_assets: builds the application package, a ZIP archive holding the
// packaged folders under "assets/".
//
//     pack_assets <archive.zip> <root> <folder>...
#include "platform/archive/ZipWriter.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <archive.zip> <root> <folder>...\n", argv[0]);
        return 2;
    }
    std::vector<std::string> folders(argv + 3, argv + argc);
    std::string error;
    if (!Engine::MakePackageArchive(argv[1], argv[2], folders, &error)) {
        std::fprintf(stderr, "pack_assets: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
