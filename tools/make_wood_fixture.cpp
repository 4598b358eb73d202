// Writes the wood-mode fixture record (past the tutorial, in free play) as a
// data folder, through the game's own save: the bytes are those the game
// writes, enciphered as it enciphers them, on a fixed wall clock.
//
//     make_wood_fixture OUT_DIR
#include <filesystem>
#include <iostream>
#include <system_error>

#include "framework/foundation/data/SafeFile.h"
#include "game/core/data/GameDataMgr.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "tests/integration/wood_fixture_record.h"

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    if (argc != 2) {
        std::cerr << "usage: make_wood_fixture OUT_DIR\n";
        return 2;
    }
    const fs::path out = argv[1];
    using Corbell::Game::GameDataMgr;
    bool saved = false;
    std::error_code ec;
    {
        Engine::EngineTestScope engine; // a fresh data folder and a fixed wall clock
        GameDataMgr::S().Init();
        Corbell::Game::PlayerInfoData* player = GameDataMgr::S().GetPlayerInfoData();
        if (player) {
            Corbell::Game::testing::MakeFixtureRecord(*player);
            saved = GameDataMgr::S().Save();
        }
        GameDataMgr::S().Forget();
        Ostrel::SafeFile::Flush(); // the save is written in the background
        if (saved) {
            fs::create_directories(out, ec);
            if (!ec)
                fs::copy(engine.persistentFolder(), out,
                         fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
        }
    }
    if (!saved || ec) {
        std::cerr << "make_wood_fixture: the record was not written to " << out.string()
                  << (ec ? ": " + ec.message() : std::string()) << "\n";
        return 1;
    }
    return 0;
}
