// Names of engine object tags that the mini-games compare a touched or
// colliding object's tag against. The mini-game scenes give their objects
// these tags.
#pragma once

namespace Corbell::Game {

class Tags {
public:
    static constexpr const char* Obstacle = "Obstacle";                  // wipe the screen, charge the photo
    static constexpr const char* Grid = "Grid";                          // drag the app icons, at a drag's end
    static constexpr const char* TheKeys = "TheKeys";                    // the unlock pattern
    static constexpr const char* PullThePinBottle = "PullThePinBottle";  // the pull-the-pin ball's trigger
};

} // namespace Corbell::Game
