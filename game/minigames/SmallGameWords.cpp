/*
 * Keeps one program-wide table from a scene's name to two language keys, filled by Register, and
 * turns keys into texts only at the moment For or Text is asked.
 */
#include "game/minigames/SmallGameWords.h"

#include <functional>
#include <map>
#include <utility>

#include "framework/foundation/core/Args.h"
#include "framework/foundation/core/EventSystem.h"
#include "framework/tables/TDLanguageTable.h"
#include "game/core/base/EventID.h"

namespace Corbell::Game {

namespace {
// The language keys of each scene's headline and loss line.
using Keys = std::pair<std::string, std::string>;
// A static inside a function is built on its first use, so Register can run from another source's
// static initialiser, whatever order the sources initialise in.
std::map<std::string, Keys, std::less<>>& Book() {
    static std::map<std::string, Keys, std::less<>> book;
    return book;
}
} // namespace

bool SmallGameWords::Register(std::string_view scene, std::string_view wonKey, std::string_view lostKey) {
    Book()[std::string(scene)] = Keys{std::string(wonKey), std::string(lostKey)};
    return true;
}

SmallGameWords SmallGameWords::For(std::string_view scene) {
    auto& book = Book();
    if (auto it = book.find(scene); it != book.end())
        return SmallGameWords{std::string(scene), Text(it->second.first), Text(it->second.second)};
    return SmallGameWords{std::string(scene), Text(kDefaultWonKey), {}};
}

std::string SmallGameWords::Text(std::string_view key) {
    // An empty key skips the table and gives an empty text, which is how a game registered without
    // a loss key gets no loss line.
    return key.empty() ? std::string() : Ostrel::TDLanguageTable::Get(key);
}

void SmallGameWords::SayWhy(std::string_view why) {
    if (why.empty()) return;
    Ostrel::EventSystem::S().Send(EventID::OnShowFloatMessage, Ostrel::MakeArgs(std::string(why)));
}

} // namespace Corbell::Game
