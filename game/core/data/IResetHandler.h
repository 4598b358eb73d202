// Something the game can reset to a fresh state (the game world's reset).
#pragma once

namespace Corbell::Game {

class IResetHandler {
public:
    virtual ~IResetHandler() = default;
    virtual void OnReset() = 0;
};

} // namespace Corbell::Game
