// Corbell::Game::GameExtensionsBase: the game's generic helpers. They behave
// as the CustomExtensions members of the same names. The game core's
// GameExtensions (game/core/base/GameExtensions.h) derives from it and is the
// class callers use.
#pragma once

#include "framework/foundation/kit/CustomExtensions.h"

namespace Corbell::Game {

class GameExtensionsBase : protected Ostrel::CustomExtensions {
public:
    using CustomExtensions::AddMissingComponent;
    using CustomExtensions::CreateHandler;
    using CustomExtensions::GetRandomList;
    using CustomExtensions::GetStringEnum;
    using CustomExtensions::SubArray;
};

} // namespace Corbell::Game
