#include "game/minigames/SmallGameWords.h"

#include <functional>
#include <map>

#include "framework/foundation/core/Args.h"
#include "framework/foundation/core/EventSystem.h"
#include "game/core/base/EventID.h"

namespace Corbell::Game {

namespace {
std::map<std::string, SmallGameWords, std::less<>>& Book() {
    static std::map<std::string, SmallGameWords, std::less<>> book;
    return book;
}
} // namespace

const SmallGameWords& SmallGameWords::Register(std::string_view scene, std::string_view won, std::string_view lost) {
    SmallGameWords& words = Book()[std::string(scene)];
    words = SmallGameWords{std::string(scene), std::string(won), std::string(lost)};
    return words;
}

SmallGameWords SmallGameWords::For(std::string_view scene) {
    auto& book = Book();
    if (auto it = book.find(scene); it != book.end()) return it->second;
    return SmallGameWords{std::string(scene), std::string(kDefaultWon), {}};
}

void SmallGameWords::SayWhy(std::string_view why) {
    if (why.empty()) return;
    Ostrel::EventSystem::S().Send(EventID::OnShowFloatMessage, Ostrel::MakeArgs(std::string(why)));
}

} // namespace Corbell::Game
