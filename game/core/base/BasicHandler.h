// The empty base of the handlers GameExtensions::CreateHandler makes by
// class name. A handler class registers itself for this base:
//   ENGINE_REGISTER_CLASS(MyHandler, Corbell::Game::BasicHandler)
#pragma once

namespace Corbell::Game {

class BasicHandler {
public:
    virtual ~BasicHandler() = default;
};

} // namespace Corbell::Game
